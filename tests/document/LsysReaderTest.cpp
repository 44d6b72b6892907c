// The `.lsys` reader: what it reads into a system, and every fault it refuses, with its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorvik/core/Messages.h"
#include "zorvik/document/LsysDocument.h"

namespace {

using zorvik::document::LsysDocument;
using zorvik::document::LsysReadResult;
using zorvik::document::ReadLsysText;
using zorvik::engine::Dialect;
using zorvik::engine::RuleDefinition;
using zorvik::engine::SystemDefinition;

// For tests whose text should give one system. A void-returning ASSERT cannot be used in a
// function that returns a value, so the checks here are EXPECTs, and an empty result yields a
// default SystemDefinition instead of an index past the end.
SystemDefinition ReadOne(const std::string& text) {
    LsysReadResult result = ReadLsysText(text, "one.lsys");
    // The streamed part is evaluated just when the check fails, that is when error is set, so the
    // dereference never touches an empty one. The same form is used throughout the tests below.
    EXPECT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.systems.size(), 1u);
    return result.systems.empty() ? SystemDefinition{} : result.systems[0];
}

TEST(LsysReader, ReadsTheBooksWayOfWritingASystem) {
    // The text begins with a UTF-8 byte order mark and ends its lines in CRLF; the places asserted
    // below hold only if neither disturbs the count. The literal is cut after the bytes of the
    // minus sign because a hex escape takes as many hex digits as follow it, and would swallow the
    // F1F1 of the successor.
    const SystemDefinition system = ReadOne(
        "\xEF\xBB\xBF# figure 1.31a\r\n"
        "lsys 1\r\n"
        "name: Plant a\r\n"
        "n=30, \xCE\xB4=22.5\xC2\xB0\r\n"
        "#ignore: +-F\r\n"
        "\xCF\x89 : F1F1F1\r\n"
        "p1 : 0 < 0 > 0 \xE2\x86\x92 0   # a comment inside a rule line\r\n"
        "p2: 0<0>1 --> 1[\xE2\x88\x92"
        "F1F1]\r\n"
        "* < 1 > * -> \xCE\xB5\r\n"
        "+ -> -\r\n");
    EXPECT_EQ(system.name, "Plant a");
    EXPECT_EQ(system.dialect, Dialect::Abop);
    EXPECT_EQ(system.depth, 30);
    EXPECT_EQ(system.angle, 22.5);
    // Neither heading nor seed stands in the text, so this line and the next pin the defaults of
    // the abop dialect, which is itself a default here.
    EXPECT_EQ(system.heading, 90.0);
    EXPECT_EQ(system.seed, 1u);
    // A line starting with '#' is normally a comment, yet "#ignore:" has to be taken as a key.
    EXPECT_EQ(system.ignoreSymbols, U"+-F");
    EXPECT_EQ(system.axiom, U"F1F1F1");
    ASSERT_EQ(system.rules.size(), 4u);
    EXPECT_EQ(system.rules[0].leftContext, U'0');
    EXPECT_EQ(system.rules[0].rightContext, U'0');
    EXPECT_EQ(system.rules[0].successor, U"0");
    // The place of a rule is that of its strict predecessor, counted from 1, not of its label or
    // left context. In "p1 : 0 < 0 > 0" the label is at column 1, the left context at 6 and the
    // predecessor at 10.
    EXPECT_EQ(system.rules[0].line, 7);
    EXPECT_EQ(system.rules[0].column, 10);
    EXPECT_EQ(system.rules[1].successor, U"1[-F1F1]") << "the book's minus is '-'";
    EXPECT_FALSE(system.rules[2].leftContext) << "'*' is no context";
    EXPECT_FALSE(system.rules[2].rightContext);
    EXPECT_EQ(system.rules[2].successor, U"") << "epsilon erases";
    EXPECT_EQ(system.rules[3].predecessor, U'+') << "commands may have rules";
}

