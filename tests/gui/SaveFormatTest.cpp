// What Save and Save As write is decided by the name: a .frc file, or for a .png name a PNG
// image with the picture's text. A newcomer who opens an exported image, changes it and
// presses Ctrl+S keeps the image; the installed examples are never written.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <filesystem>

#include "AppFixture.h"
#include "zorvik/app/ExampleLibrary.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/resources/resource.h"

namespace {

constexpr int kClientWidth = 320;
constexpr int kClientHeight = 240;

class SaveFormatTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        SetClientSize(kClientWidth, kClientHeight);
        View()->RedrawWindow();
    }
    // The keys as the keyboard gives them, to the window and so to its shortcuts.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(Window());
        QTest::keyClick(Window()->windowHandle(), key, modifiers);
    }
    // Answers the next save dialog: keeps the name it proposed in *proposed, then types path
    // (or accepts the proposal when path is empty).
    static void AnswerSaveDialog(QString* proposed, const std::string& path) {
        WhenModal([proposed, path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(),
                      (QStringList{QStringLiteral("Zorvi Files (*.frc)"),
                                   QStringLiteral("Изображения Zorvik (*.png)"),
                                   QStringLiteral("Тексты L-систем (*.lsys)")}));
            if (proposed) {
                const QStringList selected = dialog->selectedFiles();
                *proposed = selected.isEmpty() ? QString() : selected.front();
            }
            if (path.empty()) {
                zorvik::test::PressKey(dialog, Qt::Key_Return);
            } else {
                zorvik::test::TypeFileName(dialog, path);
            }
        });
    }
    // The image of the picture as it stands, written by the export at the window's size.
    std::string ExportedPng(const std::string& name) {
        std::string error;
        EXPECT_TRUE(View()->ExportImageToFile(WorkPath(name), ImageFormat::Png, kClientWidth,
                                              kClientHeight, false, &error))
            << error;
        return ReadBytes(WorkPath(name));
    }
};

// Export snow.png, open it, press Right, Ctrl+S: Save asks, proposing snow.frc, and writes the
// changed picture there; the image keeps every byte, so it is still the image it was.
TEST_F(SaveFormatTest, SavingAPictureOpenedFromAnImageKeepsTheImage) {
    const std::string image = ExportedPng("snow.png");
    ASSERT_FALSE(image.empty());
    ASSERT_NE(m_app->OpenDocumentFile(WorkPath("snow.png")), nullptr);
    EXPECT_EQ(Frame()->GetWindowText(), "snow.png - Zorvik");
    Press(Qt::Key_Right);
    ASSERT_TRUE(Doc()->IsModified());
    const CLSystem changed = Picture();

    QString proposed;
    AnswerSaveDialog(&proposed, std::string());
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(proposed.toStdString(), WorkPath("snow.frc"));
    EXPECT_EQ(ReadBytes(WorkPath("snow.png")), image);
    EXPECT_FALSE(QImage(QString::fromStdString(WorkPath("snow.png"))).isNull());
    EXPECT_EQ(ReadBytes(WorkPath("snow.frc")), FrcBytes(changed));
    EXPECT_EQ(Frame()->GetWindowText(), "snow.frc - Zorvik");
    EXPECT_FALSE(Doc()->IsModified());

    // Named as a .frc file now: the next Ctrl+S writes there without a question.
    Press(Qt::Key_Left);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(WorkPath("snow.frc")), FrcBytes(Picture()));
    EXPECT_EQ(ReadBytes(WorkPath("snow.png")), image);
}

// Save As under a .png name (in any case) writes the PNG the image export writes at the
// window's size, which opens again as the same picture; told so, Save keeps writing it.
TEST_F(SaveFormatTest, SaveAsUnderAPngNameWritesTheImageWithItsPicture) {
    Picture().m_depth = 3;
    View()->RedrawWindow();
    const std::string expected = ExportedPng("reference.png");
    AnswerSaveDialog(nullptr, WorkPath("picture.PNG"));
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ReadBytes(WorkPath("picture.PNG")), expected);
    const QImage written(QString::fromStdString(WorkPath("picture.PNG")));
    EXPECT_EQ(written.size(), QSize(kClientWidth, kClientHeight));
    EXPECT_EQ(Frame()->GetWindowText(), "picture.PNG - Zorvik");
    EXPECT_FALSE(Doc()->IsModified());

    Press(Qt::Key_X);
    Press(Qt::Key_S, Qt::ControlModifier);
    CZorvikDoc reread;
    std::string error;
    ASSERT_TRUE(reread.OnOpenDocument(WorkPath("picture.PNG"), error)) << error;
    EXPECT_TRUE(reread.m_lsystem.Fields() == Picture().Fields());
    EXPECT_EQ(Picture().m_depth, 4);
    EXPECT_FALSE(Doc()->IsModified());
}

