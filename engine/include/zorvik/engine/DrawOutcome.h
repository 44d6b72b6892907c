#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "zorvik/engine/MemoryBound.h"

// How one draw ended, the same for every grammar: the value every draw returns and every
// surface (the window's status bar, the exports, printing, zorvik-render) turns into what the
// user sees, each in one place. A stop is told by its kind, never by a message's text.
struct DrawOutcome {
    enum class Kind {
        Completed,    // every segment was drawn
        Cancelled,    // the job's cancel stopped it
        MemoryBound,  // the draw would pass the engine's memory bound (kDrawMemoryBound), or an
                      // allocation failed: the picture cannot be drawn whole
        Failed,       // the picture cannot be drawn: message says why
    };
    Kind kind = Kind::Completed;
    // For Failed: the reason, in the messages' language (zorvik::LocalizedMessage); line and
    // column (1-based) name its place in the document's text when it has one, else 0.
    std::string message;
    int line = 0;
    int column = 0;

    bool IsCompleted() const { return kind == Kind::Completed; }
    explicit operator bool() const { return IsCompleted(); }
    static DrawOutcome Done() { return {}; }
    static DrawOutcome Stopped(Kind kind) { return DrawOutcome{kind, {}, 0, 0}; }
    static DrawOutcome Failure(std::string message, int line = 0, int column = 0) {
        return DrawOutcome{Kind::Failed, std::move(message), line, column};
    }
    friend bool operator==(const DrawOutcome&, const DrawOutcome&) = default;
};

// The sentence for an outcome that is not Completed, in the messages' language, naming what
// was drawn (a file's name in quotes; empty: the picture): "'a.frc' cannot be drawn within the
// engine's memory bound of 320 MiB", "'a.lsys', line 3, column 5: <message>". Empty for
// Completed and Cancelled (a cancel reports nothing).
std::string DescribeOutcome(const DrawOutcome& outcome, const std::string& named);
