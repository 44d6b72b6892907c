#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "AppFixture.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/resources/resource.h"

namespace {

CLSystem SamplePicture(std::int32_t scale) {
    CLSystem picture;
    picture.SetAtom("F+F+F+F");
    picture.SetFString("F-F+F");
    picture.SetXString("X+YF");
    picture.SetYString("-FX");
    picture.m_angle = 90.0;
    picture.m_scale = scale;
    picture.m_depth = 2;
    picture.m_x0 = -5000;
    picture.m_y0 = 4000;
    picture.m_startAngle = 15.0;
    return picture;
}

class DocumentFilesTest : public AppFixture {
protected:
    // All ten fields of the picture, so that a field the file reader drops or mixes up shows.
    void ExpectSample(std::int32_t scale) {
        const CLSystem expected = SamplePicture(scale);
        const CLSystem& shown = Picture();
        EXPECT_EQ(shown.GetAtom(), expected.GetAtom());
        EXPECT_EQ(shown.GetFString(), expected.GetFString());
        EXPECT_EQ(shown.GetXString(), expected.GetXString());
        EXPECT_EQ(shown.GetYString(), expected.GetYString());
        EXPECT_EQ(shown.m_angle, expected.m_angle);
        EXPECT_EQ(shown.m_x0, expected.m_x0);
        EXPECT_EQ(shown.m_y0, expected.m_y0);
        EXPECT_EQ(shown.m_scale, expected.m_scale);
        EXPECT_EQ(shown.m_startAngle, expected.m_startAngle);
        EXPECT_EQ(shown.m_depth, expected.m_depth);
    }
    // Picks `path` in the file dialog that the next command opens, then keeps the text of the
    // message box that follows and closes it.
    static void ChooseFileThenReadMessage(const std::string& path, QString& message) {
        WhenModal([&message, path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            zorvik::test::AnswerMessageBox(&message);
            zorvik::test::TypeFileName(dialog, path);
        });
    }
    // Closes the next file dialog choosing path, or cancels it when path is empty. The open
    // and save dialogs also list the PNG files the image export writes, which open as documents.
    void ChooseInFileDialog(const std::string& path) {
        WhenModal([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // A document is also saved as such a PNG, under a .png name, and as text; the open
            // dialog also lists the .l collections, which are read and never written.
            const bool open = dialog->acceptMode() == QFileDialog::AcceptOpen;
            // The open dialog starts with every kind at once, so that no file is hidden.
            QStringList filters{QStringLiteral("Zorvi Files (*.frc)"),
                                QStringLiteral("Изображения Zorvik (*.png)"),
                                open ? QStringLiteral("Тексты L-систем (*.lsys *.l)")
                                     : QStringLiteral("Тексты L-систем (*.lsys)")};
            if (open) {
                filters.prepend(QStringLiteral("Все документы Zorvik (*.frc *.png *.lsys *.l)"));
                EXPECT_EQ(dialog->selectedNameFilter(), filters.front());
            }
            EXPECT_EQ(dialog->nameFilters(), filters);
            if (path.empty()) {
                zorvik::test::PressKey(dialog, Qt::Key_Escape);
                return;
            }
            zorvik::test::TypeFileName(dialog, path);
        });
    }
};

TEST_F(DocumentFilesTest, FileOnTheCommandLineIsOpened) {
    WriteFile("picture.frc", FrcBytes(SamplePicture(90000)));
    ASSERT_TRUE(Start({WorkPath("picture.frc")}));
    EXPECT_EQ(Frame()->GetWindowText(), "picture.frc - Zorvik");
    ExpectSample(90000);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(m_app->GetRecentFiles().front(), WorkPath("picture.frc"));
}

TEST_F(DocumentFilesTest, OfSeveralFilesOnTheCommandLineTheFirstOpensAndTheStatusBarNamesTheRest) {
    WriteFile("picture.frc", FrcBytes(SamplePicture(90000)));
    WriteFile("other.frc", FrcBytes(SamplePicture(70000)));
    ASSERT_TRUE(Start({WorkPath("picture.frc"), WorkPath("other.frc"), "b.frc", "-style=fusion",
                       "c.frc", "d.frc"}));
    EXPECT_EQ(Frame()->GetWindowText(), "picture.frc - Zorvik");
    ExpectSample(90000);
    const std::string status = Frame()->GetStatusBar().GetPaneText(0);
    for (const std::string& text :
         {std::string("Открыт только первый документ"),
          "«" + WorkPath("other.frc") + "», «b.frc», «c.frc»", std::string("всего 4")}) {
        EXPECT_NE(status.find(text), std::string::npos) << status;
    }
}

// With a fract.ini in the working directory, "zorvik star.frc" showed the settings file's
// picture under the file's name, and Ctrl+S then wrote that picture over star.frc: the user's
// document was gone. The document keeps its picture now; only the steps come from fract.ini.
TEST_F(DocumentFilesTest, CommandLineDocumentKeepsItsPictureAndSavesToTheSameBytes) {
    SettingsValues values;
    values.moveStep = 123;
    values.rotateStep = 4.5;
    values.zoomStep = 678;
    values.picture.m_atom = "F";
    values.picture.m_fString = "FF";
    values.picture.m_angle = 45.0;
    values.picture.m_scale = 60000;
    values.picture.m_depth = 1;
    WriteFile("fract.ini", SettingsText(values));
    const std::string original = FrcBytes(SamplePicture(90000));
    WriteFile("picture.frc", original);
    ASSERT_TRUE(Start({WorkPath("picture.frc")}));
    EXPECT_EQ(View()->m_settingsLoaded, 1);
    ExpectSample(90000);
    EXPECT_EQ(View()->m_moveStep, 123);
    EXPECT_EQ(View()->m_rotateStep, 4.5);
    EXPECT_EQ(View()->m_zoomStep, 678);
    EXPECT_EQ(Frame()->GetWindowText(), "picture.frc - Zorvik");

    // The window shows the file's picture: the same pixels as the sample drawn into it, not
    // those of the settings file's picture.
    SetClientSize(400, 300);
    const QImage shown = ViewWidget()->grab().toImage();
    Picture() = SamplePicture(90000);
    EXPECT_TRUE(ViewWidget()->grab().toImage() == shown);
    ApplySettingsToPicture(ParseSettingsText(SettingsText(values)).values, Picture());
    EXPECT_FALSE(ViewWidget()->grab().toImage() == shown);
    Picture() = SamplePicture(90000);

    // Ctrl+S, as the user presses it, writes the very bytes the file had.
    std::filesystem::remove(WorkPath("picture.frc"));
    QTest::keyClick(ViewWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(WorkPath("picture.frc")), original);
}

// Started without a document, the settings file gives the picture as well as the steps.
TEST_F(DocumentFilesTest, WithoutADocumentTheSettingsFileGivesThePicture) {
    SettingsValues values;
    values.picture.m_atom = "F";
    values.picture.m_scale = 60000;
    values.moveStep = 321;
    WriteFile("fract.ini", SettingsText(values));
    ASSERT_TRUE(Start());
    EXPECT_EQ(Picture().m_scale, 60000);
    EXPECT_EQ(Picture().GetAtom().Bytes(), "F");
    EXPECT_EQ(View()->m_moveStep, 321);
    EXPECT_EQ(Frame()->GetWindowText(), "Untitled - Zorvik");
}

// A FIFO named fract.ini made the first paint wait in open() for a writer forever, so the
// window never came up; a link to /dev/zero was read until the memory ran out. Both are
// reported in the status bar now and the picture stays the one it was. A helper thread gives a
// FIFO that is still waited on after a while a writer and an end, so that a fault fails the
// test instead of hanging it.
TEST_F(DocumentFilesTest, SettingsFileThatIsAFifoOrADeviceDoesNotHoldUpTheFirstPaint) {
    WriteFile("picture.frc", FrcBytes(SamplePicture(90000)));
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
        const std::string settings = WorkPath("fract.ini");
        std::filesystem::remove(settings);
        if (fifo) {
            ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0);
        } else {
            std::filesystem::create_symlink("/dev/zero", settings);
        }
        std::atomic<bool> started{false};
        std::atomic<bool> unblocked{false};
        std::thread rescue([&] {
            for (int i = 0; i < 200 && !started; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!started && fifo) {
                unblocked = true;
                ::close(::open(settings.c_str(), O_WRONLY | O_NONBLOCK));
            }
        });
        const bool ok = Start({WorkPath("picture.frc")});
        started = true;
        rescue.join();
        ASSERT_TRUE(ok);
        EXPECT_FALSE(unblocked) << "the first paint waited on the FIFO";
        const std::string status = Frame()->GetStatusBar().GetPaneText(0);
        EXPECT_NE(status.find("fract.ini"), std::string::npos) << status;
        EXPECT_NE(status.find("это не обычный файл"), std::string::npos) << status;
        ExpectSample(90000);
        m_app->ExitInstance();
        m_app.reset();
    }
}

