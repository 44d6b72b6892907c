// The text pane beside the picture as a user works in it: Esc stops a draw wherever the focus
// is, the list's own keys move in the list, a word whose brackets do not balance is warned of
// while it draws, a collection's bad entries are listed, and the picture keeps some width when
// the pane is widened and the window made small; a system's PDF is titled by its name.
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "AppFixture.h"
#include "FileBytes.h"
#include "zorvik/view/CScreenDraw.h"
#include "zorvik/view/CTextEditor.h"
#include "zorvik/view/CTextPane.h"
#include "zorvik/view/CTextReadJob.h"

namespace {

constexpr int kPatienceMs = 60000;

// Two systems that draw for hours: the turtle goes to and fro on one line, 3^24 segments.
constexpr const char* kTwoDeepSystems =
    "lsys 1\n"
    "name: long\n"
    "axiom: F\n"
    "angle: 180\n"
    "depth: 24\n"
    "F -> F+F+F\n"
    "name: longer\n"
    "axiom: F\n"
    "angle: 180\n"
    "depth: 25\n"
    "F -> F+F+F\n";

constexpr const char* kThreeSystems =
    "lsys 1\n"
    "depth: 1\n"
    "name: a\n"
    "axiom: F+F+F+F\n"
    "angle: 90\n"
    "name: b\n"
    "axiom: F+F+F\n"
    "angle: 120\n"
    "name: c\n"
    "axiom: F+F+F+F+F+F\n"
    "angle: 60\n";

class TextPaneKeysTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        SetClientSize(320, 240);
    }
    CTextPane* Pane() const { return View()->TextPane(); }
    std::string MessageText() const { return Frame()->GetStatusBar().GetPaneText(0); }
    void Open(const std::string& name, const std::string& text) {
        WriteFile(name, text);
        ASSERT_NE(m_app->OpenDocumentFile(WorkPath(name)), nullptr);
        ASSERT_TRUE(Doc()->IsTextDocument());
        QApplication::setActiveWindow(Window());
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
};

// Esc in the text, in the list of systems and on the picture alike stops the draw under way.
TEST_F(TextPaneKeysTest, EscStopsTheDrawWhereverTheFocusIs) {
    Open("deep.lsys", kTwoDeepSystems);
    CScreenDraw& draws = View()->ScreenDraw();
    const std::vector<std::pair<const char*, QWidget*>> places = {
        {"text", Pane()->Editor()}, {"list", Pane()->Systems()}, {"picture", ViewWidget()}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto& [where, widget] = places[i];
        // Another system each time: a stopped picture is not drawn again until it changes.
        if (i > 0) {
            Pane()->Systems()->setCurrentRow(static_cast<int>(i % 2));
        }
        QApplication::processEvents();
        ASSERT_TRUE(draws.IsDrawing()) << where;
        QSignalSpy stopped(&draws, &CScreenDraw::drawStopped);
        widget->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(widget, Qt::Key_Escape);
        EXPECT_EQ(stopped.count(), 1) << where;
        EXPECT_FALSE(draws.IsDrawing()) << where;
        ASSERT_TRUE(WaitUntilIdle(*View(), kPatienceMs)) << where;
    }
}

// Home and End in the list go to its first and last entry; they do not fit the picture, which
// would write a `view:` line into the system and mark the file modified.
TEST_F(TextPaneKeysTest, HomeAndEndInTheListMoveInTheList) {
    Open("three.lsys", kThreeSystems);
    QListWidget* list = Pane()->Systems();
    ASSERT_TRUE(list->isVisible());
    list->setFocus(Qt::OtherFocusReason);
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Doc()->Text()->Chosen(), 0u);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(Doc()->Text()->Chosen(), 2u);
    EXPECT_EQ(Doc()->Text()->TypedText(), kThreeSystems);
    EXPECT_FALSE(Doc()->IsModified());
}

