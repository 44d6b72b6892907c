// Text documents in the window, as a user meets them: a system typed into the pane is drawn, an
// error is marked at its line while the picture stays, undo takes typing and the picture
// commands back alike, a collection's list switches systems, and Save As writes the format its
// name asks for, which opens again the same.
#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <filesystem>
#include <map>
#include <vector>

#include "AppFixture.h"
#include "CommaDecimalLocale.h"
#include "FailingAllocations.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CHistory.h"
#include "zorvik/view/CTextEditor.h"
#include "zorvik/view/CTextPane.h"
#include "zorvik/view/CTextReadJob.h"

namespace {

constexpr int kClientWidth = 320;
constexpr int kClientHeight = 240;

// The book's plant of figure 1.24 d, as a user types it.
constexpr const char* kPlantText =
    "lsys 1\n"
    "name: plant\n"
    "axiom: X\n"
    "angle: 20\n"
    "depth: 7\n"
    "X -> F[+X]F[-X]+X\n"
    "F -> FF\n";

// Two systems of one file: a square (four segments) and a triangle (three at depth 0, each
// of them three at the next).
constexpr const char* kCollectionText =
    "lsys 1\n"
    "depth: 0\n"
    "name: square\n"
    "axiom: F+F+F+F\n"
    "angle: 90\n"
    "name: triangle\n"
    "axiom: F+F+F\n"
    "angle: 120\n"
    "F -> F-F+F\n";

// The number of F in the word after depth rewritings, by plain string rewriting: the segments
// of a system whose only drawing symbol is F.
std::size_t PlainSegments(std::string word, const std::map<char, std::string>& rules, int depth) {
    for (int i = 0; i < depth; ++i) {
        std::string next;
        for (char c : word) {
            const auto rule = rules.find(c);
            next += rule == rules.end() ? std::string(1, c) : rule->second;
        }
        word = std::move(next);
    }
    return static_cast<std::size_t>(std::count(word.begin(), word.end(), 'F'));
}

std::string Grouped(std::size_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), " ");
    }
    return digits;
}

int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++dark;
            }
        }
    }
    return dark;
}

class TextDocumentTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        SetClientSize(kClientWidth, kClientHeight);
    }
    CTextPane* Pane() const { return View()->TextPane(); }
    CTextEditor* Editor() const { return Pane()->Editor(); }
    std::string StateText() const { return Frame()->GetStatusBar().GetStateText(); }
    std::string MessageText() const { return Frame()->GetStatusBar().GetPaneText(0); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(Window());
        QTest::keyClick(Window()->windowHandle(), key, modifiers);
    }
    // The picture's key on the picture itself, which has the focus for it.
    void PressOnPicture(Qt::Key key) {
        ViewWidget()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(ViewWidget(), key);
    }
    // Replaces the editor's text by typing, key by key.
    void TypeText(const QString& text) {
        Editor()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Editor(), Qt::Key_Delete);
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            QTest::keyClicks(Editor(), line);
            QTest::keyClick(Editor(), Qt::Key_Return);
        }
    }
    void Open(const std::string& name, const std::string& text) {
        WriteFile(name, text);
        ASSERT_NE(m_app->OpenDocumentFile(WorkPath(name)), nullptr);
        ASSERT_TRUE(Doc()->IsTextDocument());
        // The pane beside the picture took its room from the picture.
        SetClientSize(kClientWidth, kClientHeight);
    }
    // Until the read of the text as typed has been applied (typing reads it off the GUI
    // thread).
    void WaitForTheRead() {
        CTextReadJob& reads = View()->TextReads();
        if (reads.IsBusy()) {
            QSignalSpy idle(&reads, &CTextReadJob::idle);
            ASSERT_TRUE(idle.wait(30'000));
        }
    }
    QImage Settled() {
        WaitForTheRead();
        QApplication::processEvents();
        return SettledImage(*View());
    }
    void AnswerSaveAs(const std::string& path, QString* message = nullptr) {
        WhenModal([path, message](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (message) {
                zorvik::test::AnswerMessageBox(message);
            }
            zorvik::test::TypeFileName(dialog, path);
        });
        Action(ID_FILE_SAVE_AS)->trigger();
    }
};

// A new text document, the whole text typed in: the plant is drawn, its segments counted as a
// plain rewriting counts them, and the text's own depth in the state pane.
TEST_F(TextDocumentTest, ASystemTypedIntoThePaneIsDrawn) {
    Press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Doc()->IsTextDocument());
    ASSERT_TRUE(Pane()->isVisible());
    TypeText(QString::fromUtf8(kPlantText).trimmed());
    const QImage image = Settled();
    EXPECT_FALSE(Doc()->Text()->Error()) << Doc()->Text()->Error()->message;
    EXPECT_EQ(Doc()->ChosenSystem()->name, "plant");
    const std::size_t segments = PlainSegments("X", {{'X', "F[+X]F[-X]+X"}, {'F', "FF"}}, 7);
    EXPECT_NE(StateText().find("Глубина 7, отрезков: " + Grouped(segments) + ", ходов: 0"),
              std::string::npos)
        << StateText();
    EXPECT_GT(DarkPixels(image), kClientHeight) << "the plant stands across the window";
    EXPECT_TRUE(Doc()->IsModified());
}