TEST_F(DocumentFilesTest, MissingFileOnTheCommandLineShowsTheMessageAndStartsNoWindow) {
    QString message;
    WhenModal([&message](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        message = box->text();
        box->accept();
    });
    EXPECT_FALSE(Start({WorkPath("missing.frc")}));
    EXPECT_TRUE(message.contains(QStringLiteral("missing.frc"))) << message.toStdString();
    EXPECT_TRUE(AllHidden());
}

TEST_F(DocumentFilesTest, DroppedFileReplacesTheDocumentWithoutTheSettingsFile) {
    SettingsValues values;
    values.picture.m_atom = "F";
    values.picture.m_scale = 60000;
    WriteFile("fract.ini", SettingsText(values));
    ASSERT_TRUE(Start());
    WriteFile("dropped.frc", FrcBytes(SamplePicture(80000)));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(WorkPath("dropped.frc")))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &drop);

    EXPECT_EQ(Frame()->GetWindowText(), "dropped.frc - Zorvik");
    ExpectSample(80000);
}

TEST_F(DocumentFilesTest, OpenCommandReadsTheChosenFile) {
    ASSERT_TRUE(Start());
    WriteFile("chosen.frc", FrcBytes(SamplePicture(70000)));
    ChooseInFileDialog(WorkPath("chosen.frc"));
    Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(Frame()->GetWindowText(), "chosen.frc - Zorvik");
    ExpectSample(70000);
}