TEST(LsysReader, KeysBeforeTheFirstNameServeEverySystemThatLacksThem) {
    // Angle, depth and seed come before the first name, so they are shared. "Own depth" replaces
    // the depth 3 with its own 5 and still takes seed 7; "SHARED" takes all three. Giving depth
    // again inside a system is therefore no duplicate key, unlike two depths at the same level.
    LsysReadResult result = ReadLsysText(
        "lsys 1\n"
        "angle: 90\n"
        "depth: 3\n"
        "seed: 7\n"
        "name: Own depth\n"
        "depth: 5\n"
        "axiom: F\n"
        "F -> F+F\n"
        "name: SHARED\n"
        "axiom: F\n"
        "F->F:0.5\n"
        "F\xE2\x86\x92"
        "FF:.5\n",
        "two.lsys");
    ASSERT_FALSE(result.error) << result.error->message;
    ASSERT_EQ(result.systems.size(), 2u);
    EXPECT_EQ(result.systems[0].depth, 5);
    EXPECT_EQ(result.systems[1].depth, 3);
    EXPECT_EQ(result.systems[0].seed, 7u);
    EXPECT_EQ(result.systems[1].angle, 90.0);
    ASSERT_EQ(result.systems[1].rules.size(), 2u);
    // The second system's rules are written without spaces, and one probability without its
    // leading zero; the two halves add up to 1, as the reader demands.
    EXPECT_EQ(result.systems[1].rules[0].probability, 0.5);
    EXPECT_EQ(result.systems[1].rules[1].successor, U"FF");
    LsysDocument document;
    // Read returns the fault, if there is one, so a false value means success. It is fed the text
    // kept in the result, which must therefore be readable again.
    ASSERT_FALSE(document.Read(result.text, "two.lsys"));
    EXPECT_EQ(document.FindSystem("shared"), 1u) << "names compare without case";
    EXPECT_EQ(document.FindSystem("own DEPTH"), 0u);
    // The start of a name is not enough: "own" must not find "Own depth".
    EXPECT_FALSE(document.FindSystem("own"));
}

TEST(LsysReader, ALoneSystemIsNamedAfterItsFileAndTheDialectsSetTheirDefaults) {
    // The system has no name, so it gets the file's, without directory and extension. A negative
    // angle and a depth of 0 are both accepted; the lowest depth refused in the fault table is -1.
    LsysReadResult abop = ReadLsysText("lsys 1\naxiom: F\nangle: -60\nn: 0\n", "/x/koch.lsys");
    ASSERT_FALSE(abop.error) << abop.error->message;
    EXPECT_EQ(abop.systems[0].name, "koch");
    EXPECT_EQ(abop.systems[0].angle, -60.0);
    EXPECT_EQ(abop.systems[0].heading, 90.0);
    // Here ';' opens a comment, and depth and heading are left out so that the fractint defaults,
    // 4 and 0, show. The rules for x and X have one predecessor, and their successors are joined
    // in file order: "fx+" and "-y" give "fx+-y", the blank after '+' being dropped.
    LsysReadResult fractint = ReadLsysText(
        "lsys 1\ndialect: fractint\naxiom: fX ; comment\nangle: 8\nx -> fx+ \nX -> -y\n"
        "draw: q\nmove: (\n",
        "f.lsys");
    ASSERT_FALSE(fractint.error) << fractint.error->message;
    const SystemDefinition& system = fractint.systems[0];
    EXPECT_EQ(system.depth, 4);
    EXPECT_EQ(system.heading, 0.0);
    EXPECT_EQ(system.axiom, U"fX");
    ASSERT_EQ(system.rules.size(), 1u) << "the rules of x and X are one, joined";
    EXPECT_EQ(system.rules[0].successor, U"fx+-y");
    // In the abop dialect the same character starts a parametric module and is refused, as the
    // fault table shows with F(1).
    EXPECT_EQ(system.moveSymbols, U"(") << "'(' is a symbol in fractint";
}

// One refused text and the place and wording expected of its fault. The place is where the
// offending part begins, which need not be the start of the line.
struct FaultCase {
    const char* what;
    std::string text;
    int line;
    // Counted from 1 in characters, not bytes. In "n=5, δ=25,7°" the decimal comma is the tenth
    // character, though the two bytes of δ make it the eleventh byte.
    int column;
    const char* words;  // a part of the message
};

