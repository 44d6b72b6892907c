/*
 * Turns a draw's outcome into localized text, empty when the draw completed or was cancelled.
 */
#include "zorvik/engine/DrawOutcome.h"

#include "zorvik/core/Messages.h"

std::string DescribeOutcome(const DrawOutcome& outcome, const std::string& named) {
    switch (outcome.kind) {
        case DrawOutcome::Kind::Completed:
        case DrawOutcome::Kind::Cancelled:
            return {};
        case DrawOutcome::Kind::MemoryBound:
            if (named.empty()) {
                // The shift turns bytes into whole MiB, rounding down: a bound of 1 << 28 bytes
                // would read 256.
                return zorvik::LocalizedMessage(
                    "the picture cannot be drawn within the engine's memory bound of %1 MiB",
                    {std::to_string(kDrawMemoryBound >> 20)});
            }
            return zorvik::LocalizedMessage(
                "%1 cannot be drawn within the engine's memory bound of %2 MiB",
                {named, std::to_string(kDrawMemoryBound >> 20)});
        case DrawOutcome::Kind::Failed:
            if (named.empty()) {
                return outcome.message;  // said after what it belongs to, which names it
            }
            // A line of 0 or less means no position to tell, so the text keeps just the name and
            // the message.
            if (outcome.line > 0) {
                return zorvik::LocalizedMessage("%1, line %2, column %3: %4",
                                                {named, std::to_string(outcome.line),
                                                 std::to_string(outcome.column), outcome.message});
            }
            return zorvik::LocalizedMessage("%1: %2", {named, outcome.message});
    }
    // Reached only by a value outside the cases above; without it the function would end with no
    // return value, which is undefined.
    return {};
}