// An error typed into the text: its message under the text and in the status bar, its line
// marked, and the picture the one before; mended, the picture follows again.
// A document too large for the memory: the reader's allocations of 4 MiB and more fail (the
// bytes of the file are 2 MB, its line of code points 8 MB), as in an address space that has
// run out. A message box says so and the open document stays as it was.
TEST_F(TextDocumentTest, ADocumentTooLargeForTheMemoryIsAMessageAndTheOpenOneStays) {
    if (!zorvik::test::FailingAllocations::kAvailable) {
        GTEST_SKIP() << "allocations are not made to fail under ThreadSanitizer";
    }
    Open("plant.lsys", kPlantText);
    const std::string before = Doc()->Text()->TypedText();
    WriteFile("brackets.lsys",
              "lsys 1\nangle: 90\ndepth: 1\naxiom: " + std::string(2'000'000, '[') + "\n");
    QString message;
    zorvik::test::AnswerMessageBox(&message);
    {
        const auto failing = zorvik::test::FailingAllocations::OfAtLeast(std::size_t{4} << 20);
        EXPECT_EQ(m_app->OpenDocumentFile(WorkPath("brackets.lsys")), nullptr);
        EXPECT_TRUE(failing.Failed());
    }
    EXPECT_EQ(message.toStdString(),
              "не хватает памяти, чтобы прочитать «" + WorkPath("brackets.lsys") + "»");
    EXPECT_EQ(Frame()->GetWindowText(), "plant.lsys - Zorvik");
    ASSERT_TRUE(Doc()->IsTextDocument());
    EXPECT_EQ(Doc()->Text()->TypedText(), before);
    EXPECT_EQ(Editor()->toPlainText().toStdString(), before);
}

TEST_F(TextDocumentTest, TheErrorMarkCountsCharactersOutsideTheBasicPlaneOnce) {
    // The error's column counts code points; the editor counts UTF-16 units, two per emoji.
    Open("emoji.lsys", "lsys 1\nangle: 90\ndepth: 2\naxiom: F\n");
    QTextCursor cursor(Editor()->document()->findBlockByNumber(4));
    Editor()->setTextCursor(cursor);
    Editor()->setFocus(Qt::OtherFocusReason);
    // QTest types Latin-1 only; an emoji comes as the keyboard sends it, one key with its text.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUtf8("\U0001F600"));
        QApplication::sendEvent(Editor(), &press);
    }
    QTest::keyClicks(Editor(), QStringLiteral(" -> F"));
    WaitForTheRead();
    ASSERT_TRUE(Doc()->Text()->Error());
    ASSERT_EQ(Doc()->Text()->Error()->column, 2);
    ASSERT_EQ(Editor()->extraSelections().size(), 1);
    const QTextCursor mark = Editor()->extraSelections().front().cursor;
    EXPECT_EQ(mark.selectionStart() - mark.block().position(), 2);
    EXPECT_EQ(mark.selectedText(), QString::fromUtf8("\U0001F600 -> F"));
}

