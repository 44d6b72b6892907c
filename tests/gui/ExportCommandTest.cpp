#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstdlib>
#include <optional>

#include "CommaDecimalLocale.h"
#include "FileSizeLimit.h"
#include "IndependentBmpReader.h"
#include "ModalDriver.h"
#include "PdfContent.h"
#include "TempFolder.h"
#include "ViewSignals.h"
#include "zorvik/app/CZorvikApp.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CZorvikView.h"

namespace {

using namespace zorvik::test;

// The program as it starts: the application object, its main window with the view, and the
// built-in picture (the tests run where there is no fract.ini).
class ExportCommand : public ::testing::Test {
protected:
    // GoogleTest calls this once before a suite's first test, not before each test, so the
    // window's size, caption and document carry over from one test to the next. SetUp refreshes
    // just the caption and the pointers.
    static void SetUpTestSuite() {
        s_app = new CZorvikApp;
        ASSERT_TRUE(s_app->InitInstance());
    }

    // Looks the frame and view up anew for each test. The title is rebuilt before it is recorded,
    // because an earlier export leaves its file name in the caption, as in "tree.bmp"; m_title
    // would otherwise hold that name and the checks for an unchanged caption would compare with
    // the wrong text.
    void SetUp() override {
        m_frame = AfxGetMainWnd();
        ASSERT_NE(m_frame, nullptr);
        m_view = dynamic_cast<CZorvikView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        m_frame->OnUpdateFrameTitle();
        m_title = m_frame->GetWindowText();
    }

    // Closes any dialog a test left open and fails that test, so the leftover window is blamed on
    // its cause instead of disturbing the next test's steps.
    void TearDown() override { EXPECT_FALSE(CloseLeftoverModals()) << "a window was left open"; }

    // Resizes the main window so that the view's client area is width by height pixels.
    void SetClientSize(int width, int height) {
        QMainWindow* window = m_frame->GetWidget();
        // The frame around the view has no size known here, so the window grows or shrinks by the
        // view's error. With a 620 by 480 window whose client area is 600 by 400, asking for 640
        // by 480 resizes the window to 660 by 560. Bars may take a different share after the new
        // layout, hence up to three rounds.
        for (int attempt = 0; attempt < 3; ++attempt) {
            CRect client;
            m_view->GetClientRect(&client);
            if (client.Width() == width && client.Height() == height) {
                return;
            }
            window->resize(window->width() + width - client.Width(),
                           window->height() + height - client.Height());
            // The layout reaches the view through posted events; without handling them here the
            // next round would measure the old client area and apply the same correction twice.
            QApplication::processEvents();
        }
        // Measured again because the last round ends with a resize that nothing has checked. A
        // failed ASSERT returns from this helper alone; the calling test carries on with the wrong
        // size, already marked as failed.
        CRect client;
        m_view->GetClientRect(&client);
        ASSERT_EQ(client.Width(), width);
        ASSERT_EQ(client.Height(), height);
    }

    // Runs the export command as the menu does, with step acting on the save dialog.
    void RunExportCommand(std::function<void(QFileDialog*)> step) {
        // Must outlive trigger() below, which does not return until the save dialog and whatever
        // follows it have closed.
        ModalWatchdog watchdog;
        m_frame->UpdateCommandUI();
        QAction* action = m_frame->GetCommandAction(ID_EXPORT_BMP);
        ASSERT_TRUE(action->isEnabled());
        // Registered before the trigger, since no statement after it runs while the dialog is
        // open. The lambda holds its own copy of step. An ASSERT in it leaves just the lambda, so
        // a wrong kind of dialog stays open.
        WhenModal([step](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << "the save dialog";
            step(dialog);
        });
        action->trigger();
    }

    // Gives the reference bytes: runs the command-line renderer on its built-in picture at the
    // same size and depth and reads its file back. The path is quoted because the command goes
    // through the shell. EXPECT is used because ASSERT cannot return from a function with a
    // result; after a failed run the read still takes place.
    std::string RendererFile(int width, int height, int bits, const std::string& path) {
        const std::string command = std::string(ZORVIK_RENDER_PATH) + " -o " + ShellQuote(path) +
                                    " --size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " --bits " + std::to_string(bits);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadBytes(path);
    }

