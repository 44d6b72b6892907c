// The rules and words of `.lsys` text.
#include "LsysRuleParser.h"

#include <charconv>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>

#include "zorvik/core/Messages.h"
#include "zorvik/engine/Probability.h"

namespace zorvik::document::detail {

namespace {

using engine::Dialect;

constexpr char32_t kMinusSign = 0x2212;  // the book's minus, read as '-' in `abop`
constexpr char32_t kEpsilon = 0x3B5;
constexpr char32_t kArrow = 0x2192;

}  // namespace

bool IsLeftSymbol(char32_t c) {
    return !IsBlank(c) && c != U'#' && c != U':' && c != U'<' && c != U'>';
}

std::u32string ParseQuotedBytes(std::u32string_view text, int line, int column) {
    if (text.size() < 2 || text.front() != kQuote || text.back() != kQuote) {
        Fault(line, column,
              LocalizedMessage("in the frc dialect a string is written in double quotes"));
    }
    std::u32string bytes;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char32_t c = text[i];
        const int at = column + static_cast<int>(i);
        if (c < 0x20 || c > 0x7E) {
            Fault(line, at,
                  LocalizedMessage("in a string of the frc dialect a character outside ASCII "
                                   "is written \\xHH"));
        }
        if (c == kQuote) {
            Fault(line, at, LocalizedMessage("a '\"' inside a string is written \\\""));
        }
        if (c != kBackslash) {
            bytes += c;
            continue;
        }
        const char32_t next = i + 2 < text.size() ? text[i + 1] : 0;
        if (next == kBackslash || next == kQuote) {
            bytes += next;
            ++i;
            continue;
        }
        auto hex = [](char32_t h) -> int {
            if (h >= U'0' && h <= U'9') {
                return static_cast<int>(h - U'0');
            }
            if (h >= U'A' && h <= U'F') {
                return static_cast<int>(h - U'A') + 10;
            }
            if (h >= U'a' && h <= U'f') {
                return static_cast<int>(h - U'a') + 10;
            }
            return -1;
        };
        if (next == U'x' && i + 4 < text.size() && hex(text[i + 2]) >= 0 && hex(text[i + 3]) >= 0) {
            bytes += static_cast<char32_t>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            i += 3;
            continue;
        }
        Fault(line, at, LocalizedMessage("a backslash in a string is \\\\, \\\" or \\xHH"));
    }
    return bytes;
}

// The symbols of an axiom or a successor: blanks dropped, the dialect's checks made.
std::u32string ParseWord(const Content& content, std::size_t first, std::size_t last,
                         Dialect dialect) {
    std::u32string word;
    for (std::size_t i = first; i < last; ++i) {
        char32_t c = content.At(i);
        if (IsBlank(c)) {
            continue;
        }
        if (dialect == Dialect::Abop && c == kMinusSign) {
            c = U'-';
        }
        if (dialect == Dialect::Abop && c == U'(') {
            Fault(content.line->number, content.Column(i),
                  LocalizedMessage("'(' starts a parametric module, which comes with version 2 "
                                   "of the format"));
        }
        if (c == U':') {
            Fault(content.line->number, content.Column(i),
                  LocalizedMessage("':' cannot be a symbol"));
        }
        word += c;
    }
    return word;
}

std::u32string ParseSymbolValue(const KeyValue& value, Dialect dialect) {
    std::u32string word;
    for (std::size_t i = 0; i < value.value.size(); ++i) {
        char32_t c = value.value[i];
        if (IsBlank(c)) {
            continue;
        }
        if (dialect == Dialect::Abop && c == kMinusSign) {
            c = U'-';
        }
        if (dialect == Dialect::Abop && c == U'(') {
            Fault(value.line, value.valueColumn + static_cast<int>(i),
                  LocalizedMessage("'(' starts a parametric module, which comes with version 2 "
                                   "of the format"));
        }
        if (c == U':') {
            Fault(value.line, value.valueColumn + static_cast<int>(i),
                  LocalizedMessage("':' cannot be a symbol"));
        }
        word += c;
    }
    return word;
}