TEST_F(DocumentFilesTest, DamagedFileIsReportedAndTheDocumentKept) {
    ASSERT_TRUE(Start());
    const CLSystem before = Picture();
    WriteFile("short.frc", std::string("\x03"
                                       "F+F",
                                       4));
    QString message;
    ChooseFileThenReadMessage(WorkPath("short.frc"), message);
    Action(ID_FILE_OPEN)->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("short.frc"))) << message.toStdString();
    EXPECT_EQ(Frame()->GetWindowText(), "Untitled - Zorvik");
    EXPECT_EQ(Picture().m_scale, before.m_scale);
    EXPECT_EQ(Picture().GetAtom().Bytes(), before.GetAtom().Bytes());
}

TEST_F(DocumentFilesTest, SaveAsksForANameOnceAndWritesTheDocument) {
    ASSERT_TRUE(Start());
    Picture() = SamplePicture(65000);
    ChooseInFileDialog(WorkPath("saved"));
    Action(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(Frame()->GetWindowText(), "saved.frc - Zorvik");
    EXPECT_EQ(ReadBytes(WorkPath("saved.frc")), FrcBytes(SamplePicture(65000)));

    // Named now: saving again writes without a dialog.
    Picture().m_scale = 64000;
    Action(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(ReadBytes(WorkPath("saved.frc")), FrcBytes(Picture()));
}

TEST_F(DocumentFilesTest, FailedSaveIsReportedWithTheFileAndKeepsTheDocumentUnnamed) {
    ASSERT_TRUE(Start());
    QString message;
    ChooseFileThenReadMessage(WorkPath("no-such-folder/picture.frc"), message);
    Action(ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("picture.frc"))) << message.toStdString();
    EXPECT_EQ(Frame()->GetWindowText(), "Untitled - Zorvik");
    EXPECT_TRUE(Doc()->GetPathName().empty());
}

// A PNG of the image export: with its picture's text, or without (as any other program's).
void WritePng(const std::string& path, CLSystem picture, bool withText) {
    ImageExportRequest request;
    request.format = ImageFormat::Png;
    request.width = 40;
    request.height = 30;
    request.pictureText = withText ? EncodePictureText(picture) : std::string();
    request.picture.map = [&picture](CDC& dc, int w, int h) {
        MapPictureToArea(dc, picture.m_scale, w, h);
    };
    request.picture.draw = [&picture](CDC& dc) { return picture.Draw(dc); };
    const ImageExportOutcome exported = ExportImageFile(path, request);
    ASSERT_TRUE(exported.written) << ExportMessage(exported, path);
}

TEST_F(DocumentFilesTest, OpenReadsThePictureOfAZorvikPngAndRefusesAnyOtherPng) {
    ASSERT_TRUE(Start());
    WritePng(WorkPath("sample.png"), SamplePicture(90000), true);
    ChooseInFileDialog(WorkPath("sample.png"));
    Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(Frame()->GetWindowText(), "sample.png - Zorvik");
    ExpectSample(90000);

    WritePng(WorkPath("other.png"), CLSystem(), false);
    QString message;
    ChooseFileThenReadMessage(WorkPath("other.png"), message);
    Action(ID_FILE_OPEN)->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("записанное не программой Zorvik")))
        << message.toStdString();
    EXPECT_EQ(Frame()->GetWindowText(), "sample.png - Zorvik");
    ExpectSample(90000);
}

TEST_F(DocumentFilesTest, CancelledOpenChangesNothing) {
    ASSERT_TRUE(Start());
    ChooseInFileDialog("");
    Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(Frame()->GetWindowText(), "Untitled - Zorvik");
}

}  // namespace
