#include "zorvik/framework/CHelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A page of text beside the main window: wide enough for the manual's tables and pictures.
constexpr int kWidth = 760;
constexpr int kHeight = 640;

}  // namespace

QString CHelpWindow::ManualFile() {
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(bin.filePath(QStringLiteral("../share/zorvik/help/index.html")));
}

CHelpWindow* CHelpWindow::Show(const QString& manualFile, QWidget* owner) {
    CHelpWindow* window =
        owner != nullptr ? owner->findChild<CHelpWindow*>(QString(), Qt::FindDirectChildrenOnly)
                         : nullptr;
    const bool created = window == nullptr;
    if (created) {
        window = new CHelpWindow(owner);
    }
    window->Load(manualFile);
    if (created) {
        window->PlaceOver(owner);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Left to the window manager, the page could open partly off the screen (under a low main
// window, or taller than a small screen): it opens whole on the owner's screen, centred over
// the owner as far as the screen allows, no larger than the screen. The frame's margins are
// taken to be the owner's.
void CHelpWindow::PlaceOver(QWidget* owner) {
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // The frame's margins, as the owner's frame has them: left and top, and in all.
    const QPoint corner = owner != nullptr
                              ? owner->geometry().topLeft() - owner->frameGeometry().topLeft()
                              : QPoint();
    const QSize margins =
        owner != nullptr ? owner->frameGeometry().size() - owner->size() : QSize();
    const QSize inside = QSize(kWidth, kHeight).boundedTo(area.size() - margins);
    QRect frame(QPoint(), inside + margins);
    frame.moveCenter(owner != nullptr ? owner->frameGeometry().center() : area.center());
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    // The window's own area inside that frame: before the first show a position given for the
    // frame is taken by some window managers as the inside's, which would put the frame's
    // bottom off the screen by its title bar.
    setGeometry(QRect(frame.topLeft() + corner, inside));
}

// A window of its own that belongs to the owner: it stays above it, closes with it and is
// deleted with it.
CHelpWindow::CHelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    m_browser = new QTextBrowser(this);
    // Links of the manual are followed here; anything else is not opened at all.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(kWidth, kHeight);
    // Esc puts the manual away, as it closes the program's dialogs.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(m_browser->documentTitle()); });
}

void CHelpWindow::Load(const QString& manualFile) {
    const QFileInfo manual(manualFile);
    if (manual.isFile()) {
        m_browser->setSource(QUrl::fromLocalFile(manual.absoluteFilePath()));
    } else {
        m_browser->setPlainText(QStringLiteral("Руководство не найдено: %1").arg(manualFile));
        setWindowTitle(QStringLiteral("Справка Zorvik"));
    }
}