TEST(LsysReader, RefusesEveryFaultWithItsLineAndColumn) {
    const std::string head = "lsys 1\naxiom: F\nangle: 90\ndepth: 2\n";
    // The rows also fix which place is blamed. A missing key is reported at the system's name
    // line, or at 1, 1 when there is no name. Probabilities with a wrong sum are reported at the
    // symbol's first rule, but a plain rule that clashes with an earlier one at the later rule.
    // The number limits are tested one step past the end: 2147483648 is 2^31, too big for a signed
    // 32-bit depth, and 4294967296 is 2^32, too big for an unsigned seed.
    const FaultCase cases[] = {
        {"no header", "axiom: F\n", 1, 1, "lsys 1"},
        {"an empty file", "", 1, 1, "lsys 1"},
        {"a later version", "# c\nlsys 2\n", 2, 6, "version 2"},
        {"a version that is not a number", "lsys one\n", 1, 6, "version"},
        {"lsys 0", "lsys 0\n", 1, 6, "version"},
        {"#define", "lsys 1\n  #define X 3\n", 2, 3, "version 2"},
        {"a comma in a decimal", "lsys 1\naxiom: F\nn=5, \xCE\xB4=25,7\xC2\xB0\n", 3, 10, "'.'"},
        {"a parametric module", "lsys 1\naxiom: F(1)\nangle: 9\ndepth: 1\n", 2, 9, "version 2"},
        {"a parametric rule", head + "A(x) -> F\n", 5, 2, "->"},
        {"a negative depth", "lsys 1\naxiom: F\nangle: 9\ndepth: -1\n", 4, 8, "from 0"},
        {"a depth past 32 bits", "lsys 1\naxiom: F\nangle: 9\nn=2147483648\n", 4, 3, "from 0"},
        {"a seed past 32 bits", head + "seed: 4294967296\n", 5, 7, "seed"},
        {"a key given twice", head + "DEPTH = 3\n", 5, 1, "twice"},
        {"an unknown dialect", "lsys 1\ndialect: lindenmayer\n", 2, 10, "abop, fractint or frc"},
        {"a dialect after a rule", head + "F -> FF\ndialect: fractint\n", 6, 1, "before"},
        {"a missing axiom", "lsys 1\nname: A\nangle: 9\ndepth: 1\n", 2, 1, "axiom"},
        {"a missing angle", "lsys 1\naxiom: F\ndepth: 1\n", 1, 1, "angle"},
        {"a missing depth", "lsys 1\naxiom: F\nangle: 1\n", 1, 1, "depth"},
        {"a rule without an arrow", head + "F = FF\n", 5, 3, "->"},
        {"a rule without a predecessor", head + "-> FF\n", 5, 1, "predecessor"},
        {"a probability above 1", head + "F -> FF : 1.5\n", 5, 11, "probability"},
        {"a probability that is no number", head + "F -> FF : x\n", 5, 11, "probability"},
        {"probabilities that do not add up", head + "F -> F : 0.5\nF -> FF : 0.3\n", 5, 1, "0.8"},
        {"a mix of rules", head + "F -> F : 0.5\nF -> FF\n", 6, 1, "probability"},
        {"two plain rules", head + "F -> F\nF -> FF\n", 6, 1, "probability"},
        {"a probability with a context", head + "A < F -> F : 1\n", 5, 14, "context"},
        {"a command in draw:", head + "draw: G+\n", 5, 8, "command"},
        {"a symbol in draw: and move:", head + "draw: G\nmove: HG\n", 6, 8, "both"},
        {"a name twice", "lsys 1\nname: Koch\nname: KOCH\n", 3, 7, "taken"},
        {"a name too long", "lsys 1\nname: " + std::string(65, 'a') + "\n", 2, 7, "64"},
        {"a rule before the first name", "lsys 1\nF -> G\nname: A\naxiom: F\n", 2, 1, "no system"},
        {"a view of two numbers", head + "view: 1 2\n", 5, 7, "view"},
        {"a view without width", head + "view: 1 2 0\n", 5, 7, "view"},
        {"start: outside frc", head + "start: 1 2\n", 5, 1, "meaning"},
        {"ignore: in fractint", "lsys 1\ndialect: fractint\nignore: F\n", 3, 1, "meaning"},
        {"a context in fractint", "lsys 1\ndialect: fractint\naxiom: F\nangle: 6\nA<F -> F\n", 5, 3,
         "context"},
        {"a rule of a fixed fractint command",
         "lsys 1\ndialect: fractint\naxiom: F\nangle: 6\nc -> F\n", 5, 1, "command"},
        {"a fractint angle that is not whole", "lsys 1\ndialect: fractint\naxiom: F\nangle: 6.5\n",
         4, 8, "3 to 50"},
        {"a view in frc", "lsys 1\ndialect: frc\nview: 1 1 1\n", 3, 1, "meaning"},
        {"an unquoted frc axiom",
         "lsys 1\ndialect: frc\naxiom: F\nangle: 1\ndepth: 1\nstart: 0 0\nscale: 1\n", 3, 8,
         "quotes"},
        {"an open frc string", "lsys 1\ndialect: frc\naxiom: \"F\n", 3, 8, "closed"},
        {"a bad escape", "lsys 1\ndialect: frc\naxiom: \"F\\q\"\n", 3, 10, "backslash"},
        {"an frc rule for another symbol",
         "lsys 1\ndialect: frc\naxiom: \"\"\nangle: 1\ndepth: -5\nstart: 0 0\nscale: 1\n"
         "G -> \"F\"\n",
         8, 1, "F, X and Y"},
        {"an frc start past 32 bits",
         "lsys 1\ndialect: frc\naxiom: \"\"\nangle: 1\ndepth: 1\nstart: 0 2147483648\nscale: 1\n",
         6, 10, "32-bit"},
        {"a double sign in frc",
         "lsys 1\ndialect: frc\naxiom: \"\"\nangle: --5\ndepth: 1\nstart: 0 0\nscale: 1\n", 4, 8,
         "number"},
        {"an unknown key", head + "  colour = 3\n", 5, 3, "not a key"},
        {"a key in another language", head + "Ð³Ð»ÑÐ±Ð¸Ð½Ð°: 3\n", 5, 1,
         "not a key"},
        {"a name after a comma", head + "draw: G, name: B\n", 5, 14, "symbol"},
        {"a name after a string with a '#'",
         "lsys 1\ndialect: frc\nname: A\naxiom: \"#\", name: B\n", 4, 8, "quotes"},
        {"text that is not UTF-8", "lsys 1\naxiom: F\xFF\n", 2, 9, "UTF-8"},
        {"a control character", "lsys 1\naxiom: F\x01F\n", 2, 9, "control"},
        {"a bare CR", "lsys 1\naxiom: F\rF\n", 2, 9, "CR alone"},
        {"a bare CR at the end", "lsys 1\raxiom: F\n", 1, 7, "CR alone"},
        {"an empty axiom", "lsys 1\naxiom:\nangle: 1\ndepth: 1\n", 2, 7, "empty"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        LsysReadResult result = ReadLsysText(c.text, "bad.lsys");
        // This must be fatal, because the lines below dereference the error. It also ends the
        // whole test, so rows after a failing one are not run.
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->line, c.line) << result.error->message;
        EXPECT_EQ(result.error->column, c.column) << result.error->message;
        // The place has to be in the message text too, in step with the line and column fields.
        EXPECT_NE(result.error->message.find("'bad.lsys', line " + std::to_string(c.line) +
                                             ", column " + std::to_string(c.column) + ": "),
                  std::string::npos)
            << result.error->message;
        EXPECT_NE(result.error->message.find(c.words), std::string::npos) << result.error->message;
        // A refusal is total: in "a name twice" the first Koch had no fault in its name, yet no
        // system is handed out.
        EXPECT_TRUE(result.systems.empty());
        // Every fault has its Russian form, the place included.
        zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian);
        const LsysReadResult russian = ReadLsysText(c.text, "bad.lsys");
        // The language is a setting of the program, not of the call, so it is put back before the
        // next ASSERT. A fatal failure returns at once and would leave Russian on for the tests
        // that follow.
        zorvik::SetMessageLanguage(zorvik::MessageLanguage::English);
        ASSERT_TRUE(russian.error);
        const std::string place = "«bad.lsys», строка " + std::to_string(c.line) + ", столбец " +
                                  std::to_string(c.column) + ": ";
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // message begins with the place.
        EXPECT_EQ(russian.error->message.rfind(place, 0), 0u) << russian.error->message;
        // What follows the place, taken from the first ": " on. If the Russian message contains
        // it, the place was translated but the fault itself was not.
        const std::string english = result.error->message.substr(result.error->message.find(": "));
        EXPECT_EQ(russian.error->message.find(english), std::string::npos)
            << russian.error->message;
    }
}