TEST_F(TextDocumentTest, AnErrorIsMarkedAtItsLineAndThePictureStays) {
    Open("plant.lsys", kPlantText);
    const QImage before = Settled();
    ASSERT_GT(DarkPixels(before), 0);
    // Line 4 becomes "angle: 20,5": a decimal comma.
    QTextCursor cursor(Editor()->document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    Editor()->setTextCursor(cursor);
    Editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(Editor(), QStringLiteral(",5"));
    const QImage during = Settled();
    ASSERT_TRUE(Doc()->Text()->Error());
    EXPECT_EQ(Doc()->Text()->Error()->line, 4);
    EXPECT_EQ(Editor()->MarkedLine(), 4);
    EXPECT_EQ(Editor()->extraSelections().size(), 1);
    EXPECT_TRUE(Pane()->Message()->isVisible());
    EXPECT_TRUE(Pane()->Message()->text().contains(QStringLiteral("строка 4")))
        << Pane()->Message()->text().toStdString();
    EXPECT_NE(MessageText().find("строка 4"), std::string::npos) << MessageText();
    EXPECT_EQ(during, before);
    // The picture's keys cannot edit a text with an error, and say so.
    PressOnPicture(Qt::Key_X);
    EXPECT_EQ(Doc()->ChosenSystem()->depth, 7);
    EXPECT_NE(MessageText().find("строке 4"), std::string::npos) << MessageText();

    Editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    const QImage after = Settled();
    EXPECT_FALSE(Doc()->Text()->Error());
    EXPECT_EQ(Editor()->MarkedLine(), 0);
    EXPECT_FALSE(Pane()->Message()->isVisible());
    EXPECT_EQ(MessageText().find("строка"), std::string::npos) << MessageText();
    EXPECT_EQ(Doc()->ChosenSystem()->angle, 2.0);
    EXPECT_NE(after, before);
}

// Typing and the picture's keys are one history: X edits the `depth:` line in the text, and
// undo goes back step by step to the text as opened, which is no change at all.
TEST_F(TextDocumentTest, UndoTakesTypingAndKeysBackToTheOpenedText) {
    Open("plant.lsys", kPlantText);
    const QImage opened = Settled();
    PressOnPicture(Qt::Key_Z);
    PressOnPicture(Qt::Key_Z);
    EXPECT_EQ(Doc()->ChosenSystem()->depth, 5);
    EXPECT_NE(Editor()->toPlainText().indexOf(QStringLiteral("depth: 5")), -1);
    // A comment typed at the end.
    QTextCursor cursor = Editor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    Editor()->setTextCursor(cursor);
    Editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(Editor(), QStringLiteral("# a note"));
    PressOnPicture(Qt::Key_Right);
    EXPECT_TRUE(Doc()->ChosenSystem()->view.has_value());
    EXPECT_TRUE(Doc()->IsModified());

    // The move, the typing, the two presses of Z.
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(View()->GetUndoStack().canUndo()) << step;
        Press(Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_FALSE(View()->GetUndoStack().canUndo());
    EXPECT_EQ(Pane()->Text(), kPlantText);
    EXPECT_EQ(Doc()->Text()->TypedText(), kPlantText);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Settled(), opened);

    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Doc()->ChosenSystem()->depth, 5);
    EXPECT_TRUE(Doc()->IsModified());
}

// The collection's systems in the list; a click on one draws it, and the keys act on it: X
// writes a `depth:` line into the triangle's lines only.
TEST_F(TextDocumentTest, TheCollectionsListSwitchesSystems) {
    Open("two.lsys", kCollectionText);
    QListWidget* list = Pane()->Systems();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("square"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("triangle"));
    Settled();
    EXPECT_NE(StateText().find("отрезков: 4,"), std::string::npos) << StateText();
    const QImage square = Settled();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Doc()->Text()->Chosen(), 1u);
    const QImage triangle = Settled();
    EXPECT_NE(StateText().find("отрезков: 3,"), std::string::npos) << StateText();
    EXPECT_NE(triangle, square);

    PressOnPicture(Qt::Key_X);
    const zorvik::document::LsysDocument& reading = Doc()->Text()->Reading();
    EXPECT_EQ(reading.Systems()[0].depth, 0);
    EXPECT_EQ(reading.Systems()[1].depth, 1);
    EXPECT_NE(Settled(), triangle);
    EXPECT_NE(StateText().find("Глубина 1, отрезков: 9,"), std::string::npos) << StateText();
}

// Save As writes what the name asks for: the text as .lsys, byte for byte, reopening the same;
// a system of another grammar than F/X/Y is refused as .frc and .png, and nothing is written.
// The window runs under the session's locale, where a Russian or German one once read the
// `.l` step factor `@.6` as 0 and drew Tree1 as a single vertical line: opened under each, the
// tree is drawn as under C.
TEST_F(TextDocumentTest, ACollectionDrawsTheSameUnderADecimalCommaLocale) {
    const std::string tree = "Tree1 {\n  Angle 12\n  Axiom +++FX\n  X=@.6[-FX]+FX\n}\n";
    Open("tree.l", tree);
    const QImage reference = Settled();
    ASSERT_GT(DarkPixels(reference), kClientHeight) << "the tree spreads across the window";
    UnderEachCommaDecimalLocale(WorkPath("locales"), [&](const CommaDecimalLocale& locale) {
        ASSERT_TRUE(locale.Active())
            << locale.Name() << ", localedef's status " << locale.LocaledefStatus();
        Open(locale.Name() + ".l", tree);
        const QImage drawn = Settled();
        EXPECT_EQ(DarkPixels(drawn), DarkPixels(reference)) << locale.Name();
        EXPECT_TRUE(drawn == reference) << locale.Name();
    });
}

