#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace zorvik::engine {

// How many states saved by '[' every turtle always keeps. A rule such as F -> "[F[F" saves
// 2^(d+1) states that no ']' ever restores: at depth 27 that took gigabytes until the
// allocation failed and the program aborted. When twice this many are saved, the oldest ones
// are let go down to this many; a ']' that would reach one of them does nothing, as with
// nothing saved.
inline constexpr std::size_t kKeptSavedStates = std::size_t{1} << 20;

// How many of the oldest states to let go before one more is saved on a stack of this size.
inline std::size_t SavedStatesToDrop(std::size_t size) {
    return size < 2 * kKeptSavedStates ? 0 : size - kKeptSavedStates;
}

// Lets go of the oldest states of the stack as SavedStatesToDrop says.
template <class State>
void KeepSavedStatesBounded(std::vector<State>& stack) {
    const std::size_t dropped = SavedStatesToDrop(stack.size());
    if (dropped > 0) {
        stack.erase(stack.begin(), std::next(stack.begin(), static_cast<std::ptrdiff_t>(dropped)));
    }
}

}  // namespace zorvik::engine