std::optional<double> ParseProbabilityText(std::u32string_view text) {
    std::string ascii;
    bool digit = false;
    bool point = false;
    for (const char32_t c : text) {
        if (c >= U'0' && c <= U'9') {
            digit = true;
        } else if (c == U'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    if (!digit) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return value;
}

namespace {

// Past a label `pN :` before the rule at i, as the book numbers its productions.
std::size_t SkipLabel(const Content& content, std::size_t i) {
    if (i + 1 < content.end && (content.At(i) == U'p' || content.At(i) == U'P') &&
        content.At(i + 1) >= U'0' && content.At(i + 1) <= U'9') {
        std::size_t j = i + 1;
        while (j < content.end && content.At(j) >= U'0' && content.At(j) <= U'9') {
            ++j;
        }
        j = content.SkipBlanks(j);
        if (j < content.end && content.At(j) == U':') {
            return content.SkipBlanks(j + 1);
        }
    }
    return i;
}

// The probability written from `from` to the end of the rule's line.
void ReadProbability(const Content& content, std::size_t from, ParsedRule& parsed) {
    const std::size_t p = content.SkipBlanks(from);
    std::size_t pEnd = content.end;
    while (pEnd > p && IsBlank(content.At(pEnd - 1))) {
        --pEnd;
    }
    parsed.probabilityColumn = content.Column(p);
    const std::u32string_view written = std::u32string_view(content.line->cps).substr(p, pEnd - p);
    const std::optional<double> probability = ParseProbabilityText(written);
    const std::optional<std::uint64_t> units =
        probability ? engine::ProbabilityUnitsFromText(Utf8(std::u32string(written)))
                    : std::nullopt;
    if (!probability || *probability > 1.0 || !units) {
        Fault(content.line->number, content.Column(p),
              LocalizedMessage("a probability is a decimal from 0 to 1, such as 0.33"));
    }
    parsed.rule.probability = probability;
    parsed.rule.probabilityUnits = units;
}

}  // namespace

ParsedRule ParseRule(const Content& content, Dialect dialect) {
    const int line = content.line->number;
    std::size_t i = SkipLabel(content, content.SkipBlanks(content.begin));
    const std::u32string_view start =
        std::u32string_view(content.line->cps).substr(i, content.end - i);
    if ((start.substr(0, 2) == U"->" && start.substr(0, 3) != U"-->") ||
        (!start.empty() && start[0] == kArrow)) {
        Fault(line, content.Column(i), LocalizedMessage("the rule has no predecessor before '->'"));
    }
    ParsedRule parsed;
    auto readSymbol = [&](const char* what) {
        if (i >= content.end || !IsLeftSymbol(content.At(i)) || content.quoted[i]) {
            Fault(line, content.Column(i), LocalizedMessage(what));
        }
        const char32_t symbol = content.At(i);
        const int column = content.Column(i);
        i = content.SkipBlanks(i + 1);
        return std::make_pair(symbol, column);
    };
    auto [first, firstColumn] =
        readSymbol("a line that is not a key line is a rule, and a rule starts with a symbol");
    char32_t predecessor = first;
    int predecessorColumn = firstColumn;
    if (i < content.end && content.At(i) == U'<') {
        parsed.writtenContext = true;
        i = content.SkipBlanks(i + 1);
        if (first != U'*') {
            parsed.rule.leftContext = first;
        }
        std::tie(predecessor, predecessorColumn) =
            readSymbol("a predecessor symbol follows the '<' of a left context");
    }
    if (i < content.end && content.At(i) == U'>') {
        parsed.writtenContext = true;
        i = content.SkipBlanks(i + 1);
        auto [right, rightColumn] = readSymbol("a symbol follows the '>' of a right context");
        static_cast<void>(rightColumn);
        if (right != U'*') {
            parsed.rule.rightContext = right;
        }
    }
    const std::u32string_view rest =
        std::u32string_view(content.line->cps).substr(i, content.end - i);
    std::size_t arrowLength = 0;
    if (rest.substr(0, 3) == U"-->") {
        arrowLength = 3;
    } else if (rest.substr(0, 2) == U"->") {
        arrowLength = 2;
    } else if (!rest.empty() && rest[0] == kArrow) {
        arrowLength = 1;
    } else {
        Fault(line, content.Column(i),
              LocalizedMessage("the rule needs '->' after its predecessor"));
    }
    parsed.rule.predecessor = predecessor;
    parsed.rule.line = line;
    parsed.rule.column = predecessorColumn;
    const std::size_t successorStart = i + arrowLength;
    std::size_t successorEnd = content.end;
    for (std::size_t k = successorStart; k < content.end; ++k) {
        if (content.At(k) == U':' && !content.quoted[k]) {
            successorEnd = k;
            break;
        }
    }
    if (successorEnd < content.end) {
        ReadProbability(content, successorEnd + 1, parsed);
    }
    if (dialect == Dialect::Frc) {
        std::size_t first = content.SkipBlanks(successorStart);
        std::size_t last = successorEnd;
        while (last > first && IsBlank(content.At(last - 1))) {
            --last;
        }
        parsed.rule.successor =
            ParseQuotedBytes(std::u32string_view(content.line->cps).substr(first, last - first),
                             line, content.Column(first));
    } else {
        parsed.rule.successor = ParseWord(content, successorStart, successorEnd, dialect);
        if (parsed.rule.successor == std::u32string(1, kEpsilon)) {
            parsed.rule.successor.clear();
        }
    }
    if (dialect == Dialect::Abop && predecessor == kMinusSign) {
        parsed.rule.predecessor = U'-';
    }
    if (dialect == Dialect::Abop && parsed.rule.predecessor == U'(') {
        Fault(line, predecessorColumn,
              LocalizedMessage("'(' starts a parametric module, which comes with version 2 of "
                               "the format"));
    }
    return parsed;
}

}  // namespace zorvik::document::detail
