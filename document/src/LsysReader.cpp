// The `.lsys` reader: the lines of the text, read into the parts of its systems.
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LsysLine.h"
#include "LsysNumbers.h"
#include "LsysSyntax.h"
#include "LsysSystemBuilder.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/LsysDocument.h"

namespace zorvik::document {

namespace {

using namespace detail;
using engine::Dialect;
using engine::RuleDefinition;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::int64_t kVersion = 1;
constexpr std::size_t kLongestName = 64;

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
        // One region a name line and the shared one: reserved, since a region is large (a
        // place for every key) and growing the vector would copy them and double its peak.
        m_regions.reserve(m_dialects.size() + 1);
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
                  LocalizedMessage("'%1' is not a key of the format", {detail::Quoted(word)}));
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
                                   {detail::Quoted(cps.substr(i, last - i))}));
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
        if (const std::optional<int> taken = m_names.Add(key.value, key.line)) {
            Fault(key.line, key.valueColumn,
                  LocalizedMessage("the name '%1' is taken by the system of line %2",
                                   {Quoted(key.value), std::to_string(*taken)}));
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
        result.systems.reserve(m_regions.size());
        result.places.reserve(m_regions.size());
        for (std::size_t i = lone ? 0 : 1; i < m_regions.size(); ++i) {
            LsysSystemPlaces places;
            result.systems.push_back(BuildSystem(m_regions[i], lone ? nullptr : &m_regions[0],
                                                 m_fileName, loneName, places));
            result.places.push_back(places);
        }
        result.text = std::string(m_text);
        return result;
    }

    std::string_view m_text;
    const std::string& m_fileName;
    std::vector<TextLine> m_lines;
    std::vector<Region> m_regions;
    detail::NameIndex m_names;  // of m_regions[1...]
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
    } catch (const std::bad_alloc&) {
        // What the read had built is freed by now: the message has the memory it needs.
        LsysReadResult result;
        result.error = detail::MemoryReadError(fileName);
        return result;
    }
}

}  // namespace zorvik::document