// A name is compared with every earlier one, ASCII letters without case and nothing else
// folded, however many systems come before it; the message names the first one's line.
TEST(LsysReader, ADuplicateNameIsFoundAmongManySystems) {
    // Comparing each name with each earlier one would take about 200 million comparisons for one
    // text of this size. No time limit is asserted.
    constexpr int kSystems = 20000;
    struct Case {
        std::string last;  // a last system's name after S0 ... S19999 and "Caf\u00e9"
        int repeats;       // the system it repeats, -1 when it is new
    };
    // S0 to S19999 take the indexes 0 to 19999, so the accented name, added after them, has index
    // kSystems. That is why S20000 is still free.
    const Case cases[] = {
        {"S7", 7},
        {"s19999", kSystems - 1},
        {"CAF\xC3\xA9", kSystems},  // the same letters, é written alike
        {"CAF\xC3\x89", -1},        // É is not é: only ASCII letters are compared without case
        {"S20000", -1},
    };
    for (const bool collection : {false, true}) {
        // A collection entry carries its own angle and axiom and takes four lines; a .lsys entry
        // is a single name line, with everything else taken from the shared keys.
        auto entry = [collection](const std::string& name) {
            return collection ? name + " {\n  Angle 6\n  Axiom F\n}\n" : "name: " + name + "\n";
        };
        std::string many = collection ? "" : "lsys 1\naxiom: F\nangle: 90\ndepth: 1\n";
        for (int i = 0; i < kSystems; ++i) {
            many += entry("S" + std::to_string(i));
        }
        many += entry("Caf\xC3\xA9");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.last + (collection ? " in a .l" : " in a .lsys"));
            const std::string text = many + entry(c.last);
            const LsysReadResult result = collection
                                              ? zorvik::document::ReadLCollectionText(text, "m.l")
                                              : ReadLsysText(text, "m.lsys");
            if (c.repeats < 0) {
                EXPECT_FALSE(result.error) << result.error->message;
                // The numbered systems, the accented one and the new last one.
                EXPECT_EQ(result.systems.size(), static_cast<std::size_t>(kSystems + 2));
                continue;
            }
            // System i's name is on line 5 + i of the .lsys text, on line 1 + 4 i of the .l.
            const int line = collection ? 1 + 4 * c.repeats : 5 + c.repeats;
            // A .lsys file is refused; in a .l collection the later entry is left out.
            const std::string message =
                collection ? (result.error || result.badEntries.size() != 1
                                  ? std::string()
                                  : result.badEntries.front().reason)
                           : (result.error ? result.error->message : std::string());
            // A repeated name is no fault of the collection as a whole: error stays unset and the
            // other 20001 entries are kept.
            if (collection) {
                EXPECT_FALSE(result.error);
                EXPECT_EQ(result.systems.size(), static_cast<std::size_t>(kSystems + 1));
            }
            // For a collection with an error, or with other than one bad entry, the message was
            // left empty, so the failure shows up here rather than as a read of a missing element.
            EXPECT_NE(message.find("is taken by the system of line " + std::to_string(line)),
                      std::string::npos)
                << message;
        }
    }
}