// The public collections beside the project (read where they are, never copied), opened in
// the window under C and under each decimal-comma locale: every entry chosen in the list is
// drawn, at the depth the `.l` reader gives, and exported as SVG, pixel for pixel and byte for
// byte as under C. A small window (as small as the pane lets it be) keeps the draws quick.
TEST_F(TextDocumentTest, ThePublicCollectionsDrawAndExportTheSameUnderADecimalCommaLocale) {
    constexpr int kWidth = 200;
    constexpr int kHeight = 180;
    const std::filesystem::path folder =
        (std::filesystem::path(ZORVIK_SOURCE_DIR) / ".." / "shared" / "data" / "lsystems")
            .lexically_normal();
    std::vector<std::string> paths;
    for (const char* name : {"fractint.l", "penrose.l"}) {
        if (std::filesystem::exists(folder / name)) {
            paths.push_back((folder / name).string());
        }
    }
    if (paths.empty()) {
        GTEST_SKIP() << "no public collections in " << folder.string()
                     << " (they are read from there only)";
    }
    struct Entry {
        std::string name;
        QImage picture;
        std::string svg;
    };
    // Every entry of the collection at path, as the window draws and exports it.
    const auto drawEach = [&](const std::string& path, std::vector<Entry>& entries) {
        // A new document first, so that the same path is read again under this locale.
        m_app->OnFileNew();
        ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
        ASSERT_TRUE(Doc()->IsTextDocument());
        SetClientSize(kWidth, kHeight);
        QListWidget* list = Pane()->Systems();
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            Entry entry{list->item(row)->text().toStdString(), Settled(), {}};
            SCOPED_TRACE(path + " " + entry.name);
            ASSERT_FALSE(View()->ScreenDraw().DrawError());
            std::string error;
            ASSERT_TRUE(View()->ExportImageToFile(WorkPath("entry.svg"), ImageFormat::Svg, kWidth,
                                                  kHeight, false, &error))
                << error;
            entry.svg = ReadBytes(WorkPath("entry.svg"));
            entries.push_back(std::move(entry));
        }
    };
    std::vector<std::vector<Entry>> reference(paths.size());
    for (std::size_t file = 0; file < paths.size(); ++file) {
        drawEach(paths[file], reference[file]);
        ASSERT_GT(reference[file].size(), 1u) << paths[file];
    }
    UnderEachCommaDecimalLocale(WorkPath("locales"), [&](const CommaDecimalLocale& locale) {
        ASSERT_TRUE(locale.Active())
            << locale.Name() << ", localedef's status " << locale.LocaledefStatus();
        for (std::size_t file = 0; file < paths.size(); ++file) {
            std::vector<Entry> drawn;
            drawEach(paths[file], drawn);
            ASSERT_EQ(drawn.size(), reference[file].size()) << locale.Name() << " " << paths[file];
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const Entry& expected = reference[file][i];
                SCOPED_TRACE(locale.Name() + " " + paths[file] + " " + expected.name);
                EXPECT_EQ(drawn[i].name, expected.name);
                EXPECT_TRUE(drawn[i].picture == expected.picture);
                EXPECT_TRUE(drawn[i].svg == expected.svg);
            }
        }
    });
}

TEST_F(TextDocumentTest, SaveAsWritesTheFormatOfTheNameAndReopensTheSame) {
    Open("plant.lsys", kPlantText);
    PressOnPicture(Qt::Key_X);
    const std::string text = Doc()->Text()->TypedText();
    AnswerSaveAs(WorkPath("copy.lsys"));
    EXPECT_EQ(ReadBytes(WorkPath("copy.lsys")), text);
    EXPECT_FALSE(Doc()->IsModified());
    CZorvikDoc reread;
    std::string error;
    ASSERT_TRUE(reread.OnOpenDocument(WorkPath("copy.lsys"), error)) << error;
    EXPECT_EQ(reread.Text()->TypedText(), text);
    EXPECT_EQ(reread.ChosenSystem()->depth, 8);

    for (const char* name : {"copy.frc", "copy.png", "copy.l"}) {
        QString message;
        AnswerSaveAs(WorkPath(name), &message);
        EXPECT_TRUE(message.contains(QString::fromUtf8(name))) << message.toStdString();
        EXPECT_FALSE(std::filesystem::exists(WorkPath(name))) << name;
    }
}

// A picture of the .frc grammar goes both ways: saved as .lsys it is text of dialect frc that
// opens as the same picture, and that text document saved as .frc writes the same record.
TEST_F(TextDocumentTest, APictureSavedAsTextAndBackIsTheSamePicture) {
    Picture().m_depth = 3;
    const CLSystem picture = Picture();
    AnswerSaveAs(WorkPath("snow.lsys"));
    ASSERT_TRUE(std::filesystem::exists(WorkPath("snow.lsys")));
    ASSERT_NE(m_app->OpenDocumentFile(WorkPath("snow.lsys")), nullptr);
    ASSERT_TRUE(Doc()->IsTextDocument());
    ASSERT_TRUE(Doc()->ShowsFrcPicture());
    EXPECT_TRUE(Picture().Fields() == picture.Fields());
    // The picture's keys work as on the .frc picture, and show in the text.
    PressOnPicture(Qt::Key_X);
    EXPECT_EQ(Picture().m_depth, 4);
    EXPECT_EQ(Doc()->ChosenSystem()->depth, 4);
    AnswerSaveAs(WorkPath("snow.frc"));
    CLSystem expected = picture;
    expected.m_depth = 4;
    EXPECT_EQ(ReadBytes(WorkPath("snow.frc")), FrcBytes(expected));
}