    // Static so that it survives the fixture object, which GoogleTest creates anew for each test.
    // The frame and view pointers below are borrowed from the running application and are not
    // deleted here.
    static CZorvikApp* s_app;
    CFrameWnd* m_frame = nullptr;
    CZorvikView* m_view = nullptr;
    std::string m_title;
};

CZorvikApp* ExportCommand::s_app = nullptr;

TEST_F(ExportCommand, TheFileIsTheRenderersFileForTheClientAreaAndTheScreensDepth) {
    TempFolder folder;
    const int bits = m_view->GetScreenBitsPerPixel();
    // The second size is odd on purpose: at 24 bits a row of 501 pixels takes 1503 bytes and needs
    // one byte of padding to reach a multiple of four, while 640 pixels give 1920 bytes and need
    // none.
    for (auto [width, height] : {std::pair{640, 480}, std::pair{501, 333}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SetClientSize(width, height);
        std::string error;
        ASSERT_TRUE(m_view->ExportToFile(folder.File("program.bmp"), &error)) << error;
        const std::string program = ReadBytes(folder.File("program.bmp"));
        EXPECT_EQ(program, RendererFile(width, height, bits, folder.File("render.bmp")));
        // With 54 bytes of headers, 480 rows of 640 pixels give 921600 + 54 at three bytes a pixel
        // and 614400 + 54 at two. At one byte they give 307200 + 54 plus 1024 bytes for a palette
        // of 256 entries of four bytes.
        if (width == 640) {
            // The sizes of a 640 by 480 export by the screen's depth.
            const std::size_t expected = bits > 16 ? 921654 : bits > 8 ? 614454 : 308278;
            EXPECT_EQ(program.size(), expected) << bits << " bits per pixel";
        }
    }
    EXPECT_EQ(m_frame->GetWindowText(), m_title) << "ExportToFile alone sets no caption";
}

// The export's drawing is OnDraw's: when the settings file has not been applied since the last
// reset, the export applies it first, as the renderer's --ini does.
TEST_F(ExportCommand, AnExportBeforeThePaintAppliesTheSettingsFileFirst) {
    TempFolder folder;
    SetClientSize(400, 300);
    CZorvikDoc* document = m_view->GetDocument();
    ASSERT_NE(document, nullptr);
    // Kept because the export below overwrites the shared document's picture with the one from the
    // settings file.
    const CLSystem before = document->m_lsystem;
    const std::string settings = std::filesystem::current_path() / "fract.ini";
    const std::string save = std::string(ZORVIK_RENDER_PATH) +
                             " --set depth=2 --set angle=90 --set scale=90000 --save-ini " +
                             ShellQuote(settings);
    ASSERT_EQ(std::system(save.c_str()), 0);
    // Marks the settings file as not yet applied. No events are handled between this line and the
    // export, so no paint can load the file first, and the flag's return to 1 is the export's own
    // work.
    m_view->m_settingsLoaded = 0;
    ASSERT_TRUE(m_view->ExportToFile(folder.File("program.bmp")));
    EXPECT_EQ(m_view->m_settingsLoaded, 1);
    EXPECT_EQ(document->m_lsystem.m_depth, 2);

    const std::string render = std::string(ZORVIK_RENDER_PATH) + " --ini " + ShellQuote(settings) +
                               " -o " + ShellQuote(folder.File("render.bmp")) +
                               " --size 400x300 --bits " +
                               std::to_string(m_view->GetScreenBitsPerPixel());
    EXPECT_EQ(std::system(render.c_str()), 0);
    EXPECT_EQ(ReadBytes(folder.File("program.bmp")), ReadBytes(folder.File("render.bmp")));

    // Both are undone for the tests that follow: they expect the built-in picture, and a settings
    // file left in the working directory could replace it.
    std::filesystem::remove(settings);
    document->m_lsystem = before;
}

// The window's black pixels are the file's black pixels, as Pillow reads them; the file's
// ground is white with a black frame whatever colour the window's background has.
TEST_F(ExportCommand, TheFileShowsTheWindowsPixels) {
    TempFolder folder;
    SetClientSize(400, 300);
    // In RGB32 a pixel reads back with its alpha at 255, just as qRgb builds it, so the comparison
    // with black below is exact. Any other colour, the window's background included, has to be
    // white in the file.
    const QImage window = SettledImage(*m_view).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(window.width(), 400);
    ASSERT_TRUE(m_view->ExportToFile(folder.File("window.bmp")));
    const ReaderView file = ReadWithPillow(folder.File("window.bmp"));
    ASSERT_TRUE(file.ok) << file.failure;
    ASSERT_EQ(file.width, 400);
    ASSERT_EQ(file.height, 300);
    int black = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const char seen = file.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const bool frame = x == 0 || y == 0 || x == 399 || y == 299;
            const bool windowBlack = window.pixel(x, y) == qRgb(0, 0, 0);
            ASSERT_EQ(seen, frame || windowBlack ? 'B' : 'W') << x << "," << y;
            // Counts black found inside the frame only. Without the count, an empty window and an
            // empty file would agree on each pixel and the test would pass with nothing drawn.
            black += windowBlack && !frame;
        }
    }
    EXPECT_GT(black, 300) << "the snowflake is in the window";
}