// Brackets that do not balance are drawn as they stand, with a warning under the text (not the
// error's place); balanced again, the warning goes.
TEST_F(TextPaneKeysTest, UnbalancedBracketsAreWarnedOfAndDrawn) {
    const std::string text =
        "lsys 1\nname: bush\naxiom: X\nangle: 25\ndepth: 3\nX -> F+[[X]-X-F[-FX]+X\nF -> FF\n";
    Open("bush.lsys", text);
    SettledImage(*View());
    EXPECT_FALSE(Doc()->Text()->Error());
    EXPECT_FALSE(Pane()->Message()->isVisible()) << "not an error";
    ASSERT_NE(Pane()->Warning(), nullptr);
    EXPECT_TRUE(Pane()->Warning()->isVisible());
    const QString warning = Pane()->Warning()->text();
    EXPECT_TRUE(warning.contains(QStringLiteral("1 «[» без «]»"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("строка 6"))) << warning.toStdString();
    EXPECT_EQ(Pane()->Editor()->MarkedLine(), 0);
    ASSERT_NE(View()->ScreenDraw().ShownPicture(), nullptr) << "the system is drawn";

    // The rule mended: "]" added at the end of line 6.
    QTextCursor cursor(Pane()->Editor()->document()->findBlockByNumber(5));
    cursor.movePosition(QTextCursor::EndOfBlock);
    Pane()->Editor()->setTextCursor(cursor);
    Pane()->Editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(Pane()->Editor(), QStringLiteral("]"));
    WaitForTheRead();
    EXPECT_FALSE(Pane()->Warning()->isVisible()) << Pane()->Warning()->text().toStdString();
}

// A collection with bad entries opens with the good ones; the status bar says how many were
// left out and names the first, the pane lists each on a line of its own.
TEST_F(TextPaneKeysTest, ACollectionsBadEntriesAreListedUnderTheText) {
    Open("some.l",
         "Bad {\n Angle 2\n Axiom F\n}\nGood {\n Angle 4\n Axiom F\n}\n"
         "Worse {\n Axiom F\n Angle 60\n}\n");
    ASSERT_EQ(Doc()->Text()->BadEntries().size(), 2u);
    EXPECT_EQ(Doc()->Text()->SystemCount(), 1u);
    const std::string status = MessageText();
    EXPECT_NE(status.find("2"), std::string::npos) << status;
    EXPECT_NE(status.find("«Bad»"), std::string::npos) << status;
    EXPECT_NE(status.find("строка 2"), std::string::npos) << status;
    const QStringList lines = Pane()->Warning()->text().split(QLatin1Char('\n'));
    ASSERT_TRUE(Pane()->Warning()->isVisible());
    ASSERT_EQ(lines.size(), 3) << Pane()->Warning()->text().toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("«Bad»")) && lines[1].contains("строка 2"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("«Worse»")) && lines[2].contains("строка 11"))
        << lines[2].toStdString();

    // Another document: its own status, no list.
    Open("good.lsys", kThreeSystems);
    EXPECT_FALSE(Pane()->Warning()->isVisible());
    EXPECT_EQ(MessageText().find("«Bad»"), std::string::npos) << MessageText();
}

// The pane widened as far as it goes and the window made small: the picture keeps a width of
// its own.
TEST_F(TextPaneKeysTest, ThePictureKeepsAWidthWhenThePaneIsWidened) {
    Open("three.lsys", kThreeSystems);
    Window()->resize(900, 500);
    QApplication::processEvents();
    Window()->resizeDocks({Pane()}, {800}, Qt::Horizontal);
    QApplication::processEvents();
    Window()->resize(300, 500);
    QApplication::processEvents();
    EXPECT_GE(ViewWidget()->width(), 160) << "window " << Window()->width();
    EXPECT_GE(Window()->width(), ViewWidget()->width() + Pane()->minimumSizeHint().width());
}

// The PDF of a collection's system is titled by the system's name, as zorvik-render titles it.
TEST_F(TextPaneKeysTest, APdfOfACollectionsSystemIsTitledByItsName) {
    Open("shapes.lsys", kThreeSystems);
    Pane()->Systems()->setCurrentRow(1);
    std::string error;
    ASSERT_TRUE(
        View()->ExportImageToFile(WorkPath("b.pdf"), ImageFormat::Pdf, 200, 150, true, &error))
        << error;
    const std::string pdf = ReadBytes(WorkPath("b.pdf"));
    const std::size_t at = pdf.find("/Title <");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = pdf.find('>', at);
    const QByteArray utf16 =
        QByteArray::fromHex(QByteArray::fromStdString(pdf.substr(at + 8, end - at - 8)));
    QString title;
    for (qsizetype i = 2; i + 1 < utf16.size(); i += 2) {  // after the byte-order mark
        title += QChar(static_cast<char16_t>((static_cast<unsigned char>(utf16[i]) << 8) |
                                             static_cast<unsigned char>(utf16[i + 1])));
    }
    EXPECT_EQ(title, QStringLiteral("b"));
}

}  // namespace