// The public collection of the .l kind, when the machine has it: every entry listed, each one
// chosen drawn without a fault.
TEST_F(TextDocumentTest, EveryEntryOfThePublicCollectionIsListedAndDraws) {
    // Beside the project, as the collections are kept (never copied into it).
    const std::string folder =
        (std::filesystem::path(ZORVIK_SOURCE_DIR) / ".." / "shared" / "data" / "lsystems")
            .lexically_normal()
            .string();
    const std::string path = folder + "/fractint.l";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is not on this machine";
    }
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    ASSERT_TRUE(Doc()->IsTextDocument());
    QListWidget* list = Pane()->Systems();
    const std::size_t count = Doc()->Text()->SystemCount();
    ASSERT_GT(count, 1u);
    ASSERT_EQ(list->count(), static_cast<int>(count));
    const QSize client = ViewWidget()->size();
    for (int row = 0; row < list->count(); ++row) {
        list->setCurrentRow(row);
        Settled();
        EXPECT_EQ(ViewWidget()->size(), client) << "the pane keeps its width";
        EXPECT_FALSE(View()->ScreenDraw().DrawError()) << list->item(row)->text().toStdString();
        EXPECT_NE(StateText().find("отрезков: "), std::string::npos)
            << list->item(row)->text().toStdString() << ": " << StateText();
    }
    // Saved, it is .lsys text under the collection's name with .lsys, never the .l file.
    const std::string original = ReadBytes(path);
    EXPECT_FALSE(Doc()->SavesInPlace());
    EXPECT_EQ(Doc()->ProposedSaveName(), folder + "/fractint.lsys");
    EXPECT_EQ(ReadBytes(path), original);
}

}  // namespace