TEST_F(ExportCommand, TheSaveDialogIsSetUpAndANameWithoutExtensionGetsBmp) {
    TempFolder folder;
    SetClientSize(320, 240);
    RunExportCommand([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Экспорт изображения в формат BMP"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Файлы изображений (*.bmp)")});
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("bmp"));
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
        // In this file mode Qt reports the current folder as the selection when no name has been
        // entered, so a folder counts as no name too.
        EXPECT_TRUE(dialog->selectedFiles().isEmpty() ||
                    QFileInfo(dialog->selectedFiles().front()).isDir())
            << "no initial file name";
        TypeFileName(dialog, folder.File("tree"));
    });
    ASSERT_TRUE(std::filesystem::exists(folder.File("tree.bmp")));
    EXPECT_EQ(m_frame->GetWindowText(), "tree.bmp");
    // Exporting once more without the dialog shows that the command writes the same bytes as a
    // direct call.
    ASSERT_TRUE(m_view->ExportToFile(folder.File("again.bmp")));
    EXPECT_EQ(ReadBytes(folder.File("tree.bmp")), ReadBytes(folder.File("again.bmp")));
}

TEST_F(ExportCommand, AnExistingFileIsReplacedWholeAfterConfirmation) {
    TempFolder folder;
    SetClientSize(321, 200);
    const std::string path = folder.File("old.bmp");
    // Filler that can be longer than the export: at 8 bits the new file has 1078 bytes before the
    // pixels and 200 rows of 324, or 65878 in all. Writing over the old file without shortening it
    // would leave a tail of x, which the comparison with fresh.bmp reveals.
    WriteBytes(path, std::string(100000, 'x'));
    bool asked = false;
    RunExportCommand([&](QFileDialog* dialog) {
        // The confirmation opens as a result of typing the name, so its answer has to be waiting
        // before TypeFileName is called.
        WhenModal([&asked](QWidget* confirm) {
            auto* box = qobject_cast<QMessageBox*>(confirm);
            ASSERT_NE(box, nullptr) << "the overwrite confirmation";
            asked = true;
            QPushButton* yes = qobject_cast<QPushButton*>(box->button(QMessageBox::Yes));
            ASSERT_NE(yes, nullptr);
            Click(yes);
        });
        TypeFileName(dialog, path);
    });
    EXPECT_TRUE(asked);
    ASSERT_TRUE(m_view->ExportToFile(folder.File("fresh.bmp")));
    EXPECT_EQ(ReadBytes(path), ReadBytes(folder.File("fresh.bmp")));
    if (m_view->GetScreenBitsPerPixel() > 16) {
        EXPECT_EQ(ReadBytes(path).size(), 54u + 200 * 964) << "321 pixels at 24 bits: 963 + 1";
    }
    EXPECT_EQ(m_frame->GetWindowText(), "old.bmp");
}

TEST_F(ExportCommand, CancelWritesNothingAndKeepsTheCaption) {
    TempFolder folder;
    RunExportCommand([](QFileDialog* dialog) { PressKey(dialog, Qt::Key_Escape); });
    EXPECT_EQ(EntryCount(folder.Path()), 0);
    EXPECT_EQ(m_frame->GetWindowText(), m_title);
}

