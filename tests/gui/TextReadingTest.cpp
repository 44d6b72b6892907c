// Typing into a text document: the key is echoed at once and the text is read off the GUI
// thread, the newest read alone applied; and an edit that leaves the chosen system as compiled
// (a comment, another system of the file) neither compiles it again nor restarts its draw.
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "AppFixture.h"
#include "ViewSignals.h"
#include "zorvik/view/CTextEditor.h"
#include "zorvik/view/CTextPane.h"
#include "zorvik/view/CTextReadJob.h"

namespace {

// Two systems; the first is shown.
constexpr const char* kText =
    "lsys 1\n"
    "name: plant\n"
    "axiom: X\n"
    "angle: 20\n"
    "depth: 6\n"
    "X -> F[+X]F[-X]+X\n"
    "F -> FF\n"
    "name: square\n"
    "axiom: F+F+F+F\n"
    "angle: 90\n"
    "depth: 1\n";

class TextReadingTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        WriteFile("two.lsys", kText);
        ASSERT_NE(m_app->OpenDocumentFile(WorkPath("two.lsys")), nullptr);
        ASSERT_TRUE(Doc()->IsTextDocument());
        SettledImage(*View());
    }
    CTextEditor* Editor() const { return View()->TextPane()->Editor(); }
    // Types at the end of a line (1-based).
    void TypeAtEndOf(int line, const QString& keys) {
        QTextCursor cursor(Editor()->document()->findBlockByNumber(line - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        Editor()->setTextCursor(cursor);
        Editor()->setFocus(Qt::OtherFocusReason);
        const QStringList lines = keys.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(Editor(), Qt::Key_Return);
            }
            QTest::keyClicks(Editor(), lines[i]);
        }
    }
    // Until the read of the text as typed has been applied.
    void WaitForTheRead() {
        CTextReadJob& reads = View()->TextReads();
        if (reads.IsBusy()) {
            QSignalSpy idle(&reads, &CTextReadJob::idle);
            ASSERT_TRUE(idle.wait(30'000));
        }
    }
};

// The edits that leave the plant as compiled do not draw it again; a change of its rules does.
TEST_F(TextReadingTest, AnEditThatLeavesTheShownSystemAsItWasDoesNotDrawItAgain) {
    const struct {
        int line;
        const char* keys;
        bool draws;
    } cases[] = {
        {6, " # the main rule", false},  // a comment after a rule
        {1, "\n# a note", false},        // a line above the system: its rules' lines move
        {10, "+F", false},               // the other system's axiom (one line lower now)
        {8, "F", true},                  // the plant's rule F -> FFF
    };
    for (const auto& each : cases) {
        QSignalSpy draws(&View()->ScreenDraw(), &CScreenDraw::drawStarted);
        TypeAtEndOf(each.line, QString::fromUtf8(each.keys));
        WaitForTheRead();
        EXPECT_FALSE(Doc()->Text()->Error()) << each.keys;
        EXPECT_EQ(Doc()->ChosenSystem()->name, "plant");
        EXPECT_NE(Doc()->Text()->TypedText().find(each.keys), std::string::npos);
        ViewWidget()->repaint();
        EXPECT_EQ(draws.count() > 0, each.draws) << each.keys;
        SettledImage(*View());
    }
    EXPECT_EQ(Doc()->Text()->Reading().Systems()[1].axiom, U"F+F+F+F+F");
    EXPECT_EQ(Doc()->ChosenSystem()->rules[1].successor, U"FFF");
}

// Three keys in a row: the first read runs, the next two wait in one place, and only the read
// of the text as it stands after the third is applied; the pane shows every key at once.
TEST_F(TextReadingTest, KeysInARowAreEchoedAndOnlyTheNewestReadIsApplied) {
    CTextReadJob& reads = View()->TextReads();
    QSignalSpy applied(&reads, &CTextReadJob::readApplied);
    QSignalSpy dropped(&reads, &CTextReadJob::readDropped);
    TypeAtEndOf(3, QStringLiteral("FFF"));
    EXPECT_TRUE(Editor()->toPlainText().contains(QStringLiteral("axiom: XFFF")));
    EXPECT_NE(Doc()->Text()->TypedText().find("axiom: XFFF\n"), std::string::npos);
    EXPECT_EQ(Doc()->ChosenSystem()->axiom, U"X") << "not read yet";
    ASSERT_TRUE(applied.wait(30'000));
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(dropped.count(), 1) << "the first read, of one F";
    EXPECT_FALSE(reads.IsBusy());
    EXPECT_EQ(Doc()->ChosenSystem()->axiom, U"XFFF");
}

// A fault typed is marked when its read lands; a picture key waits for the read, so the key
// line it writes keeps every character typed.
TEST_F(TextReadingTest, TheFaultFollowsTheReadAndAPictureKeyKeepsWhatWasTyped) {
    TypeAtEndOf(4, QStringLiteral(",5"));
    WaitForTheRead();
    ASSERT_TRUE(Doc()->Text()->Error());
    EXPECT_EQ(Editor()->MarkedLine(), 4);
    TypeAtEndOf(4, QString());
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    TypeAtEndOf(3, QStringLiteral("F"));
    ViewWidget()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ViewWidget(), Qt::Key_X);
    EXPECT_EQ(Doc()->ChosenSystem()->depth, 7);
    EXPECT_EQ(Doc()->ChosenSystem()->axiom, U"XF");
    EXPECT_NE(Doc()->Text()->TypedText().find("axiom: XF\nangle: 20\ndepth: 7\n"),
              std::string::npos)
        << Doc()->Text()->TypedText();
    EXPECT_EQ(Editor()->MarkedLine(), 0);
}

}  // namespace
