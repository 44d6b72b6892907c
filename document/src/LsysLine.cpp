// The lines of `.lsys` text: comments and key lines.
#include "LsysLine.h"

#include "zorvik/core/Messages.h"

namespace zorvik::document::detail {

namespace {

using engine::Dialect;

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
    return AsciiLower(c);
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

}  // namespace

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
        value.place.begin = ByteAt(*content.line, first);
        value.place.end = ByteAt(*content.line, last);
        value.place.line = content.line->number;
        keys.push_back(std::move(value));
        key = nextKey;
        at = nextAt;
    }
    return keys;
}

std::optional<Dialect> DialectFromText(std::u32string_view text) {
    for (const Dialect dialect : {Dialect::Abop, Dialect::Fractint, Dialect::Frc}) {
        std::u32string name;
        for (const char* c = DialectName(dialect); *c; ++c) {
            name += static_cast<char32_t>(*c);
        }
        if (SameName(text, name)) {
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
    return SameName(std::u32string_view(line.cps).substr(from, text.size()), text);
}

std::size_t FirstNonBlank(const TextLine& line) {
    std::size_t i = 0;
    while (i < line.cps.size() && IsBlank(line.cps[i])) {
        ++i;
    }
    return i;
}

}  // namespace zorvik::document::detail
