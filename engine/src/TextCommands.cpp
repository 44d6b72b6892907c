#include "TextCommands.h"

#include <cmath>
#include <string>

#include "zorvik/core/Decimal.h"

namespace zorvik::engine {

char32_t Fold(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c;
}

Instruction AbopInstruction(char32_t c) {
    switch (c) {
        case U'F':
            return {Op::Draw};
        case U'f':
            return {Op::Move};
        case U'+':
            return {Op::TurnLeft};
        case U'-':
            return {Op::TurnRight};
        case U'|':
            return {Op::HalfTurn};
        case U'[':
            return {Op::Push};
        case U']':
            return {Op::Pop};
        case U'_':
            return {Op::WidthUp};
        case U'!':
            return {Op::WidthDown};
        case U';':
            return {Op::ColourNext};
        case U',':
            return {Op::ColourPrevious};
        default:
            return {Op::None};
    }
}

bool FractintTakesArgument(char32_t c) {
    return c == U'\\' || c == U'/' || c == U'@' || c == U'C' || c == U'<' || c == U'>';
}

bool IsFractintCommand(char32_t c) {
    return FractintTakesArgument(c) || c == U'F' || c == U'G' || c == U'D' || c == U'M' ||
           c == U'+' || c == U'-' || c == U'|' || c == U'!' || c == U'[' || c == U']';
}

bool FractintMayHaveRule(char32_t c) {
    return !IsFractintCommand(c) || c == U'F' || c == U'G' || c == U'D' || c == U'M';
}

double ParseRun(std::u32string_view run) {
    std::string ascii;
    for (char32_t c : run) {
        ascii += static_cast<char>(c);
    }
    // Not strtod: under the window's locale a Russian or German one reads "@.6" as 0.
    return ReadUnsignedDecimal(ascii);
}

std::int64_t ColourArgument(double value) {
    constexpr double kColourRange = 1 << 30;  // colours are taken modulo 16 anyway
    return std::isfinite(value) ? static_cast<std::int64_t>(std::fmod(value, kColourRange)) : 0;
}

}  // namespace zorvik::engine