// A full disk during the write: the old file stays, the reason is shown, and the caption does
// not claim the export was done.
TEST_F(ExportCommand, AFailedExportIsShownKeepsTheOldFileAndTheCaption) {
    TempFolder folder;
    SetClientSize(330, 250);
    const std::string path = folder.File("kept.bmp");
    WriteBytes(path, "the old picture");
    // Set only after the old file is written, so that the limit affects the export and not the
    // preparation. 1000 bytes is far below the size of a 330 by 250 picture, which puts the
    // failure in the middle of the write.
    const FileSizeLimit full(1000);  // the disk fills up after 1000 bytes
    ASSERT_TRUE(full.Active());
    QString shown;
    RunExportCommand([&](QFileDialog* dialog) {
        WhenModal([&shown](QWidget* confirm) {
            // The steps nest in the order the windows appear: the message's step is registered
            // before Yes is clicked, because that click is what starts the export that fails.
            WhenModal([&shown](QWidget* message) {
                auto* box = qobject_cast<QMessageBox*>(message);
                ASSERT_NE(box, nullptr) << "the failure message";
                shown = box->text();
                ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
                Click(box->button(QMessageBox::Ok));
            });
            auto* box = qobject_cast<QMessageBox*>(confirm);
            ASSERT_NE(box, nullptr) << "the overwrite confirmation";
            Click(box->button(QMessageBox::Yes));
        });
        TypeFileName(dialog, path);
    });
    // In Russian as the rest of the window; the system's reason as the system gives it.
    EXPECT_TRUE(shown.startsWith(QString::fromStdString("не удалось записать «" + path + "»")))
        << shown.toStdString();
    // The system's text for a write beyond the file size limit, which shows that the cause is
    // passed through to the user.
    EXPECT_TRUE(shown.contains(QStringLiteral("File too large"))) << shown.toStdString();
    EXPECT_EQ(ReadBytes(path), "the old picture");
    EXPECT_EQ(EntryCount(folder.Path()), 1) << "no temporary file left";
    EXPECT_EQ(m_frame->GetWindowText(), m_title);
}

TEST_F(ExportCommand, AClientAreaWithoutHeightWritesNoFile) {
    TempFolder folder;
    QWidget* widget = m_view->GetWidget();
    const QSize size = widget->size();
    widget->resize(size.width(), 0);
    std::string error;
    EXPECT_FALSE(m_view->ExportToFile(folder.File("empty.bmp"), &error));
    // The size goes back before the checks, so a failed check cannot leave the shared view without
    // height.
    widget->resize(size);
    EXPECT_NE(error.find("на 0 пикселей"), std::string::npos) << error;
    EXPECT_EQ(EntryCount(folder.Path()), 0);
}

// The chain X -> "YF", Y -> "XF" at the deepest depth: its draw stops at the engine's memory
// bound. Put in the document for the scope of a test.
class ChainPicture {
public:
    explicit ChainPicture(CZorvikView* view)
        : m_picture(view->GetDocument()->m_lsystem), m_before(m_picture.Fields()) {
        m_picture.SetAtom("X");
        m_picture.SetXString("YF");
        m_picture.SetYString("XF");
        m_picture.m_depth = 2147483647;
    }
    ~ChainPicture() { m_picture.SetFields(m_before); }

private:
    CLSystem& m_picture;
    PictureFields m_before;
};

// Clicks Yes on the overwrite confirmation, then reads the message box that follows.
void ConfirmAndReadMessage(QString& shown) {
    WhenModal([&shown](QWidget* confirm) {
        WhenModal([&shown](QWidget* message) {
            auto* box = qobject_cast<QMessageBox*>(message);
            ASSERT_NE(box, nullptr) << "the failure message";
            shown = box->text();
            Click(box->button(QMessageBox::Ok));
        });
        auto* box = qobject_cast<QMessageBox*>(confirm);
        ASSERT_NE(box, nullptr) << "the overwrite confirmation";
        Click(box->button(QMessageBox::Yes));
    });
}