namespace {

// A text whose system reads but does not compile (a depth past what a draw may go into):
// the window shows its fault and an empty picture, never the record's built-in picture, and an
// export refuses with the fault.
TEST_F(TextDocumentTest, ASystemThatDoesNotCompileShowsItsFaultAndNoPicture) {
    Open("bad.lsys", "lsys 1\naxiom: F+F\nangle: 60\ndepth: 1000000\nF -> F+F\n");
    const QImage image = Settled();
    EXPECT_TRUE(Pane()->Message()->isVisible());
    EXPECT_FALSE(Pane()->Message()->text().isEmpty());
    EXPECT_EQ(DarkPixels(image), 0);
    std::string error;
    EXPECT_FALSE(View()->ExportImageToFile(WorkPath("bad.png"), ImageFormat::Png, kClientWidth,
                                           kClientHeight, false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(WorkPath("bad.png")));
}

// The export of a text system draws what the window shows: a PNG of the window's size has the
// window's dark pixels inside its frame.
TEST_F(TextDocumentTest, TheExportDrawsTheTextSystemAsTheWindowShowsIt) {
    Open("plant.lsys", kPlantText);
    const QImage window = Settled().convertToFormat(QImage::Format_RGB32);
    std::string error;
    ASSERT_TRUE(View()->ExportImageToFile(WorkPath("plant.png"), ImageFormat::Png, kClientWidth,
                                          kClientHeight, false, &error))
        << error;
    const QImage png =
        QImage(QString::fromStdString(WorkPath("plant.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), window.size());
    EXPECT_GT(DarkPixels(png), 0);
    // Inside the export's one-pixel frame, the same pixels are dark.
    int differing = 0;
    for (int y = 1; y + 1 < png.height(); ++y) {
        for (int x = 1; x + 1 < png.width(); ++x) {
            differing += (qGray(png.pixel(x, y)) < 128) != (qGray(window.pixel(x, y)) < 128);
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

constexpr const char* kStochasticText =
    "lsys 1\n"
    "name: stochastic plant\n"
    "axiom: F\n"
    "angle: 25.7\n"
    "depth: 4\n"
    "F -> F[+F]F[-F]F : 0.33\n"
    "F -> F[+F]F : 0.33\n"
    "F -> F[-F]F : 0.34\n";

// "Другой случай" on the toolbar, clicked: the plant gets a `seed:` line of a new seed and
// another picture; undo takes it back. A system without random rules has no other case.
TEST_F(TextDocumentTest, ANewSeedIsWrittenIntoTheTextAndDrawsAnotherCase) {
    Open("deterministic.lsys", kPlantText);
    Frame()->UpdateCommandUI();
    EXPECT_FALSE(Action(ID_NEW_SEED)->isEnabled());
    Open("stochastic.lsys", kStochasticText);
    Frame()->UpdateCommandUI();
    ASSERT_TRUE(Action(ID_NEW_SEED)->isEnabled());
    const QImage first = Settled();
    auto* bar = Window()->findChild<QToolBar*>(QStringLiteral("toolbar"));
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(Action(ID_NEW_SEED));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    const std::uint32_t seed = Doc()->ChosenSystem()->seed;
    EXPECT_NE(seed, 1u);
    EXPECT_NE(Editor()->toPlainText().indexOf(QStringLiteral("seed: %1").arg(seed)), -1);
    EXPECT_NE(Settled(), first);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc()->Text()->TypedText(), kStochasticText);
    EXPECT_EQ(Settled(), first);
}

// A stochastic plant shown in its own view draws without counting its whole expansion: the
// state pane tells the count its probabilities give, "около". Fitted, it is measured: exact.
TEST_F(TextDocumentTest, AStochasticSystemInItsViewTellsItsExpectedCount) {
    std::string zoomed = std::string(kStochasticText) + "view: 0 0 40\n";
    zoomed.replace(zoomed.find("depth: 4"), 8, "depth: 12");
    Open("zoomed.lsys", zoomed);
    Settled();
    EXPECT_NE(StateText().find("Глубина 12, отрезков: около 5 777 940, ходов: 0"),
              std::string::npos)
        << StateText();
    Open("stochastic.lsys", kStochasticText);
    Settled();
    EXPECT_NE(StateText().find("Глубина 4, отрезков: "), std::string::npos) << StateText();
    EXPECT_EQ(StateText().find("около"), std::string::npos) << StateText();
}

// In the hand mode a drag moves the view under the pointer: the grabbed point stays under it,
// and the drag is one step written as the text's `view:` line.
TEST_F(TextDocumentTest, ADragMovesTheViewWithThePointer) {
    Open("plant.lsys", kPlantText);
    Settled();
    const DrawReport* report = View()->ScreenDraw().ShownReport();
    ASSERT_NE(report, nullptr);
    const zorvik::engine::ViewDefinition fitted = report->view;
    Action(ID_MODE_MOVE)->trigger();
    QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(ViewWidget(), QPoint(120, 110));
    QTest::mouseMove(ViewWidget(), QPoint(140, 90));
    QTest::mouseRelease(ViewWidget(), Qt::LeftButton, {}, QPoint(140, 90));
    ASSERT_TRUE(Doc()->ChosenSystem()->view.has_value());
    const zorvik::engine::ViewDefinition moved = *Doc()->ChosenSystem()->view;
    const double perPixel = fitted.width / kClientWidth;
    // The text holds the shortest decimals that read back: the same doubles.
    EXPECT_NEAR(moved.centreX, fitted.centreX - 40 * perPixel, 1e-9 * fitted.width);
    EXPECT_NEAR(moved.centreY, fitted.centreY - 10 * perPixel, 1e-9 * fitted.width);
    EXPECT_EQ(moved.width, fitted.width);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Doc()->ChosenSystem()->view.has_value());
    EXPECT_FALSE(View()->GetUndoStack().canUndo());
}

// Ctrl with an arrow moves a text system as it moves a .frc picture: by a tenth of the window,
// the view's centre the other way; Ctrl with plus zooms about the centre by the wheel's factor.
TEST_F(TextDocumentTest, CtrlWithAnArrowOrPlusMovesAndZoomsAsOnAPicture) {
    Open("plant.lsys", kPlantText);
    Settled();
    const DrawReport* report = View()->ScreenDraw().ShownReport();
    ASSERT_NE(report, nullptr);
    const zorvik::engine::ViewDefinition fitted = report->view;
    ViewWidget()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ViewWidget(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(Doc()->ChosenSystem()->view.has_value());
    const zorvik::engine::ViewDefinition moved = *Doc()->ChosenSystem()->view;
    const double perPixel = fitted.width / kClientWidth;
    EXPECT_NEAR(moved.centreX, fitted.centreX - (kClientWidth / 10) * perPixel,
                1e-9 * fitted.width);
    EXPECT_EQ(moved.centreY, fitted.centreY);
    EXPECT_EQ(moved.width, fitted.width);
    QTest::keyClick(ViewWidget(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(Doc()->ChosenSystem()->view->width, fitted.width / kZoomFactor,
                1e-9 * fitted.width);
    EXPECT_NEAR(Doc()->ChosenSystem()->view->centreX, moved.centreX, 1e-9 * fitted.width);
}

// A text document comes in every way a document does: a drop, the recent files.
TEST_F(TextDocumentTest, ATextDocumentOpensFromADropAndTheRecentFiles) {
    WriteFile("dropped.lsys", kPlantText);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(WorkPath("dropped.lsys")))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &drop);
    ASSERT_TRUE(Doc()->IsTextDocument());
    EXPECT_EQ(Frame()->GetWindowText(), "dropped.lsys - Zorvik");
    EXPECT_EQ(Pane()->Text(), kPlantText);

    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(Doc()->IsTextDocument());
    EXPECT_FALSE(Pane()->isVisible());
    Action(ID_FILE_MRU_FILE1)->trigger();
    ASSERT_TRUE(Doc()->IsTextDocument());
    EXPECT_TRUE(Pane()->isVisible());
    EXPECT_EQ(Doc()->GetPathName(), WorkPath("dropped.lsys"));
}

// Started with a collection on the command line, the window lists it from the first paint.
class TextCommandLineTest : public AppFixture {};

TEST_F(TextCommandLineTest, TheCommandLineOpensACollection) {
    WriteFile("two.lsys", kCollectionText);
    ASSERT_TRUE(Start({WorkPath("two.lsys")}));
    ASSERT_TRUE(Doc()->IsTextDocument());
    CTextPane* pane = View()->TextPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->Systems()->count(), 2);
    SettledImage(*View());
    EXPECT_NE(Frame()->GetStatusBar().GetStateText().find("отрезков: 4,"), std::string::npos)
        << Frame()->GetStatusBar().GetStateText();
}

}  // namespace

namespace {

// The pane closed by its own button comes back from the view menu, whose entry is ticked while
// the pane shows and is off for a picture.
TEST_F(TextDocumentTest, ThePaneComesBackFromTheViewMenu) {
    Open("plant.lsys", kPlantText);
    Frame()->UpdateCommandUI();
    QAction* entry = Action(ID_VIEW_TEXT_PANE);
    ASSERT_TRUE(entry->isEnabled());
    EXPECT_TRUE(entry->isChecked());
    auto* close = Pane()->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(Pane()->isVisible());
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(Pane()->isVisible());
    EXPECT_TRUE(entry->isChecked());
    m_app->OnFileNew();
    Frame()->UpdateCommandUI();
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(Pane()->isVisible());
}

}  // namespace

namespace {

// Home writes the fitted view into the text; kept fitted, the picture is drawn fitted whatever
// the text's view says, and a new depth fits again.
TEST_F(TextDocumentTest, FitWritesTheViewAndKeptFittedEveryDrawFits) {
    Open("plant.lsys", kPlantText);
    Settled();
    const zorvik::engine::ViewDefinition fitted = View()->ScreenDraw().ShownReport()->view;
    PressOnPicture(Qt::Key_Right);
    ASSERT_TRUE(Doc()->ChosenSystem()->view.has_value());
    EXPECT_NE(Doc()->ChosenSystem()->view->centreX, fitted.centreX);
    PressOnPicture(Qt::Key_Home);
    ASSERT_TRUE(Doc()->ChosenSystem()->view.has_value());
    EXPECT_DOUBLE_EQ(Doc()->ChosenSystem()->view->centreX, fitted.centreX);
    EXPECT_DOUBLE_EQ(Doc()->ChosenSystem()->view->width, fitted.width);

    PressOnPicture(Qt::Key_Left);
    Action(ID_VIEW_KEEP_FIT)->trigger();
    Settled();
    EXPECT_DOUBLE_EQ(View()->ScreenDraw().ShownReport()->view.centreX, fitted.centreX);
    PressOnPicture(Qt::Key_Z);
    Settled();
    const zorvik::engine::ViewDefinition shallower = View()->ScreenDraw().ShownReport()->view;
    EXPECT_EQ(Doc()->ChosenSystem()->depth, 6);
    EXPECT_NE(shallower.width, fitted.width) << "fitted again at depth 6";
    EXPECT_NE(Doc()->ChosenSystem()->view->centreX, shallower.centreX);
}

}  // namespace

namespace {

// A new text document's Save proposes a text file, with the text filter chosen, so that a name
// typed without extension is saved as text too.
TEST_F(TextDocumentTest, SavingANewTextDocumentProposesText) {
    Press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Doc()->IsTextDocument());
    QString proposed;
    QString filter;
    WhenModal([&proposed, &filter, this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->selectedFiles().value(0);
        filter = dialog->selectedNameFilter();
        zorvik::test::TypeFileName(dialog, WorkPath("mine"));
    });
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("Untitled.lsys"))) << proposed.toStdString();
    EXPECT_EQ(filter, QStringLiteral("Тексты L-систем (*.lsys)"));
    EXPECT_EQ(ReadBytes(WorkPath("mine.lsys")), Doc()->Text()->TypedText());
    EXPECT_FALSE(Doc()->IsModified());
}

}  // namespace

namespace {

// The window's undo and redo keys work from the editor too (its own undo is off), and the
// keys that move in a text move in it instead of reaching the picture's commands.
TEST_F(TextDocumentTest, TheHistoryKeysWorkInTheEditorAndTheTextKeysStayThere) {
    Open("plant.lsys", kPlantText);
    QTextCursor cursor = Editor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    Editor()->setTextCursor(cursor);
    Editor()->setFocus(Qt::OtherFocusReason);
    QApplication::setActiveWindow(Window());
    QTest::keyClicks(Editor(), QStringLiteral("#x"));
    ASSERT_EQ(Doc()->Text()->TypedText(), std::string(kPlantText) + "#x");
    QTest::keyClick(Editor(), Qt::Key_Home);
    EXPECT_EQ(Editor()->textCursor().positionInBlock(), 0);
    EXPECT_FALSE(Doc()->ChosenSystem()->view.has_value()) << "Home moved in the text, no fit";
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc()->Text()->TypedText(), kPlantText);
    EXPECT_EQ(Pane()->Text(), kPlantText);
    QTest::keyClick(Editor(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Doc()->Text()->TypedText(), std::string(kPlantText) + "#x");
}

}  // namespace

namespace {

// A context-sensitive word that would pass the engine's bound is refused by the draw: the
// fault shows in the pane and the status bar and the picture before stays; one step less deep,
// the system draws again and the fault goes.
TEST_F(TextDocumentTest, AWordPastTheBoundIsAFaultOfTheDrawAndThePictureStays) {
    Open("context.lsys", "lsys 1\naxiom: F\nangle: 90\ndepth: 3\nF -> FF\nX < Y -> Z\n");
    const QImage before = Settled();
    ASSERT_GT(DarkPixels(before), 0);
    ASSERT_FALSE(View()->ScreenDraw().DrawError());
    // 2^40 symbols: "depth: 3" typed over as "depth: 40".
    QTextCursor cursor(Editor()->document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    Editor()->setTextCursor(cursor);
    Editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClicks(Editor(), QStringLiteral("40"));
    WaitForTheRead();
    EXPECT_EQ(Doc()->ChosenSystem()->depth, 40);
    const QImage during = Settled();
    ASSERT_TRUE(View()->ScreenDraw().DrawError());
    EXPECT_TRUE(Pane()->Message()->isVisible());
    EXPECT_FALSE(Pane()->Message()->text().isEmpty());
    EXPECT_EQ(during, before);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc()->ChosenSystem()->depth, 3);
    Settled();
    EXPECT_FALSE(View()->ScreenDraw().DrawError()) << View()->ScreenDraw().DrawError()->message;
    EXPECT_FALSE(Pane()->Message()->isVisible());
}

}  // namespace

namespace {

// A file whose lines end with CR LF keeps them through typing and the keys' edits.
TEST_F(TextDocumentTest, LinesEndingWithCrLfKeepTheirEnds) {
    std::string crlf = kPlantText;
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) {
        crlf.insert(at, "\r");
    }
    Open("windows.lsys", crlf);
    EXPECT_EQ(Pane()->Text(), crlf);
    EXPECT_EQ(Editor()->toPlainText().count(QLatin1Char('\r')), 0) << "the editor shows lines";
    PressOnPicture(Qt::Key_X);
    QTextCursor cursor = Editor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    Editor()->setTextCursor(cursor);
    Editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(Editor(), QStringLiteral("# note"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    const std::string& typed = Doc()->Text()->TypedText();
    EXPECT_NE(typed.find("depth: 8\r\n"), std::string::npos);
    EXPECT_NE(typed.find("# note\r\n"), std::string::npos);
    std::size_t lone = 0;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        lone += typed[i] == '\n' && (i == 0 || typed[i - 1] != '\r');
    }
    EXPECT_EQ(lone, 0u) << typed;
}

}  // namespace

namespace {

// A system of the collection that does not compile, chosen, shows its fault and no picture,
// not the picture of the system chosen before; the other one chosen again draws again.
TEST_F(TextDocumentTest, ChoosingASystemThatDoesNotCompileShowsNoOtherPicture) {
    Open("mixed.lsys",
         "lsys 1\nname: square\naxiom: F+F+F+F\nangle: 90\ndepth: 0\n"
         "name: too deep\naxiom: F\nangle: 90\ndepth: 1000000\nF -> F+F\n");
    const QImage square = Settled();
    ASSERT_GT(DarkPixels(square), 0);
    QListWidget* list = Pane()->Systems();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(DarkPixels(Settled()), 0);
    EXPECT_TRUE(Pane()->Message()->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(Settled(), square);
    EXPECT_FALSE(Pane()->Message()->isVisible());
}

}  // namespace