// A name typed without extension takes the kind of the filter chosen in the dialog's list.
TEST_F(SaveFormatTest, ANameWithoutExtensionTakesTheChosenFiltersKind) {
    const std::string expected = ExportedPng("reference.png");
    WhenModal([this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Изображения Zorvik (*.png)"));
        zorvik::test::TypeFileName(dialog, WorkPath("chosen"));
    });
    Action(ID_FILE_SAVE_AS)->trigger();
    EXPECT_EQ(ReadBytes(WorkPath("chosen.png")), expected);
    EXPECT_FALSE(std::filesystem::exists(WorkPath("chosen.frc")));
    EXPECT_EQ(Frame()->GetWindowText(), "chosen.png - Zorvik");
}

// A name of another kind would receive bytes that are not its own: the save is refused with
// a message naming the file, nothing is written and the document stays unnamed.
TEST_F(SaveFormatTest, ANameOfAnotherKindIsRefusedAndNothingWritten) {
    for (const char* name : {"picture.bmp", "notes.txt", "archive.frc.gz"}) {
        QString message;
        WhenModal([&message, name, this](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            zorvik::test::AnswerMessageBox(&message);
            zorvik::test::TypeFileName(dialog, WorkPath(name));
        });
        Action(ID_FILE_SAVE_AS)->trigger();
        EXPECT_TRUE(message.contains(QString::fromUtf8(name))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral(".png"))) << message.toStdString();
        EXPECT_FALSE(std::filesystem::exists(WorkPath(name))) << name;
        EXPECT_TRUE(Doc()->GetPathName().empty()) << name;
    }
}

// A text system of another grammar than F/X/Y saves only as text: Save As offers that alone
// (a name typed without extension gets it), and a .png name typed all the same is refused
// with a pointer to the image export.
TEST_F(SaveFormatTest, SaveAsOffersATextDocumentOnlyWhatItSavesAs) {
    Action(ID_FILE_NEW_TEXT)->trigger();
    ASSERT_TRUE(Doc()->IsTextDocument());
    ASSERT_FALSE(Doc()->ShowsFrcPicture());
    WhenModal([this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Тексты L-систем (*.lsys)")});
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("lsys"));
        zorvik::test::TypeFileName(dialog, WorkPath("island"));
    });
    Action(ID_FILE_SAVE_AS)->trigger();
    EXPECT_TRUE(std::filesystem::exists(WorkPath("island.lsys")));

    QString message;
    WhenModal([&message, this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        zorvik::test::AnswerMessageBox(&message);
        zorvik::test::TypeFileName(dialog, WorkPath("island.png"));
    });
    Action(ID_FILE_SAVE_AS)->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("«Экспорт изображения...»")))
        << message.toStdString();
    EXPECT_FALSE(std::filesystem::exists(WorkPath("island.png")));
}

// An example reached by its installed path (an old recent-file entry, the open dialog, the
// command line) opens unnamed and stays off the recent files; Ctrl+S asks, and a name inside
// the examples' folder is refused, so the installed file keeps its bytes.
TEST_F(SaveFormatTest, AnInstalledExampleIsNeverWrittenNorListedAsRecent) {
    const std::vector<Example> examples = FindExamples(ExamplesFolder());
    ASSERT_GE(examples.size(), 2u);
    const std::string installed = examples[1].path;
    const std::string original = ReadBytes(installed);
    ASSERT_FALSE(original.empty());

    QMenu* menu = Window()->findChild<QMenu*>(QStringLiteral("examples"));
    ASSERT_NE(menu, nullptr);
    menu->actions()[1]->trigger();
    EXPECT_TRUE(m_app->GetRecentFiles().empty());

    ASSERT_NE(m_app->OpenDocumentFile(installed), nullptr);
    EXPECT_TRUE(Doc()->GetPathName().empty());
    EXPECT_EQ(Frame()->GetWindowText(), "02-koch-snowflake.frc - Zorvik");
    EXPECT_TRUE(m_app->GetRecentFiles().empty());
    Press(Qt::Key_Right);

    // The dialog's own question (the file exists) is answered yes, as a user set on
    // replacing it would; the program's message follows.
    QString message;
    WhenModal([&message, installed](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        WhenModal([&message](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            ASSERT_NE(box, nullptr);
            zorvik::test::AnswerMessageBox(&message);
            zorvik::test::Click(box->button(QMessageBox::Yes));
        });
        zorvik::test::TypeFileName(dialog, installed);
    });
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(message.contains(QStringLiteral("пример"))) << message.toStdString();
    EXPECT_EQ(ReadBytes(installed), original);
    EXPECT_TRUE(Doc()->IsModified());

    AnswerSaveDialog(nullptr, WorkPath("mine.frc"));
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(WorkPath("mine.frc")), FrcBytes(Picture()));
    EXPECT_EQ(ReadBytes(installed), original);
    ASSERT_EQ(m_app->GetRecentFiles().size(), 1u);
    EXPECT_EQ(m_app->GetRecentFiles().front(), WorkPath("mine.frc"));
}

}  // namespace