// A picture that cannot be drawn within the memory bound is not exported as a blank image:
// the old file stays, and the message says why, in the window's language.
TEST_F(ExportCommand, APictureBeyondTheMemoryBoundWritesNoBmpAndSaysWhy) {
    TempFolder folder;
    SetClientSize(330, 250);
    const std::string path = folder.File("chain.bmp");
    WriteBytes(path, "the old picture");
    const ChainPicture chain(m_view);
    QString shown;
    RunExportCommand([&](QFileDialog* dialog) {
        ConfirmAndReadMessage(shown);
        TypeFileName(dialog, path);
    });
    EXPECT_EQ(shown.toStdString(), "не удалось экспортировать «" + path +
                                       "»: картину нельзя нарисовать целиком в пределах памяти "
                                       "движка (320 МиБ)");
    EXPECT_TRUE(ReadBytes(path) == "the old picture");
    EXPECT_EQ(EntryCount(folder.Path()), 1) << "no temporary file left";
    EXPECT_EQ(m_frame->GetWindowText(), m_title);
}

}  // namespace

namespace {

// Repeats the fixture's work for the command with several formats and its extra fields for size,
// fit and line width. As a suite of its own it runs the inherited SetUpTestSuite again and so
// starts with its own application object.
class ImageExportCommand : public ExportCommand {
protected:
    void RunImageExport(std::function<void(QFileDialog*)> step) {
        ModalWatchdog watchdog;
        m_frame->UpdateCommandUI();
        QAction* action = m_frame->GetCommandAction(ID_EXPORT_IMAGE);
        ASSERT_TRUE(action->isEnabled());
        WhenModal([step](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << "the save dialog";
            step(dialog);
        });
        action->trigger();
    }

    // Types into the line edit inside each spin box instead of calling setValue, so the numbers
    // pass the box's validation and range as a user's would. The inner edit is reached with
    // findChild because QSpinBox does not expose it publicly.
    static void TypeSize(QFileDialog* dialog, int width, int height) {
        auto* w = dialog->findChild<QSpinBox*>(QStringLiteral("exportWidth"));
        auto* h = dialog->findChild<QSpinBox*>(QStringLiteral("exportHeight"));
        ASSERT_TRUE(w && h);
        TypeInto(w->findChild<QLineEdit*>(), QString::number(width));
        TypeInto(h->findChild<QLineEdit*>(), QString::number(height));
    }
};

// The dialog offers the four formats and the client area's size; the PNG it writes is the one
// zorvik-render writes for that size, depth and fit, byte for byte, and opens as the picture.
TEST_F(ImageExportCommand, TheDialogsSizeAndFitGiveTheRenderersFile) {
    TempFolder folder;
    SetClientSize(330, 250);
    RunImageExport([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Экспорт изображения"));
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{QStringLiteral("Изображения PNG (*.png)"),
                               QStringLiteral("Рисунки SVG (*.svg)"),
                               QStringLiteral("Документы PDF (*.pdf)"),
                               QStringLiteral("Файлы изображений (*.bmp)")}));
        auto* w = dialog->findChild<QSpinBox*>(QStringLiteral("exportWidth"));
        auto* h = dialog->findChild<QSpinBox*>(QStringLiteral("exportHeight"));
        auto* fit = dialog->findChild<QCheckBox*>(QStringLiteral("exportFit"));
        ASSERT_TRUE(w && h && fit);
        EXPECT_EQ(w->value(), 330);
        EXPECT_EQ(h->value(), 250);
        EXPECT_FALSE(fit->isChecked());
        TypeSize(dialog, 200, 120);
        // On its box: the check box spans the dialog's width, its centre lies beyond its text.
        QTest::mouseClick(fit, Qt::LeftButton, {}, QPoint(6, fit->height() / 2));
        EXPECT_TRUE(fit->isChecked());
        TypeFileName(dialog, folder.File("snow"));
    });
    ASSERT_TRUE(std::filesystem::exists(folder.File("snow.png")));
    // The caption stays the document's; the status bar names the file written.
    EXPECT_EQ(m_frame->GetWindowText(), m_title);
    EXPECT_NE(m_frame->GetMessageText().find("snow.png"), std::string::npos)
        << m_frame->GetMessageText();
    const std::string command = std::string(ZORVIK_RENDER_PATH) + " --fit --size 200x120 --bits " +
                                std::to_string(m_view->GetScreenBitsPerPixel()) + " -o " +
                                ShellQuote(folder.File("rendered.png"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(folder.File("snow.png")), ReadBytes(folder.File("rendered.png")));

    CZorvikDoc opened;
    std::string error;
    ASSERT_TRUE(opened.OnOpenDocument(folder.File("snow.png"), error)) << error;
    // The file holds the fitted picture, as the window's fit for that size would make it.
    DrawContext context;
    const FitResult fitted = FitPictureToArea(CLSystem(), 200, 120, kDefaultFitMargin, context);
    ASSERT_TRUE(fitted.measured);
    EXPECT_EQ(opened.m_lsystem.m_scale, fitted.scale);
    EXPECT_EQ(opened.m_lsystem.m_x0, fitted.x0);
    EXPECT_EQ(opened.m_lsystem.m_y0, fitted.y0);
    EXPECT_EQ(opened.m_lsystem.GetFString().Bytes(), "F-F++F-F");
}

