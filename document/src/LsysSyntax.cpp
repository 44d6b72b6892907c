#include "LsysSyntax.h"

#include <algorithm>
#include <utility>

#include "zorvik/core/Messages.h"
#include "zorvik/core/TextExcerpt.h"

namespace zorvik::document::detail {

namespace {

constexpr char32_t kTab = U'\t';
constexpr char32_t kCarriageReturn = U'\r';
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;

bool DecodeLine(std::string_view text, TextLine& line, int& badColumn) {
    line.cps.clear();
    for (std::size_t i = line.begin; i < line.contentEnd;) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text.substr(0, line.contentEnd), i, c);
        if (length == 0) {
            badColumn = static_cast<int>(line.cps.size()) + 1;
            return false;
        }
        line.cps.push_back(c);
        i += length;
    }
    return true;
}

}  // namespace

std::string Quoted(std::u32string_view text) {
    return Excerpt(Utf8(text));
}

void Fault(int line, int column, std::string message) {
    throw TextFault{line, column, std::move(message)};
}

LsysReadError MakeReadError(const std::string& fileName, const TextFault& fault) {
    LsysReadError error;
    error.line = fault.line;
    error.column = fault.column;
    error.message = LocalizedMessage(
        "'%1', line %2, column %3: %4",
        {fileName, std::to_string(fault.line), std::to_string(fault.column), fault.message});
    return error;
}

LsysReadError MemoryReadError(const std::string& fileName) {
    LsysReadError error;
    error.message = LocalizedMessage("not enough memory to read '%1'", {fileName});
    return error;
}

std::vector<TextLine> SplitTextLines(std::string_view text, std::size_t start,
                                     bool latin1Fallback) {
    std::vector<TextLine> lines;
    // Counted first: growing the vector would copy every line and double its peak.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t at = start;
    int number = 1;
    while (at < text.size() || (at == start && text.size() == start)) {
        TextLine line;
        line.number = number++;
        line.begin = at;
        std::size_t end = text.find('\n', at);
        line.terminated = end != std::string_view::npos;
        if (!line.terminated) {
            end = text.size();
        }
        line.next = line.terminated ? end + 1 : end;
        line.contentEnd = end;
        if (line.terminated && end > at && text[end - 1] == '\r') {
            line.contentEnd = end - 1;
        }
        int badColumn = 0;
        if (!DecodeLine(text, line, badColumn)) {
            if (!latin1Fallback) {
                Fault(line.number, badColumn,
                      LocalizedMessage("the text is not UTF-8 here (save the file as UTF-8)"));
            }
            line.cps.clear();
            line.latin1 = true;
            for (std::size_t i = line.begin; i < line.contentEnd; ++i) {
                line.cps.push_back(static_cast<unsigned char>(text[i]));
            }
        }
        for (std::size_t i = 0; i < line.cps.size(); ++i) {
            const char32_t c = line.cps[i];
            // A CR that is not part of a CR LF is an old Mac line end, not a stray byte: say so.
            if (c == kCarriageReturn) {
                Fault(line.number, static_cast<int>(i) + 1,
                      LocalizedMessage("a line ends with CR alone; lines end with LF or CR LF"));
            }
            if ((c < kFirstPrintable && c != kTab) || c == kDelete) {
                Fault(line.number, static_cast<int>(i) + 1,
                      LocalizedMessage("a control character (code %1) cannot stand in the text",
                                       {std::to_string(static_cast<unsigned>(c))}));
            }
        }
        lines.push_back(std::move(line));
        at = lines.back().next;
        if (!lines.back().terminated) {
            break;
        }
    }
    return lines;
}

std::size_t ByteAt(const TextLine& line, std::size_t index) {
    if (line.latin1) {
        return line.begin + index;
    }
    constexpr char32_t kOneByte = 0x80;
    constexpr char32_t kTwoBytes = 0x800;
    constexpr char32_t kThreeBytes = 0x10000;
    std::size_t at = line.begin;
    for (std::size_t i = 0; i < index; ++i) {
        const char32_t c = line.cps[i];
        at += c < kOneByte ? 1 : c < kTwoBytes ? 2 : c < kThreeBytes ? 3 : 4;
    }
    return at;
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == kTab;
}

char32_t AsciiLower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

bool SameName(std::u32string_view a, std::u32string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::u32string NameIndex::Key(std::u32string_view name) {
    std::u32string key(name);
    for (char32_t& c : key) {
        c = AsciiLower(c);
    }
    return key;
}

std::optional<int> NameIndex::Find(std::u32string_view name) const {
    const auto at = m_lines.find(Key(name));
    if (at == m_lines.end()) {
        return std::nullopt;
    }
    return at->second;
}

std::optional<int> NameIndex::Add(std::u32string_view name, int line) {
    const auto [at, added] = m_lines.try_emplace(Key(name), line);
    if (added) {
        return std::nullopt;
    }
    return at->second;
}

}  // namespace zorvik::document::detail
