// A document that runs out of memory while it is read or edited: every allocation of the read
// is made to fail in turn, and each ends in the memory message with the document as it was,
// never in an escaped std::bad_alloc (which aborts the program) nor in half a document.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>

#include "FailingAllocations.h"
#include "TempFolder.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/document/TypedTextDocument.h"

namespace {

using zorvik::document::LsysDocument;
using zorvik::document::TypedTextDocument;
using zorvik::test::FailingAllocations;

constexpr const char* kBefore = "lsys 1\nname: before\naxiom: F\nangle: 90\ndepth: 1\n";
constexpr const char* kLsys =
    "lsys 1\nangle: 90\ndepth: 2\nname: square\naxiom: F+F+F+F\nF -> F-F+F\n"
    "name: plant\naxiom: X\nangle: 20\nX -> F[+X]F[-X]+X # a comment\nF -> FF\n";
constexpr const char* kCollection = "Koch {\n  Angle 6\n  Axiom F--F--F\n  F=F+F--F+F\n}\n";

// What the document shows of itself, to tell a change.
std::string Shown(const LsysDocument& document) {
    std::string shown = document.FileName() + "|" + document.Text();
    for (const auto& system : document.Systems()) {
        shown += "|" + system.name + ":" + std::to_string(system.depth);
    }
    return shown;
}

std::string Shown(const TypedTextDocument& document) {
    return Shown(document.Reading()) + "|" + document.TypedText() + "|" +
           std::to_string(document.Chosen()) + "|" + (document.Error() ? "error" : "read");
}

// Runs the step with the allocation after n from now failing, for n = 0, 1, ... until the
// step runs through without reaching it. A step returns its failure's message, if any.
template <typename Document>
void EveryAllocationFailsInTurn(const std::function<void(Document&)>& prepare,
                                const std::function<std::optional<std::string>(Document&)>& step,
                                const std::string& named) {
    long n = 0;
    for (;; ++n) {
        Document document;
        prepare(document);
        const std::string before = Shown(document);
        std::optional<std::string> failure;
        bool failed = false;
        try {
            const FailingAllocations failing = FailingAllocations::After(n);
            failure = step(document);
            failed = failing.Failed();
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "std::bad_alloc escaped at allocation " << n;
            return;
        }
        if (!failed) {
            EXPECT_FALSE(failure) << *failure;
            break;
        }
        ASSERT_TRUE(failure) << "allocation " << n << " failed unreported";
        EXPECT_EQ(*failure, "not enough memory to read " + named) << "allocation " << n;
        EXPECT_EQ(Shown(document), before) << "allocation " << n;
    }
    // The step allocates at all: the loop above has seen its failures.
    EXPECT_GT(n, 10);
}

TEST(OutOfMemory, AReadOrAnEditOfATextDocumentFailsWholeWithTheMessage) {
    using Step = std::function<std::optional<std::string>(LsysDocument&)>;
    const auto prepare = [](LsysDocument& document) {
        ASSERT_FALSE(document.Read(kBefore, "before.lsys"));
    };
    const auto Message = [](std::optional<zorvik::document::LsysReadError> error) {
        return error ? std::optional<std::string>(error->message) : std::nullopt;
    };
    const struct {
        const char* what;
        Step step;
        const char* named;
    } cases[] = {
        {"an .lsys text",
         [&](LsysDocument& document) { return Message(document.Read(kLsys, "new.lsys")); },
         "'new.lsys'"},
        {"a .l collection",
         [&](LsysDocument& document) { return Message(document.Read(kCollection, "k.l", true)); },
         "'k.l'"},
        {"the edit of a depth", [](LsysDocument& document) { return document.SetDepth(0, 7); },
         "'before.lsys'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EveryAllocationFailsInTurn<LsysDocument>(prepare, c.step, c.named);
    }
}

TEST(OutOfMemory, AFileOfTextIsReadWholeOrNotAtAll) {
    TempFolder folder;
    const std::string path = folder.File("file.lsys");
    WriteBytes(path, kLsys);
    EveryAllocationFailsInTurn<LsysDocument>(
        [](LsysDocument& document) { ASSERT_FALSE(document.Read(kBefore, "before.lsys")); },
        [&path](LsysDocument& document) -> std::optional<std::string> {
            std::string error;
            if (zorvik::document::ReadTextDocumentFile(path, document, error)) {
                return std::nullopt;
            }
            return error;
        },
        "'" + path + "'");
}

TEST(OutOfMemory, TheWindowsTextDocumentKeepsItsReadingWhenTheMemoryRunsOut) {
    using Step = std::function<std::optional<std::string>(TypedTextDocument&)>;
    const auto prepare = [](TypedTextDocument& document) {
        ASSERT_FALSE(document.Open(kLsys, "open.lsys", false));
        ASSERT_TRUE(document.Choose(1));
    };
    const struct {
        const char* what;
        Step step;
        const char* named;
    } cases[] = {
        {"an open",
         [](TypedTextDocument& document) -> std::optional<std::string> {
             if (auto error = document.Open(kCollection, "k.l", true)) {
                 return error->message;
             }
             return std::nullopt;
         },
         "'k.l'"},
        {"a key edit",
         [](TypedTextDocument& document) {
             return document.EditChosen(
                 [](LsysDocument& text, std::size_t system) { return text.SetDepth(system, 5); });
         },
         "'open.lsys'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EveryAllocationFailsInTurn<TypedTextDocument>(prepare, c.step, c.named);
    }
}

// Typing keeps what was typed when it could be stored, and the reading of the text before;
// the error says why the new text is not drawn.
TEST(OutOfMemory, TypingThatRunsOutOfMemoryKeepsTheReadingBefore) {
    const std::string typed = std::string(kLsys) + "name: third\naxiom: F\n";
    long n = 0;
    for (;; ++n) {
        TypedTextDocument document;
        ASSERT_FALSE(document.Open(kLsys, "open.lsys", false));
        ASSERT_TRUE(document.Choose(1));
        const std::string reading = Shown(document.Reading());
        bool failed = false;
        try {
            const FailingAllocations failing = FailingAllocations::After(n);
            document.SetTypedText(typed);
            failed = failing.Failed();
        } catch (const std::bad_alloc&) {
            FAIL() << "std::bad_alloc escaped at allocation " << n;
        }
        if (!failed) {
            EXPECT_FALSE(document.Error());
            EXPECT_EQ(document.SystemCount(), 3u);
            break;
        }
        SCOPED_TRACE(n);
        ASSERT_TRUE(document.Error());
        EXPECT_EQ(document.Error()->message, "not enough memory to read 'open.lsys'");
        EXPECT_EQ(Shown(document.Reading()), reading);
        EXPECT_EQ(document.Chosen(), 1u);
        EXPECT_TRUE(document.TypedText() == typed || document.TypedText() == kLsys);
        // An edit of the picture waits for the text to be read.
        EXPECT_TRUE(document.EditChosen(
            [](LsysDocument& text, std::size_t system) { return text.SetDepth(system, 5); }));
    }
    EXPECT_GT(n, 10);
}

}  // namespace