TEST_F(ImageExportCommand, TheFilterChosenGivesTheFormatOfANameWithoutExtension) {
    TempFolder folder;
    SetClientSize(320, 240);
    RunImageExport([&](QFileDialog* dialog) {
        dialog->selectNameFilter(QStringLiteral("Рисунки SVG (*.svg)"));
        // selectNameFilter changes the selection without emitting filterSelected, which Qt sends
        // for a user's choice, so the signal is emitted by hand for the dialog's suffix to follow.
        emit dialog->filterSelected(QStringLiteral("Рисунки SVG (*.svg)"));
        TypeFileName(dialog, folder.File("vector"));
    });
    EXPECT_EQ(ReadBytes(folder.File("vector.svg")).substr(0, 5), "<?xml");
}

// The window runs under the session's locale, whose decimal comma once reached the PDF's page
// box ("595,2756"): exported under a Russian one, the PDF passes qpdf and pdftoppm draws it.
TEST_F(ImageExportCommand, APdfExportedUnderADecimalCommaLocaleOpensEverywhere) {
    TempFolder folder;
    // In force before the export starts, so the PDF's numbers are written while the decimal sign
    // is a comma.
    const CommaDecimalLocale locale(folder.Path());
    ASSERT_TRUE(locale.Active()) << "localedef's status " << locale.LocaledefStatus();
    SetClientSize(320, 240);
    RunImageExport([&](QFileDialog* dialog) { TypeFileName(dialog, folder.File("ru.pdf")); });
    const std::string pdf = ReadBytes(folder.File("ru.pdf"));
    EXPECT_NE(pdf.find("/MediaBox [0 0 "), std::string::npos);
    EXPECT_EQ(pdf.find(" 595,"), std::string::npos);
    int status = 0;
    // Errors go to the same stream as the output, so the failure text shows qpdf's complaint.
    const std::string check =
        RunAndCapture("qpdf --check " + ShellQuote(folder.File("ru.pdf")) + " 2>&1", status);
    EXPECT_EQ(status, 0) << check;
    const std::string drawn =
        RunAndCapture("pdftoppm -r 30 -gray " + ShellQuote(folder.File("ru.pdf")) + " " +
                          ShellQuote(folder.File("page")) + " 2>&1",
                      status);
    EXPECT_EQ(status, 0) << drawn;
    EXPECT_EQ(drawn, "") << "no complaint about the content";
    QImage page;
    // pdftoppm adds a page number and an extension to the given prefix, so the image is found by
    // how its name begins.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        if (entry.path().filename().string().rfind("page", 0) == 0) {
            page.load(QString::fromStdString(entry.path().string()));
        }
    }
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Counts pixels darker than mid-grey. At 30 dpi a pixel covers 2.4 points, so a thin
            // line may come out grey instead of black.
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 100) << "the picture is on the page";
}

