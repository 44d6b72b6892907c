// The `.lsys` reader: lines, key lines, rules and the systems they make.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "LsysSyntax.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/LsysDocument.h"

namespace zorvik::document {

namespace {

using detail::Fault;
using detail::IsBlank;
using detail::TextLine;
using engine::Dialect;
using engine::RuleDefinition;
using engine::SystemDefinition;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::int64_t kVersion = 1;
constexpr std::size_t kLongestName = 64;
constexpr double kProbabilitySlack = 0.01;
constexpr double kAbopHeading = 90.0;
constexpr std::int64_t kFractintDepth = 4;
constexpr std::int64_t kFractintFewestTurns = 3;
constexpr std::int64_t kFractintMostTurns = 50;
constexpr char32_t kMinusSign = 0x2212;  // the book's minus, read as '-' in `abop`
constexpr char32_t kDegree = 0xB0;
constexpr char32_t kEpsilon = 0x3B5;
constexpr char32_t kArrow = 0x2192;
constexpr char32_t kQuote = U'"';
constexpr char32_t kBackslash = U'\\';
constexpr std::u32string_view kAbopCommands = U"Ff+-|[]_!;,";
constexpr std::u32string_view kFractintCommands = U"fgdm+-|\\/!@c<>[]";
constexpr std::u32string_view kFractintFixed = U"+-|!@\\/c<>[]";  // symbols without rules
constexpr std::u32string_view kFrcVariables = U"FXY";

struct KeySpelling {
    std::u32string_view spelling;
    LsysKey key;
};

constexpr KeySpelling kSpellings[] = {
    {U"axiom", LsysKey::Axiom}, {U"\u03C9", LsysKey::Axiom},    {U"omega", LsysKey::Axiom},
    {U"angle", LsysKey::Angle}, {U"\u03B4", LsysKey::Angle},    {U"delta", LsysKey::Angle},
    {U"depth", LsysKey::Depth}, {U"n", LsysKey::Depth},         {U"heading", LsysKey::Heading},
    {U"draw", LsysKey::Draw},   {U"move", LsysKey::Move},       {U"ignore", LsysKey::Ignore},
    {U"seed", LsysKey::Seed},   {U"dialect", LsysKey::Dialect}, {U"view", LsysKey::View},
    {U"start", LsysKey::Start}, {U"scale", LsysKey::Scale},     {U"name", LsysKey::Name},
};

const char* KeyName(LsysKey key) {
    static constexpr const char* kNames[] = {
        "axiom:", "angle:",   "depth:", "heading:", "draw:",  "move:", "ignore:",
        "seed:",  "dialect:", "view:",  "start:",   "scale:", "name:"};
    return kNames[static_cast<std::size_t>(key)];
}

const char* DialectName(Dialect dialect) {
    switch (dialect) {
        case Dialect::Abop:
            return "abop";
        case Dialect::Fractint:
            return "fractint";
        case Dialect::Frc:
            return "frc";
    }
    return "abop";
}

char32_t KeyLower(char32_t c) {
    constexpr char32_t kCapitalOmega = 0x3A9;
    constexpr char32_t kCapitalDelta = 0x394;
    constexpr char32_t kSmallOmega = 0x3C9;
    constexpr char32_t kSmallDelta = 0x3B4;
    if (c == kCapitalOmega) {
        return kSmallOmega;
    }
    if (c == kCapitalDelta) {
        return kSmallDelta;
    }
    return detail::AsciiLower(c);
}

std::optional<LsysKey> FindKey(std::u32string_view word) {
    std::u32string lower;
    for (const char32_t c : word) {
        lower += KeyLower(c);
    }
    for (const KeySpelling& spelling : kSpellings) {
        if (spelling.spelling == lower) {
            return spelling.key;
        }
    }
    return std::nullopt;
}

std::string Quoted(std::u32string_view text) {
    return detail::Utf8(text);
}

// A line with its comment cut off: the content is cps[begin, end).
struct Content {
    const TextLine* line = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<bool> quoted;  // `frc`: inside a double-quoted string

