#pragma once

#include <cstddef>
#include <string>

// What a text document is at one step of the history: the text as typed and the system shown.
struct TextState {
    std::string text;
    std::size_t chosen = 0;
    friend bool operator==(const TextState&, const TextState&) = default;
};