// The dialog's line width is the PDF's, in points typed with a decimal point; it starts at
// half a point.
TEST_F(ImageExportCommand, TheLineWidthTypedIsThePdfsLineWidth) {
    TempFolder folder;
    SetClientSize(320, 240);
    RunImageExport([&](QFileDialog* dialog) {
        auto* lineWidth = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("exportLineWidth"));
        ASSERT_NE(lineWidth, nullptr);
        EXPECT_EQ(lineWidth->value(), 0.5);
        TypeInto(lineWidth->findChild<QLineEdit*>(), QStringLiteral("1.25"));
        TypeFileName(dialog, folder.File("wide.pdf"));
    });
    const PdfContent content = ReadPdfContent(ReadBytes(folder.File("wide.pdf")));
    ASSERT_TRUE(content.ok);
    ASSERT_FALSE(content.strokes.empty());
    // In the grid's pixels of 1200 dpi.
    EXPECT_NEAR(content.strokes.front().width, 1.25 * 1200 / 72, 1e-4);
}

// A poster-sized export shows its progress dialog; Cancel stops it and leaves no file.
TEST_F(ImageExportCommand, CancelInTheProgressDialogWritesNothing) {
    TempFolder folder;
    bool sawProgress = false;
    RunImageExport([&](QFileDialog* dialog) {
        // Registered while the save dialog is still open, because the export begins as soon as
        // that dialog is accepted.
        WhenModal([&sawProgress](QWidget* modal) {
            auto* progress = qobject_cast<QProgressDialog*>(modal);
            ASSERT_NE(progress, nullptr) << "the progress dialog";
            sawProgress = true;
            QPushButton* cancel = FindButton(progress, QStringLiteral("Отмена"));
            ASSERT_NE(cancel, nullptr);
            Click(cancel);
        });
        // 3.6 billion pixels, so that the export is still running when Cancel is clicked.
        TypeSize(dialog, 60000, 60000);
        TypeFileName(dialog, folder.File("poster.png"));
    });
    // If the progress dialog never came up, its step would not run and none of its checks would
    // fail; this line catches that.
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(EntryCount(folder.Path()), 0) << "neither the file nor its temporary file";
}

// The same from "Экспорт изображения..." in each format, a fitted PDF (whose box is measured
// first) among them.
TEST_F(ImageExportCommand, APictureBeyondTheMemoryBoundWritesNoImageInAnyFormatAndSaysWhy) {
    const ChainPicture chain(m_view);
    for (const char* name : {"chain.png", "chain.svg", "chain.pdf", "chain.bmp", "fitted.pdf"}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const std::string path = folder.File(name);
        WriteBytes(path, "the old picture");
        QString shown;
        RunImageExport([&](QFileDialog* dialog) {
            ConfirmAndReadMessage(shown);
            TypeSize(dialog, 200, 120);
            if (std::string(name) == "fitted.pdf") {
                dialog->findChild<QCheckBox*>(QStringLiteral("exportFit"))->setChecked(true);
            }
            TypeFileName(dialog, path);
        });
        EXPECT_EQ(shown.toStdString(), "не удалось экспортировать «" + path +
                                           "»: картину нельзя нарисовать целиком в пределах "
                                           "памяти движка (320 МиБ)");
        EXPECT_TRUE(ReadBytes(path) == "the old picture");
        EXPECT_EQ(EntryCount(folder.Path()), 1) << "no temporary file left";
        EXPECT_EQ(m_frame->GetWindowText(), m_title);
    }
}

// The image export's own reasons come from the catalogue in the window's language, as the
// rest of the window speaks.
TEST_F(ImageExportCommand, TheReasonsOfTheImageExportAreRussian) {
    TempFolder folder;
    struct Case {
        ImageFormat format;
        int width;
        const char* name;
        const char* reason;
    } cases[] = {
        {ImageFormat::Png, 0, "a.png",
         "»: область картины — 0 на 50 пикселей, а изображению нужен хотя бы один пиксель по "
         "каждой оси"},
        {ImageFormat::Svg, 0, "a.svg",
         "»: область картины — 0 на 50 пикселей, а изображению нужен хотя бы один пиксель по "
         "каждой оси"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string path = folder.File(c.name);
        EXPECT_FALSE(m_view->ExportImageToFile(path, c.format, c.width, 50, false, &error));
        EXPECT_EQ(error, "не удалось экспортировать «" + path + c.reason);
    }
    EXPECT_EQ(EntryCount(folder.Path()), 0);
}

}  // namespace