    char32_t At(std::size_t i) const { return line->cps[i]; }
    int Column(std::size_t i) const { return static_cast<int>(i) + 1; }
    std::size_t SkipBlanks(std::size_t i) const {
        while (i < end && IsBlank(At(i))) {
            ++i;
        }
        return i;
    }
    bool Blank() const { return SkipBlanks(begin) == end; }
};

Content CutComment(const TextLine& line, std::size_t begin, Dialect dialect) {
    Content content;
    content.line = &line;
    content.begin = begin;
    content.end = line.cps.size();
    content.quoted.assign(line.cps.size(), false);
    bool inString = false;
    std::size_t stringStart = 0;
    for (std::size_t i = begin; i < line.cps.size(); ++i) {
        const char32_t c = line.cps[i];
        if (inString) {
            content.quoted[i] = true;
            if (c == kBackslash && i + 1 < line.cps.size()) {
                content.quoted[++i] = true;
            } else if (c == kQuote) {
                inString = false;
            }
            continue;
        }
        if (c == U'#' || (dialect == Dialect::Fractint && c == U';')) {
            content.end = i;
            return content;
        }
        if (dialect == Dialect::Frc && c == kQuote) {
            inString = true;
            stringStart = i;
            content.quoted[i] = true;
        }
    }
    if (inString) {
        Fault(line.number, static_cast<int>(stringStart) + 1,
              LocalizedMessage("the string that starts here is not closed with '\"'"));
    }
    return content;
}

struct KeyValue {
    LsysKey key = LsysKey::Axiom;
    int line = 0;
    int keyColumn = 0;
    int valueColumn = 0;
    std::u32string value;      // trimmed
    std::vector<bool> quoted;  // per character of value
    LsysValuePlace place;
};

// The key at i (a word of the table, optional blanks, ':' or '='): the key and the index
// after the separator.
std::optional<std::pair<LsysKey, std::size_t>> KeyAt(const Content& content, std::size_t i) {
    std::size_t j = i;
    while (j < content.end && !IsBlank(content.At(j)) && content.At(j) != U':' &&
           content.At(j) != U'=' && content.At(j) != U',' && !content.quoted[j]) {
        ++j;
    }
    if (j == i) {
        return std::nullopt;
    }
    const std::optional<LsysKey> key =
        FindKey(std::u32string_view(content.line->cps).substr(i, j - i));
    if (!key) {
        return std::nullopt;
    }
    const std::size_t k = content.SkipBlanks(j);
    if (k < content.end && (content.At(k) == U':' || content.At(k) == U'=')) {
        return std::make_pair(*key, k + 1);
    }
    return std::nullopt;
}

// A key line's keys, or none when the line is a rule.
std::optional<std::vector<KeyValue>> ParseKeyLine(const Content& content) {
    std::size_t at = content.SkipBlanks(content.begin);
    std::optional<std::pair<LsysKey, std::size_t>> key = KeyAt(content, at);
    if (!key) {
        return std::nullopt;
    }
    std::vector<KeyValue> keys;
    while (key) {
        KeyValue value;
        value.key = key->first;
        value.line = content.line->number;
        value.keyColumn = content.Column(at);
        std::size_t valueEnd = content.end;
        std::optional<std::pair<LsysKey, std::size_t>> nextKey;
        std::size_t nextAt = 0;
        // A name is the rest of the line; another value ends at a ',' that a key follows (so
        // that the `,` command of an axiom stays in it).
        if (value.key != LsysKey::Name) {
            for (std::size_t i = key->second; i < content.end; ++i) {
                if (content.At(i) != U',' || content.quoted[i]) {
                    continue;
                }
                const std::size_t candidate = content.SkipBlanks(i + 1);
                // A name starts its own line: after a ',' it is part of the value.
                auto following = KeyAt(content, candidate);
                if (following && following->first != LsysKey::Name) {
                    valueEnd = i;
                    nextKey = following;
                    nextAt = candidate;
                    break;
                }
            }
        }
        std::size_t first = content.SkipBlanks(key->second);
        std::size_t last = valueEnd;
        while (last > first && IsBlank(content.At(last - 1))) {
            --last;
        }
        if (first > last) {
            first = last;
        }
        value.value = content.line->cps.substr(first, last - first);
        value.quoted.assign(content.quoted.begin() + static_cast<std::ptrdiff_t>(first),
                            content.quoted.begin() + static_cast<std::ptrdiff_t>(last));
        value.valueColumn = content.Column(first);
        value.place.begin = content.line->bytes[first];
        value.place.end = content.line->bytes[last];
        value.place.line = content.line->number;
        keys.push_back(std::move(value));
        key = nextKey;
        at = nextAt;
    }
    return keys;
}

// A rule as read, before its system's checks.
struct ParsedRule {
    RuleDefinition rule;
    bool writtenContext = false;  // a `<` or `>` was written, '*' included
    int probabilityColumn = 0;
};

bool IsLeftSymbol(char32_t c) {
    return !IsBlank(c) && c != U'#' && c != U':' && c != U'<' && c != U'>';
}

// The bytes of a double-quoted string of the `frc` dialect (`\\`, `\"`, `\xHH`), one symbol
// per byte.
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

ParsedRule ParseRule(const Content& content, Dialect dialect) {
    const int line = content.line->number;
    std::size_t i = content.SkipBlanks(content.begin);
    // A label `pN :` before the rule, as the book numbers its productions.
    if (i + 1 < content.end && (content.At(i) == U'p' || content.At(i) == U'P') &&
        content.At(i + 1) >= U'0' && content.At(i + 1) <= U'9') {
        std::size_t j = i + 1;
        while (j < content.end && content.At(j) >= U'0' && content.At(j) <= U'9') {
            ++j;
        }
        j = content.SkipBlanks(j);
        if (j < content.end && content.At(j) == U':') {
            i = content.SkipBlanks(j + 1);
        }
    }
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
        const std::size_t p = content.SkipBlanks(successorEnd + 1);
        std::size_t pEnd = content.end;
        while (pEnd > p && IsBlank(content.At(pEnd - 1))) {
            --pEnd;
        }
        parsed.probabilityColumn = content.Column(p);
        const std::optional<double> probability =
            ParseProbabilityText(std::u32string_view(content.line->cps).substr(p, pEnd - p));
        if (!probability || *probability > 1.0) {
            Fault(line, content.Column(p),
                  LocalizedMessage("a probability is a decimal from 0 to 1, such as 0.33"));
        }
        parsed.rule.probability = probability;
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

// The keys and rules of one part of the file: the keys before the first `name:` (index 0)
// or one named system.
struct Region {
    std::optional<KeyValue> keys[kLsysKeyCount];
    std::vector<ParsedRule> rules;
    std::u32string name;
    int nameLine = 0;
    int nameColumn = 0;
    Dialect dialect = Dialect::Abop;
    std::optional<std::u32string> dialectText;  // as the pre-pass found it
    std::size_t insertAt = 0;
    bool insertNeedsLineEnd = false;
};

std::optional<Dialect> DialectFromText(std::u32string_view text) {
    for (const Dialect dialect : {Dialect::Abop, Dialect::Fractint, Dialect::Frc}) {
        std::u32string name;
        for (const char* c = DialectName(dialect); *c; ++c) {
            name += static_cast<char32_t>(*c);
        }
        if (detail::SameName(text, name)) {
            return dialect;
        }
    }
    return std::nullopt;
}

// Whether a line begins (after blanks) with this text, ASCII letters without case.
bool BeginsWith(const TextLine& line, std::size_t from, std::u32string_view text) {
    if (line.cps.size() - from < text.size()) {
        return false;
    }
    return detail::SameName(std::u32string_view(line.cps).substr(from, text.size()), text);
}

std::size_t FirstNonBlank(const TextLine& line) {
    std::size_t i = 0;
    while (i < line.cps.size() && IsBlank(line.cps[i])) {
        ++i;
    }
    return i;
}

// The number of decimal text (a sign, digits, one '.', an exponent), or none.
std::optional<double> ParseDecimal(std::u32string_view text) {
    std::string ascii;
    for (const char32_t c : text) {
        if (c > 0x7E) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    std::size_t start = 0;
    if (!ascii.empty() && ascii[0] == '+') {
        start = 1;
    }
    const std::string_view number = std::string_view(ascii).substr(start);
    // from_chars would also read "inf" and "nan", which are not decimals.
    if (number.empty() || number.find_first_not_of("-0123456789.eE+") != std::string::npos) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> ParseWhole(std::u32string_view text) {
    std::string ascii;
    for (const char32_t c : text) {
        if (c > 0x7E) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    std::size_t start = !ascii.empty() && ascii[0] == '+' ? 1 : 0;
    const std::string_view number = std::string_view(ascii).substr(start);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

// A double of the `frc` dialect: what ShortestDoubleText writes, and any decimal.
std::optional<double> ParseFrcDouble(std::u32string_view text) {
    std::string ascii;
    for (const char32_t c : text) {
        if (c > 0x7E) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    bool negative = false;
    std::string_view rest = ascii;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        return std::nullopt;  // one sign only
    }
    if (rest == "inf") {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::uint64_t kExponent = std::uint64_t{0x7FF} << 52;
    constexpr std::uint64_t kPayloadMask = (std::uint64_t{1} << 52) - 1;
    constexpr std::uint64_t kQuietPayload = std::uint64_t{1} << 51;
    std::optional<std::uint64_t> payload;
    if (rest == "nan") {
        payload = kQuietPayload;
    } else if (rest.size() > 7 && rest.substr(0, 6) == "nan(0x" && rest.back() == ')') {
        const std::string_view digits = rest.substr(6, rest.size() - 7);
        std::uint64_t bits = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        if (error != std::errc() || end != digits.data() + digits.size() || bits == 0 ||
            bits > kPayloadMask) {
            return std::nullopt;
        }
        payload = bits;
    }
    if (payload) {
        const std::uint64_t bits = (negative ? kSign : 0) | kExponent | *payload;
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::u32string digits(rest.begin(), rest.end());
    std::optional<double> value = ParseDecimal(digits);
    if (value && negative) {
        *value = -*value;
    }
    return value;
}

std::int32_t ParseInt32Value(const KeyValue& value, std::u32string_view text, int column) {
    const std::optional<std::int64_t> number = ParseWhole(text);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        Fault(value.line, column,
              LocalizedMessage("'%1' is not a 32-bit whole number", {Quoted(text)}));
    }
    return static_cast<std::int32_t>(*number);
}

// The blank-separated parts of a value, with their columns.
std::vector<std::pair<std::u32string, int>> SplitValue(const KeyValue& value) {
    std::vector<std::pair<std::u32string, int>> parts;
    std::size_t i = 0;
    while (i < value.value.size()) {
        while (i < value.value.size() && IsBlank(value.value[i])) {
            ++i;
        }
        std::size_t j = i;
        while (j < value.value.size() && !IsBlank(value.value[j])) {
            ++j;
        }
        if (j > i) {
            parts.emplace_back(value.value.substr(i, j - i),
                               value.valueColumn + static_cast<int>(i));
        }
        i = j;
    }
    return parts;
}

bool IsCommand(char32_t c, Dialect dialect) {
    if (dialect == Dialect::Fractint) {
        return kFractintCommands.find(detail::AsciiLower(c)) != std::u32string_view::npos;
    }
    return kAbopCommands.find(c) != std::u32string_view::npos;
}

bool SameSymbol(char32_t a, char32_t b, Dialect dialect) {
    return dialect == Dialect::Fractint ? detail::AsciiLower(a) == detail::AsciiLower(b) : a == b;
}

std::u32string ParseSymbolSet(const KeyValue& value, Dialect dialect, bool commandsRefused) {
    const std::u32string symbols = ParseSymbolValue(value, dialect);
    if (commandsRefused) {
        for (std::size_t i = 0; i < value.value.size(); ++i) {
            const char32_t c = value.value[i];
            if (!IsBlank(c) && IsCommand(c, dialect)) {
                Fault(value.line, value.valueColumn + static_cast<int>(i),
                      LocalizedMessage("'%1' is a command of the %2 dialect and cannot be given "
                                       "to %3",
                                       {Quoted(std::u32string(1, c)), DialectName(dialect),
                                        KeyName(value.key)}));
            }
        }
    }
    return symbols;
}

class SystemBuilder {
public:
    SystemBuilder(const Region& own, const Region* shared, const std::string& fileName)
        : m_own(own), m_shared(shared), m_fileName(fileName) {}

    SystemDefinition Build(const std::u32string& loneName, LsysSystemPlaces& places) {
        SystemDefinition system;
        system.name = m_own.name.empty() ? detail::Utf8(loneName) : detail::Utf8(m_own.name);
        const Dialect dialect = m_own.dialect;
        system.dialect = dialect;
        if (const KeyValue* value = Key(LsysKey::Dialect)) {
            if (!DialectFromText(value->value)) {
                Fault(value->line, value->valueColumn,
                      LocalizedMessage("the dialect is abop, fractint or frc, not '%1'",
                                       {Quoted(value->value)}));
            }
        }
        for (std::size_t k = 0; k < kLsysKeyCount; ++k) {
            if (m_own.keys[k]) {
                places.keys[k] = m_own.keys[k]->place;
            }
        }
        places.insertAt = m_own.insertAt;
        places.insertNeedsLineEnd = m_own.insertNeedsLineEnd;
        RefuseKeys(dialect);
        ReadAxiom(system, dialect);
        ReadAngle(system, dialect);
        ReadDepth(system, dialect);
        ReadHeading(system, dialect);
        ReadSymbolKeys(system, dialect);
        ReadSeed(system);
        ReadView(system);
        ReadFrcPlace(system, dialect);
        ReadRules(system, dialect);
        return system;
    }

private:
    const KeyValue* Key(LsysKey key) const {
        const auto index = static_cast<std::size_t>(key);
        if (m_own.keys[index]) {
            return &*m_own.keys[index];
        }
        if (m_shared && m_shared->keys[index]) {
            return &*m_shared->keys[index];
        }
        return nullptr;
    }

    [[noreturn]] void Missing(LsysKey key) const {
        Fault(m_own.nameLine, m_own.nameColumn,
              LocalizedMessage("the system '%1' has no %2 line", {SystemName(), KeyName(key)}));
    }

    std::string SystemName() const {
        return m_own.name.empty() ? m_fileName : detail::Utf8(m_own.name);
    }

    void RefuseKeys(Dialect dialect) const {
        struct Refusal {
            Dialect dialect;
            LsysKey key;
        };
        static constexpr Refusal kRefused[] = {
            {Dialect::Abop, LsysKey::Start},      {Dialect::Abop, LsysKey::Scale},
            {Dialect::Fractint, LsysKey::Start},  {Dialect::Fractint, LsysKey::Scale},
            {Dialect::Fractint, LsysKey::Ignore}, {Dialect::Frc, LsysKey::View},
            {Dialect::Frc, LsysKey::Draw},        {Dialect::Frc, LsysKey::Move},
            {Dialect::Frc, LsysKey::Ignore},      {Dialect::Frc, LsysKey::Seed},
        };
        for (const Refusal& refusal : kRefused) {
            if (refusal.dialect != dialect) {
                continue;
            }
            if (const KeyValue* value = Key(refusal.key)) {
                Fault(value->line, value->keyColumn,
                      LocalizedMessage("%1 has no meaning in the %2 dialect",
                                       {KeyName(refusal.key), DialectName(dialect)}));
            }
        }
    }

    void ReadAxiom(SystemDefinition& system, Dialect dialect) const {
        const KeyValue* value = Key(LsysKey::Axiom);
        if (!value) {
            Missing(LsysKey::Axiom);
        }
        if (dialect == Dialect::Frc) {
            system.axiom = ParseQuotedBytes(value->value, value->line, value->valueColumn);
            return;
        }
        system.axiom = ParseSymbolValue(*value, dialect);
        if (system.axiom.empty()) {
            Fault(value->line, value->valueColumn,
                  LocalizedMessage("the axiom is empty: the system would draw nothing"));
        }
    }

    void ReadAngle(SystemDefinition& system, Dialect dialect) const {
        const KeyValue* value = Key(LsysKey::Angle);
        if (!value) {
            Missing(LsysKey::Angle);
        }
        std::u32string text = value->value;
        if (dialect == Dialect::Frc) {
            const std::optional<double> angle = ParseFrcDouble(text);
            if (!angle) {
                Fault(value->line, value->valueColumn,
                      LocalizedMessage("'%1' is not a number", {Quoted(text)}));
            }
            system.angle = *angle;
            return;
        }
        if (dialect == Dialect::Fractint) {
            const std::optional<std::int64_t> turns = ParseWhole(text);
            if (!turns || *turns < kFractintFewestTurns || *turns > kFractintMostTurns) {
                Fault(value->line, value->valueColumn,
                      LocalizedMessage("in the fractint dialect the angle is the whole number "
                                       "of turns in a circle, from 3 to 50, not '%1'",
                                       {Quoted(text)}));
            }
            system.angle = static_cast<double>(*turns);
            return;
        }
        system.angle = ParseDegrees(*value);
    }

    static double ParseDegrees(const KeyValue& value) {
        std::u32string text = value.value;
        if (!text.empty() && text.back() == kDegree) {
            text.pop_back();
        }
        if (text.find(U',') != std::u32string::npos) {
            Fault(value.line, value.valueColumn + static_cast<int>(text.find(U',')),
                  LocalizedMessage("'%1': a decimal is written with '.', not ','",
                                   {Quoted(value.value)}));
        }
        const std::optional<double> degrees = ParseDecimal(text);
        if (!degrees) {
            Fault(value.line, value.valueColumn,
                  LocalizedMessage("'%1' is not a number of degrees", {Quoted(value.value)}));
        }
        return *degrees;
    }

    void ReadDepth(SystemDefinition& system, Dialect dialect) const {
        const KeyValue* value = Key(LsysKey::Depth);
        if (!value) {
            if (dialect != Dialect::Fractint) {
                Missing(LsysKey::Depth);
            }
            system.depth = kFractintDepth;
            return;
        }
        if (dialect == Dialect::Frc) {
            system.depth = ParseInt32Value(*value, value->value, value->valueColumn);
            return;
        }
        const std::optional<std::int64_t> depth = ParseWhole(value->value);
        if (!depth || *depth < 0 || *depth > std::numeric_limits<std::int32_t>::max()) {
            Fault(value->line, value->valueColumn,
                  LocalizedMessage("the depth is a whole number from 0 to 2147483647, not '%1'",
                                   {Quoted(value->value)}));
        }
        system.depth = *depth;
    }

    void ReadHeading(SystemDefinition& system, Dialect dialect) const {
        system.heading = dialect == Dialect::Abop ? kAbopHeading : 0.0;
        const KeyValue* value = Key(LsysKey::Heading);
        if (!value) {
            return;
        }
        if (dialect == Dialect::Frc) {
            const std::optional<double> heading = ParseFrcDouble(value->value);
            if (!heading) {
                Fault(value->line, value->valueColumn,
                      LocalizedMessage("'%1' is not a number", {Quoted(value->value)}));
            }
            system.heading = *heading;
            return;
        }
        system.heading = ParseDegrees(*value);
    }

    void ReadSymbolKeys(SystemDefinition& system, Dialect dialect) const {
        if (const KeyValue* value = Key(LsysKey::Draw)) {
            system.drawSymbols = ParseSymbolSet(*value, dialect, true);
        }
        if (const KeyValue* value = Key(LsysKey::Move)) {
            system.moveSymbols = ParseSymbolSet(*value, dialect, true);
            for (std::size_t i = 0; i < value->value.size(); ++i) {
                const char32_t c = value->value[i];
                for (const char32_t drawn : system.drawSymbols) {
                    if (!IsBlank(c) && SameSymbol(c, drawn, dialect)) {
                        Fault(value->line, value->valueColumn + static_cast<int>(i),
                              LocalizedMessage("'%1' is in both draw: and move:",
                                               {Quoted(std::u32string(1, c))}));
                    }
                }
            }
        }
        if (const KeyValue* value = Key(LsysKey::Ignore)) {
            system.ignoreSymbols = ParseSymbolSet(*value, dialect, false);
        }
    }

    void ReadSeed(SystemDefinition& system) const {
        const KeyValue* value = Key(LsysKey::Seed);
        if (!value) {
            return;
        }
        const std::optional<std::int64_t> seed = ParseWhole(value->value);
        if (!seed || *seed < 0 || *seed > std::numeric_limits<std::uint32_t>::max()) {
            Fault(value->line, value->valueColumn,
                  LocalizedMessage("the seed is a whole number from 0 to 4294967295, not '%1'",
                                   {Quoted(value->value)}));
        }
        system.seed = static_cast<std::uint32_t>(*seed);
    }

    void ReadView(SystemDefinition& system) const {
        const KeyValue* value = Key(LsysKey::View);
        if (!value) {
            return;
        }
        const auto parts = SplitValue(*value);
        std::optional<double> numbers[3];
        if (parts.size() == 3) {
            for (std::size_t i = 0; i < 3; ++i) {
                numbers[i] = ParseDecimal(parts[i].first);
            }
        }
        if (parts.size() != 3 || !numbers[0] || !numbers[1] || !numbers[2] || *numbers[2] <= 0) {
            Fault(value->line, value->valueColumn,
                  LocalizedMessage("the view is three numbers, the centre's x and y and a "
                                   "width above 0, in steps"));
        }
        system.view = engine::ViewDefinition{*numbers[0], *numbers[1], *numbers[2]};
    }

    void ReadFrcPlace(SystemDefinition& system, Dialect dialect) const {
        if (dialect != Dialect::Frc) {
            return;
        }
        const KeyValue* start = Key(LsysKey::Start);
        if (!start) {
            Missing(LsysKey::Start);
        }
        const auto parts = SplitValue(*start);
        if (parts.size() != 2) {
            Fault(start->line, start->valueColumn,
                  LocalizedMessage("the start is two whole numbers, x and y"));
        }
        system.startX = ParseInt32Value(*start, parts[0].first, parts[0].second);
        system.startY = ParseInt32Value(*start, parts[1].first, parts[1].second);
        const KeyValue* scale = Key(LsysKey::Scale);
        if (!scale) {
            Missing(LsysKey::Scale);
        }
        system.scale = ParseInt32Value(*scale, scale->value, scale->valueColumn);
    }

    void ReadRules(SystemDefinition& system, Dialect dialect) const {
        switch (dialect) {
            case Dialect::Abop:
                ReadAbopRules(system);
                return;
            case Dialect::Fractint:
                ReadFractintRules(system);
                return;
            case Dialect::Frc:
                ReadFrcRules(system);
                return;
        }
    }

    void ReadAbopRules(SystemDefinition& system) const {
        for (const ParsedRule& parsed : m_own.rules) {
            const RuleDefinition& rule = parsed.rule;
            const bool contextual = rule.leftContext || rule.rightContext;
            if (contextual && rule.probability) {
                Fault(rule.line, parsed.probabilityColumn,
                      LocalizedMessage("a rule with a context cannot have a probability"));
            }
            system.rules.push_back(rule);
        }
        // The context-free rules of each predecessor: one without a probability, or several
        // that all have one and add up to 1.
        for (std::size_t i = 0; i < system.rules.size(); ++i) {
            const RuleDefinition& rule = system.rules[i];
            if (rule.leftContext || rule.rightContext) {
                continue;
            }
            bool seenBefore = false;
            for (std::size_t k = 0; k < i; ++k) {
                const RuleDefinition& earlier = system.rules[k];
                seenBefore = seenBefore || (!earlier.leftContext && !earlier.rightContext &&
                                            earlier.predecessor == rule.predecessor);
            }
            if (seenBefore) {
                continue;
            }
            std::vector<const RuleDefinition*> group;
            for (std::size_t k = i; k < system.rules.size(); ++k) {
                const RuleDefinition& other = system.rules[k];
                if (!other.leftContext && !other.rightContext &&
                    other.predecessor == rule.predecessor) {
                    group.push_back(&other);
                }
            }
            CheckGroup(group);
        }
    }

    static void CheckGroup(const std::vector<const RuleDefinition*>& group) {
        const std::string symbol = detail::Utf8(std::u32string(1, group[0]->predecessor));
        double sum = 0.0;
        for (const RuleDefinition* rule : group) {
            if (!rule->probability && group.size() > 1) {
                // The second rule is the one too many when the first has no probability.
                const RuleDefinition* extra = rule == group[0] ? group[1] : rule;
                Fault(extra->line, extra->column,
                      LocalizedMessage("'%1' has several rules without a context: each of them "
                                       "needs a probability, or only one may stay",
                                       {symbol}));
            }
            sum += rule->probability.value_or(0.0);
        }
        if (group[0]->probability && std::abs(sum - 1.0) > kProbabilitySlack) {
            char text[32];
            std::snprintf(text, sizeof text, "%.4g", sum);
            Fault(group[0]->line, group[0]->column,
                  LocalizedMessage("the probabilities of the rules of '%1' add up to %2, not 1",
                                   {symbol, text}));
        }
    }

    void ReadFractintRules(SystemDefinition& system) const {
        for (const ParsedRule& parsed : m_own.rules) {
            const RuleDefinition& rule = parsed.rule;
            if (parsed.writtenContext) {
                Fault(rule.line, rule.column,
                      LocalizedMessage("the fractint dialect has no contexts"));
            }
            if (rule.probability) {
                Fault(rule.line, parsed.probabilityColumn,
                      LocalizedMessage("the fractint dialect has no probabilities"));
            }
            if (kFractintFixed.find(detail::AsciiLower(rule.predecessor)) !=
                std::u32string_view::npos) {
                Fault(rule.line, rule.column,
                      LocalizedMessage("'%1' is a command of the fractint dialect that cannot "
                                       "have a rule",
                                       {detail::Utf8(std::u32string(1, rule.predecessor))}));
            }
            // Several rules of one symbol are one rule, their successors joined in file order.
            auto joined = std::find_if(
                system.rules.begin(), system.rules.end(), [&rule](const RuleDefinition& earlier) {
                    return SameSymbol(earlier.predecessor, rule.predecessor, Dialect::Fractint);
                });
            if (joined != system.rules.end()) {
                joined->successor += rule.successor;
            } else {
                system.rules.push_back(rule);
            }
        }
    }

    void ReadFrcRules(SystemDefinition& system) const {
        for (const ParsedRule& parsed : m_own.rules) {
            const RuleDefinition& rule = parsed.rule;
            if (parsed.writtenContext || rule.probability) {
                Fault(rule.line, rule.column,
                      LocalizedMessage("the frc dialect has neither contexts nor probabilities"));
            }
            if (kFrcVariables.find(rule.predecessor) == std::u32string_view::npos) {
                Fault(rule.line, rule.column,
                      LocalizedMessage("the frc dialect has rules for F, X and Y only"));
            }
            for (const RuleDefinition& earlier : system.rules) {
                if (earlier.predecessor == rule.predecessor) {
                    Fault(rule.line, rule.column,
                          LocalizedMessage("a second rule for '%1'",
                                           {detail::Utf8(std::u32string(1, rule.predecessor))}));
                }
            }
            system.rules.push_back(rule);
        }
        // The record always has its three strings: a rule left out is an empty one.
        std::vector<RuleDefinition> ordered;
        for (const char32_t variable : kFrcVariables) {
            RuleDefinition rule;
            rule.predecessor = variable;
            for (const RuleDefinition& given : system.rules) {
                if (given.predecessor == variable) {
                    rule = given;
                }
            }
            ordered.push_back(rule);
        }
        system.rules = std::move(ordered);
    }

    const Region& m_own;
    const Region* m_shared;
    const std::string& m_fileName;
};

std::u32string LoneName(const std::string& fileName) {
    const std::string stem = std::filesystem::path(fileName).stem().string();
    std::u32string name;
    // The name shows in lists only; a file name that is not UTF-8 keeps its ASCII.
    for (const char c : stem) {
        const auto byte = static_cast<unsigned char>(c);
        name += byte < 0x80 ? static_cast<char32_t>(byte) : U'?';
    }
    return name.empty() ? U"?" : name;
}

class LsysParser {
public:
    LsysParser(std::string_view text, const std::string& fileName)
        : m_text(text), m_fileName(fileName) {}

    LsysReadResult Parse() {
        const std::size_t start =
            m_text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
        m_lines = detail::SplitTextLines(m_text, start, false);
        FindDialects();
        m_regions.assign(1, Region{});
        m_regions[0].dialect = m_sharedDialect;
        for (const TextLine& line : m_lines) {
            ReadLine(line);
        }
        if (!m_headerSeen) {
            const TextLine& last = m_lines.back();
            Fault(last.number, static_cast<int>(last.cps.size()) + 1,
                  LocalizedMessage("the file has no 'lsys 1' line: it is not an L-system text "
                                   "document"));
        }
        return Finish();
    }

private:
    // The dialect of each part, found before the lines are read: it decides what a comment
    // is (`;` in `fractint`) and how strings are written (`frc`).
    void FindDialects() {
        std::vector<std::optional<std::u32string>> found(1);
        for (const TextLine& line : m_lines) {
            const Content content = CutComment(line, 0, Dialect::Abop);
            const std::optional<std::vector<KeyValue>> keys = ParseKeyLine(content);
            if (!keys) {
                continue;
            }
            for (const KeyValue& key : *keys) {
                if (key.key == LsysKey::Name) {
                    found.emplace_back();
                } else if (key.key == LsysKey::Dialect && !found.back()) {
                    found.back() = key.value;
                }
            }
        }
        auto dialectOf = [](const std::optional<std::u32string>& text) {
            return text ? DialectFromText(*text) : std::nullopt;
        };
        m_sharedDialect = dialectOf(found[0]).value_or(Dialect::Abop);
        for (std::size_t i = 1; i < found.size(); ++i) {
            m_dialects.push_back(dialectOf(found[i]).value_or(m_sharedDialect));
        }
    }

    void ReadLine(const TextLine& line) {
        const std::size_t first = FirstNonBlank(line);
        std::size_t begin = 0;
        if (BeginsWith(line, first, U"#define")) {
            Fault(line.number, static_cast<int>(first) + 1,
                  LocalizedMessage("#define comes with version 2 of the format"));
        }
        if (BeginsWith(line, first, U"#ignore:")) {
            begin = first + 1;  // the book prints the key so
        }
        const Dialect dialect = m_regions.back().dialect;
        const Content content = CutComment(line, begin, dialect);
        if (content.Blank()) {
            return;
        }
        if (!m_headerSeen) {
            ReadHeader(content);
            return;
        }
        if (std::optional<std::vector<KeyValue>> keys = ParseKeyLine(content)) {
            for (KeyValue& key : *keys) {
                TakeKey(std::move(key), line);
            }
            return;
        }
        RefuseUnknownKey(content);
        m_regions.back().rules.push_back(ParseRule(content, dialect));
    }

    // A word of several characters before a ':' or '=' is a key the table does not know (a
    // rule's predecessor is one symbol, its label `pN`).
    static void RefuseUnknownKey(const Content& content) {
        const std::size_t first = content.SkipBlanks(content.begin);
        std::size_t end = first;
        while (end < content.end && !IsBlank(content.At(end)) && content.At(end) != U':' &&
               content.At(end) != U'=' && !content.quoted[end]) {
            ++end;
        }
        const std::size_t separator = content.SkipBlanks(end);
        if (end - first < 2 || separator >= content.end ||
            (content.At(separator) != U':' && content.At(separator) != U'=')) {
            return;
        }
        const std::u32string word = content.line->cps.substr(first, end - first);
        const bool label = (word[0] == U'p' || word[0] == U'P') &&
                           word.find_first_not_of(U"0123456789", 1) == std::u32string::npos;
        if (!label && word.find_first_of(U"<>\u2192") == std::u32string::npos) {
            Fault(content.line->number, content.Column(first),
                  LocalizedMessage("'%1' is not a key of the format", {detail::Utf8(word)}));
        }
    }

    void ReadHeader(const Content& content) {
        const int line = content.line->number;
        std::size_t i = content.SkipBlanks(content.begin);
        const int column = content.Column(i);
        const std::u32string_view cps(content.line->cps);
        if (!BeginsWith(*content.line, i, U"lsys") ||
            (i + 4 < content.end && !IsBlank(cps[i + 4]))) {
            Fault(line, column,
                  LocalizedMessage("an L-system text document begins with the line 'lsys 1'"));
        }
        i = content.SkipBlanks(i + 4);
        std::size_t last = content.end;
        while (last > i && IsBlank(cps[last - 1])) {
            --last;
        }
        const std::optional<std::int64_t> version = ParseWhole(cps.substr(i, last - i));
        if (!version || *version < kVersion || cps[i] == U'+') {
            Fault(line, content.Column(i),
                  LocalizedMessage("'lsys' is followed by the format's version, a whole number"));
        }
        if (*version > kVersion) {
            Fault(line, content.Column(i),
                  LocalizedMessage("the file is written in version %1 of the format; this "
                                   "program reads version 1",
                                   {detail::Utf8(cps.substr(i, last - i))}));
        }
        m_headerSeen = true;
        m_regions[0].insertAt = content.line->next;
        m_regions[0].insertNeedsLineEnd = !content.line->terminated;
        m_regions[0].nameLine = line;
        m_regions[0].nameColumn = column;
    }

    void TakeKey(KeyValue key, const TextLine& line) {
        if (key.key == LsysKey::Name) {
            StartSystem(key, line);
            return;
        }
        Region& region = m_regions.back();
        const auto index = static_cast<std::size_t>(key.key);
        if (region.keys[index]) {
            Fault(key.line, key.keyColumn,
                  LocalizedMessage("%1 is given twice (first on line %2)",
                                   {KeyName(key.key), std::to_string(region.keys[index]->line)}));
        }
        if (key.key == LsysKey::Dialect && !region.rules.empty()) {
            Fault(key.line, key.keyColumn,
                  LocalizedMessage("dialect: comes before the system's first rule"));
        }
        region.keys[index] = std::move(key);
    }

    void StartSystem(const KeyValue& key, const TextLine& line) {
        if (key.value.empty() || key.value.size() > kLongestName) {
            Fault(key.line, key.valueColumn, LocalizedMessage("a name has 1 to 64 characters"));
        }
        for (std::size_t i = 1; i < m_regions.size(); ++i) {
            if (detail::SameName(m_regions[i].name, key.value)) {
                Fault(key.line, key.valueColumn,
                      LocalizedMessage("the name '%1' is taken by the system of line %2",
                                       {Quoted(key.value), std::to_string(m_regions[i].nameLine)}));
            }
        }
        Region region;
        region.name = key.value;
        region.nameLine = key.line;
        region.nameColumn = key.keyColumn;
        // The pre-pass found every name line (a name starts its line, whatever the dialect).
        const std::size_t index = m_regions.size() - 1;
        region.dialect = index < m_dialects.size() ? m_dialects[index] : m_sharedDialect;
        region.insertAt = line.next;
        region.insertNeedsLineEnd = !line.terminated;
        m_regions.push_back(std::move(region));
    }

    LsysReadResult Finish() {
        LsysReadResult result;
        const bool lone = m_regions.size() == 1;
        if (!lone && !m_regions[0].rules.empty()) {
            const RuleDefinition& rule = m_regions[0].rules.front().rule;
            Fault(rule.line, rule.column,
                  LocalizedMessage("this rule stands before the first name: and belongs to no "
                                   "system"));
        }
        const std::u32string loneName = LoneName(m_fileName);
        for (std::size_t i = lone ? 0 : 1; i < m_regions.size(); ++i) {
            SystemBuilder builder(m_regions[i], lone ? nullptr : &m_regions[0], m_fileName);
            LsysSystemPlaces places;
            result.systems.push_back(builder.Build(loneName, places));
            result.places.push_back(places);
        }
        result.text = std::string(m_text);
        return result;
    }

    std::string_view m_text;
    const std::string& m_fileName;
    std::vector<TextLine> m_lines;
    std::vector<Region> m_regions;
    Dialect m_sharedDialect = Dialect::Abop;
    std::vector<Dialect> m_dialects;  // of the named systems, in order
    bool m_headerSeen = false;
};

}  // namespace

LsysReadResult detail::ParseLsysText(std::string_view text, const std::string& fileName) {
    return LsysParser(text, fileName).Parse();
}

LsysReadResult ReadLsysText(std::string_view text, const std::string& fileName) {
    try {
        return detail::ParseLsysText(text, fileName);
    } catch (const detail::TextFault& fault) {
        LsysReadResult result;
        result.error = detail::MakeReadError(fileName, fault);
        return result;
    }
}

}  // namespace zorvik::document
