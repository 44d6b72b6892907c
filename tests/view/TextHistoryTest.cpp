// Steps of the history: which edits one undo takes back together, with one command class for
// every document.
#include <gtest/gtest.h>

#include "zorvik/view/CHistory.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

namespace {

// One edit of the editor: at position, the characters added (none for Backspace), and whether
// it ends a run (start and end -1, as the view passes them).
struct Edit {
    int start;
    int end;
    const char* text;  // the text after it
};

// A text document's state: its text and the system shown.
CZorvikDoc::State Text(const std::string& text, std::size_t chosen) {
    CZorvikDoc::State state;
    state.text = text;
    state.chosen = chosen;
    return state;
}

// A .frc document's state: the record at this depth.
CZorvikDoc::State Record(std::int32_t depth) {
    CZorvikDoc::State state;
    state.fields = BuiltInPicture();
    state.fields.m_depth = depth;
    return state;
}

class TextHistoryTest : public ::testing::Test {
protected:
    // Pushes typing edits from the text first and returns how many steps the history holds.
    int StepsOf(std::initializer_list<Edit> edits, const char* first = "") {
        CHistory stack;
        CZorvikDoc::State before = Text(first, 0);
        for (const Edit& edit : edits) {
            const CZorvikDoc::State after = Text(edit.text, 0);
            stack.push(new PictureCommand(m_view, PictureCommand::kTypingId, 0, before, after,
                                          edit.start, edit.end));
            before = after;
        }
        return stack.count();
    }
    CZorvikView m_view;  // no document: undo and redo show nothing
};

TEST_F(TextHistoryTest, TypingThatGoesOnIsOneStepAndALineEndOrAJumpStartsAnother) {
    EXPECT_EQ(StepsOf({{0, 1, "F"}, {1, 2, "F+"}, {2, 3, "F+F"}}), 1);
    // Backspace from the end of the run erases within it.
    EXPECT_EQ(StepsOf({{0, 1, "F"}, {1, 2, "F+"}, {1, 1, "F"}}), 1);
    // Erased back to where it began, the run leaves no step.
    EXPECT_EQ(StepsOf({{0, 1, "F"}, {0, 0, ""}}), 0);
    // A line end, and what follows it.
    EXPECT_EQ(StepsOf({{0, 1, "F"}, {-1, -1, "F\n"}, {2, 3, "F\nG"}}), 3);
    // The cursor taken elsewhere.
    EXPECT_EQ(StepsOf({{0, 1, "F"}, {1, 2, "FF"}, {0, 1, "GFF"}}), 2);
    // A line end never joins an edit that ended at the very start.
    EXPECT_EQ(StepsOf({{0, 0, "X"}, {-1, -1, "\nX"}}, "FX"), 2);
}

TEST_F(TextHistoryTest, KeysOfOneKindInARowAreOneStepOnOneSystem) {
    CHistory stack;
    const int depth = static_cast<int>(PictureChange::DepthKeys);
    stack.push(new PictureCommand(m_view, depth, 0, Text("depth: 1", 0), Text("depth: 2", 0)));
    stack.push(new PictureCommand(m_view, depth, 0, Text("depth: 2", 0), Text("depth: 3", 0)));
    EXPECT_EQ(stack.count(), 1);
    // On another system of the collection: a step of its own.
    stack.push(new PictureCommand(m_view, depth, 0, Text("depth: 3", 1), Text("depth: 4", 1)));
    EXPECT_EQ(stack.count(), 2);
    // A key of another kind is a step of its own.
    const int move = static_cast<int>(PictureChange::MoveKeys);
    stack.push(new PictureCommand(m_view, move, 0, Text("depth: 4", 1), Text("depth: 4\n", 1)));
    EXPECT_EQ(stack.count(), 3);
    // Back where the run began: the step goes away.
    CHistory back;
    back.push(new PictureCommand(m_view, depth, 0, Text("depth: 1", 0), Text("depth: 2", 0)));
    back.push(new PictureCommand(m_view, depth, 0, Text("depth: 2", 0), Text("depth: 1", 0)));
    EXPECT_EQ(back.count(), 0);
}

// The record's steps merge by the same rules: keys of one kind, a drag within its gesture, and
// a run that comes back to where it began leaves nothing.
TEST_F(TextHistoryTest, TheRecordsStepsMergeByTheSameRules) {
    CHistory stack;
    const int depth = static_cast<int>(PictureChange::DepthKeys);
    const int drag = static_cast<int>(PictureChange::Drag);
    stack.push(new PictureCommand(m_view, depth, 0, Record(4), Record(5)));
    stack.push(new PictureCommand(m_view, depth, 0, Record(5), Record(6)));
    EXPECT_EQ(stack.count(), 1);
    stack.push(new PictureCommand(m_view, drag, 1, Record(6), Record(7)));
    stack.push(new PictureCommand(m_view, drag, 2, Record(7), Record(8)));
    EXPECT_EQ(stack.count(), 3) << "two drags are two steps";
    stack.push(new PictureCommand(m_view, depth, 0, Record(8), Record(9)));
    stack.push(new PictureCommand(m_view, depth, 0, Record(9), Record(8)));
    EXPECT_EQ(stack.count(), 3);
}

// A step keeps what it changed, not the document: typing into a line of ten megabytes, a
// character and a line end in turn as the window records them, holds a few bytes a step.
TEST_F(TextHistoryTest, AStepOfALargeTextKeepsItsChangeNotTheText) {
    CHistory stack;
    std::string text = "lsys 1\naxiom: " + std::string(10'000'000, 'F') + "\n";
    std::size_t at = 20;
    std::size_t bytes = 0;
    for (int i = 0; i < 75; ++i) {
        CZorvikDoc::State before = Text(text, 0);
        const bool lineEnd = i % 2 == 1;
        text.insert(at, lineEnd ? "\n" : "a");
        ++at;
        auto* step = new PictureCommand(m_view, PictureCommand::kTypingId, 0, std::move(before),
                                        Text(text, 0), lineEnd ? -1 : 0, lineEnd ? -1 : 1);
        bytes += step->Bytes();
        stack.push(step);
    }
    EXPECT_EQ(stack.count(), 75);
    EXPECT_LT(bytes, std::size_t{1} << 20);
    EXPECT_EQ(stack.Bytes(), bytes);
}

// Past its bound in steps or in bytes the history drops its oldest steps, never the newest;
// a saved step dropped cannot be reached again, so the document stays modified.
TEST_F(TextHistoryTest, TheOldestStepsGoPastTheBoundAndTheSavedOneWithThem) {
    const std::size_t step = sizeof(PictureCommand) + 1000;  // a step that puts 1000 bytes
    const struct {
        std::size_t maxSteps;
        std::size_t maxBytes;
        int kept;
    } cases[] = {{5, std::size_t{1} << 30, 5}, {100, 3 * step, 3}, {100, step / 2, 1}};
    for (const auto& each : cases) {
        CHistory history(each.maxSteps, each.maxBytes);
        history.setClean();
        std::string text;
        for (int i = 0; i < 10; ++i) {
            CZorvikDoc::State before = Text(text, 0);
            text += std::string(1000, static_cast<char>('a' + i));
            history.push(new PictureCommand(m_view, static_cast<int>(PictureChange::Single), 0,
                                            std::move(before), Text(text, 0)));
        }
        EXPECT_EQ(history.count(), each.kept) << each.maxSteps << " " << each.maxBytes;
        EXPECT_LE(history.Bytes(), std::max(each.maxBytes, step));
        while (history.canUndo()) {
            history.undo();
        }
        EXPECT_EQ(history.index(), 0);
        EXPECT_FALSE(history.isClean()) << "the saved state was dropped";
        history.setClean();
        EXPECT_TRUE(history.isClean());
    }
}

}  // namespace
