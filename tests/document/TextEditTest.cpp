// The edits the history keeps: made between two texts, applied and taken back byte for byte,
// and two in a row made one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "zorvik/document/TextEdit.h"

namespace {

using zorvik::document::ApplyEdit;
using zorvik::document::ComposeEdits;
using zorvik::document::EditBetween;
using zorvik::document::RevertEdit;
using zorvik::document::TextEdit;

TEST(TextEditTest, AnEditMadeBetweenTwoTextsGoesForwardAndBackExactly) {
    const struct {
        const char* before;
        const char* after;
        std::size_t changedBytes;
    } cases[] = {
        {"", "", 0},
        {"", "F+F", 3},
        {"axiom: F\n", "axiom: FF\n", 1},               // inserted where a byte repeats
        {"axiom: F\r\nF -> F\r\n", "axiom: F\r\n", 8},  // a CR LF line cut out
        {"name: ж\n", "name: жё\n", 2},                 // a two-byte character
        {"angle: 90\n", "angle: 60\n", 2},              // replaced
        {"abc", "", 3},
    };
    for (const auto& each : cases) {
        const TextEdit edit = EditBetween(each.before, each.after);
        EXPECT_EQ(edit.Bytes(), each.changedBytes) << each.before << " -> " << each.after;
        std::string text = each.before;
        ASSERT_TRUE(ApplyEdit(text, edit));
        EXPECT_EQ(text, each.after);
        ASSERT_TRUE(RevertEdit(text, edit));
        EXPECT_EQ(text, each.before);
    }
    // On a text that does not hold the edit's bytes, nothing changes.
    std::string other = "angle: 45\n";
    EXPECT_FALSE(RevertEdit(other, EditBetween("angle: 90\n", "angle: 60\n")));
    EXPECT_EQ(other, "angle: 45\n");
}

// A chain of random edits, each made one with the edit before it where they touch: the edit
// made goes from the first text to the last, and back.
TEST(TextEditTest, EditsThatTouchComposeIntoOneAndOthersStayApart) {
    std::mt19937 random(7);
    int composed = 0;
    int apart = 0;
    for (int chain = 0; chain < 200; ++chain) {
        std::string first = "lsys 1\r\naxiom: F+F\nж -> FF\n";
        std::string text = first;
        std::optional<TextEdit> all;
        for (int step = 0; step < 5; ++step) {
            const std::size_t at = random() % (text.size() + 1);
            const std::size_t cut = std::min<std::size_t>(random() % 3, text.size() - at);
            const std::string put = std::string("ab\n\r+"[random() % 5], random() % 3);
            std::string next = text;
            next.replace(at, cut, put);
            const TextEdit edit = EditBetween(text, next);
            std::optional<TextEdit> both = all ? ComposeEdits(*all, edit) : edit;
            if (!both) {
                ++apart;
                break;
            }
            all = std::move(both);
            text = std::move(next);
            ++composed;
        }
        std::string replayed = first;
        ASSERT_TRUE(ApplyEdit(replayed, *all));
        EXPECT_EQ(replayed, text);
        ASSERT_TRUE(RevertEdit(replayed, *all));
        EXPECT_EQ(replayed, first);
    }
    EXPECT_GT(composed, 400);
    EXPECT_GT(apart, 20);
}

}  // namespace