// The probabilities of a symbol's rules must add up to 1 within 0.01, the sum taken of the
// decimals as written: three rules of 0.33 add up to 0.99 exactly, which is within, though
// their doubles add up to a little less.
TEST(LsysReader, ProbabilitiesAddUpAsWrittenWithinTheFormatsTolerance) {
    struct Case {
        std::vector<std::string> probabilities;
        const char* refusedSum;  // nullptr: accepted
    };
    const std::string third = "0.33333333333333333333";
    // Both edges are included: 0.5 with 0.51 makes 1.01 and passes, 0.5 with 0.511 makes 1.011 and
    // does not. The last row is over the edge by 10^-18, far less than the spacing of doubles near
    // 1, so a sum taken in doubles could not tell it from 1.01.
    const Case cases[] = {
        {{"0.33", "0.33", "0.33"}, nullptr},
        {{"0.5", "0.51"}, nullptr},
        {{"0.5", "0.49"}, nullptr},
        {{"0.5", "0.489"}, "0.989"},
        {{"0.5", "0.511"}, "1.011"},
        {{".1", ".1", ".1", ".1", ".1", ".1", ".1", ".1", ".1", ".1"}, nullptr},
        {{third, third, third}, nullptr},
        {{"0.3", "0.3", "0.3"}, "0.9"},
        {{"1", "0.010000000000000001"}, "1.010000000000000001"},
    };
    for (const Case& c : cases) {
        std::string text = "lsys 1\naxiom: F\nangle: 90\ndepth: 2\n";
        for (const std::string& p : c.probabilities) {
            // The rules differ in nothing but their probabilities; equal successors are no fault.
            text += "F -> FF : " + p + "\n";
        }
        SCOPED_TRACE(text);
        const LsysReadResult result = ReadLsysText(text, "p.lsys");
        if (!c.refusedSum) {
            EXPECT_FALSE(result.error) << result.error->message;
            continue;
        }
        ASSERT_TRUE(result.error);
        // The words on both sides pin the whole number: without ", not 1" an expected 0.9 would
        // also match 0.989. The sum must be printed with all its digits.
        EXPECT_NE(result.error->message.find(std::string("add up to ") + c.refusedSum + ", not 1"),
                  std::string::npos)
            << result.error->message;
    }
}

