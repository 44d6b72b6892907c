#include "zorvik/framework/CHelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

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
    if (window == nullptr) {
        window = new CHelpWindow(owner);
    }
    window->Load(manualFile);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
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
