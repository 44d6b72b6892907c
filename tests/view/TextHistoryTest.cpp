// Steps of a text document's history: which edits one undo takes back together.
#include <gtest/gtest.h>

#include <QUndoStack>

#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"
#include "zorvik/view/TextCommand.h"

namespace {

// One edit of the editor: at position, the characters added (none for Backspace), and whether
// it ends a run (start and end -1, as the view passes them).
struct Edit {
    int start;
    int end;
    const char* text;  // the text after it
};

class TextHistoryTest : public ::testing::Test {
protected:
    // Pushes typing edits from the text first and returns how many steps the history holds.
    int StepsOf(std::initializer_list<Edit> edits, const char* first = "") {
        QUndoStack stack;
        TextState before{first, 0};
        for (const Edit& edit : edits) {
            TextState after{edit.text, 0};
            stack.push(new TextCommand(m_view, TextCommand::kTypingId, 0, before, after, edit.start,
                                       edit.end));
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
    QUndoStack stack;
    const int depth = static_cast<int>(PictureChange::DepthKeys);
    stack.push(new TextCommand(m_view, depth, 0, {"depth: 1", 0}, {"depth: 2", 0}));
    stack.push(new TextCommand(m_view, depth, 0, {"depth: 2", 0}, {"depth: 3", 0}));
    EXPECT_EQ(stack.count(), 1);
    // On another system of the collection: a step of its own.
    stack.push(new TextCommand(m_view, depth, 0, {"depth: 3", 1}, {"depth: 4", 1}));
    EXPECT_EQ(stack.count(), 2);
    // A picture command of the same kind is no text command and never joins one.
    stack.push(new PictureCommand(m_view, PictureChange::DepthKeys, 0, {}, {}));
    EXPECT_EQ(stack.count(), 3);
    // Back where the run began: the step goes away.
    QUndoStack back;
    back.push(new TextCommand(m_view, depth, 0, {"depth: 1", 0}, {"depth: 2", 0}));
    back.push(new TextCommand(m_view, depth, 0, {"depth: 2", 0}, {"depth: 1", 0}));
    EXPECT_EQ(back.count(), 0);
}

}  // namespace