// A `.l` collection is split into lines by the same rule: a CR alone is a line end it does not
// take, said as such, not as a control character.
TEST(LsysReader, ACollectionSaysThatACrAloneIsNoLineEnd) {
    const auto result =
        zorvik::document::ReadLCollectionText("A {\r Angle 6\n Axiom F\n}\n", "bad.l");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->line, 1);
    EXPECT_EQ(result.error->column, 4);
    EXPECT_NE(result.error->message.find("CR alone"), std::string::npos) << result.error->message;
}

TEST(LsysReader, AFaultChangesNothingOfTheOpenDocument) {
    LsysDocument document;
    const std::string good = "lsys 1\naxiom: F\nangle: 90\ndepth: 2\nF -> F+F\n";
    ASSERT_FALSE(document.Read(good, "good.lsys"));
    // The text lacks its angle and depth, so Read reports a fault. Text, file name and systems
    // must all still be those of the earlier read; replacing any of them before the new text is
    // accepted would break this.
    EXPECT_TRUE(document.Read("lsys 1\naxiom: F\n", "bad.lsys"));
    EXPECT_EQ(document.Text(), good);
    EXPECT_EQ(document.FileName(), "good.lsys");
    ASSERT_EQ(document.Systems().size(), 1u);
    EXPECT_EQ(document.Systems()[0].rules[0].successor, U"F+F");
}

TEST(LsysReader, SpeaksRussianWhenTheProgramDoes) {
    zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian);
    LsysReadResult result = ReadLsysText("lsys 1\naxiom: F\nangle: 25,7\n", "bad.lsys");
    // The message was composed during the read, so switching back now does not alter it, and doing
    // so before the ASSERT keeps a failure from leaving Russian on.
    zorvik::SetMessageLanguage(zorvik::MessageLanguage::English);
    ASSERT_TRUE(result.error);
    // The full wording is compared here, where the fault table checks just the place and that the
    // English text is gone. In "angle: 25,7" the comma is character 10.
    EXPECT_EQ(result.error->message,
              "«bad.lsys», строка 3, столбец 10: «25,7»: десятичная дробь пишется с «.», а не "
              "с «,»");
}

}  // namespace
