// The `.l` collection reader: the file's entries become the `.lsys` text of systems of the
// `fractint` dialect, which is then read as any `.lsys` text. An entry with a fault (its own, or
// one the `.lsys` reader finds in the text written for it alone) is left out and its lines kept
// as comments, as the programs these files come from skip it; the fault names the `.l` file's
// line and column. A file with no good entry is refused.
#include <charconv>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "LCollectionTokens.h"
#include "LsysSyntax.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/LsysDocument.h"

namespace zorvik::document {

namespace {

using detail::CheckKeepable;
using detail::Fault;
using detail::IsBlank;
using detail::Lower;
using detail::SplitTokens;
using detail::TextLine;
using detail::Token;
using detail::Trimmed;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLongestName = 64;
constexpr std::int64_t kFewestTurns = 3;
constexpr std::int64_t kMostTurns = 50;

// Where a line of the written text comes from in the `.l` file.
struct Origin {
    int line = 0;
    int column = 0;
};

struct Item {
    enum class Kind { Comment, Angle, Axiom, Rule } kind = Kind::Comment;
    std::u32string value;    // the comment's text, the angle, the axiom or the successor
    std::u32string written;  // the line's text as written, for a key a later one replaces
    char32_t predecessor = 0;
    std::u32string comment;  // a comment at the end of the item's line
    bool hasComment = false;
    Origin origin;
};

struct Entry {
    std::u32string name;
    Origin origin;
    std::vector<Item> items;
    std::optional<detail::TextFault> fault;  // the first; the entry is then left out
};

class CollectionReader {
public:
    explicit CollectionReader(std::string_view text) : m_text(text) {}

    std::string Convert() {
        const std::size_t start =
            m_text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
        const std::vector<TextLine> lines = detail::SplitTextLines(m_text, start, true);
        Emit("lsys 1", {1, 1});
        Emit("dialect: fractint", {1, 1});
        m_lines = &lines;
        for (const TextLine& line : lines) {
            m_lineNumber = line.number;
            ReadLine(line);
        }
        if (m_state == State::Entry) {
            if (!m_entry.fault) {
                m_entry.fault =
                    detail::TextFault{m_entry.origin.line, m_entry.origin.column,
                                      LocalizedMessage("the entry '%1' has no closing '}'",
                                                       {detail::Quoted(m_entry.name)})};
            }
            LeaveOut();
        }
        if (m_goodEntries == 0) {
            if (!m_bad.empty()) {
                Fault(m_bad.front().line, m_bad.front().column, m_bad.front().reason);
            }
            Fault(lines.back().number, 1,
                  LocalizedMessage("the collection has no entry 'Name { ... }'"));
        }
        std::string text;
        for (const std::string& line : m_out) {
            text += line;
            text += '\n';
        }
        return text;
    }

    // Where a line of the written text comes from.
    Origin OriginOf(int writtenLine) const {
        const auto index = static_cast<std::size_t>(writtenLine - 1);
        return index < m_origins.size() ? m_origins[index] : Origin{1, 1};
    }

    std::vector<LsysBadEntry> BadEntries() const { return m_bad; }

private:
    enum class State { Outside, Skipped, Entry };

    void Emit(std::string line, Origin origin) {
        m_out.push_back(std::move(line));
        m_origins.push_back(origin);
    }

    // Runs one step of reading the current entry; a fault marks the entry bad (the first one
    // found is kept) and the reading goes on to its closing brace.
    template <typename Step>
    void InEntry(Step step) {
        if (m_entry.fault) {
            return;
        }
        try {
            step();
        } catch (const detail::TextFault& fault) {
            m_entry.fault = fault;
        }
    }

    // The bad entry: reported, and each of its lines kept as a comment so that saving the
    // collection as `.lsys` loses none of them.
    void LeaveOut() {
        const detail::TextFault& fault = *m_entry.fault;
        m_bad.push_back({detail::Utf8(m_entry.name), fault.line, fault.column, fault.message});
        const Origin origin = m_entry.origin;
        Emit("", origin);
        Emit("# " + LocalizedMessage(
                        "left out (line %1, column %2: %3):",
                        {std::to_string(fault.line), std::to_string(fault.column), fault.message}),
             origin);
        for (int number = origin.line; number <= m_lineNumber; ++number) {
            const TextLine& line = (*m_lines)[static_cast<std::size_t>(number - 1)];
            Emit("# " + detail::Utf8(line.cps), {number, 1});
        }
    }

    void ReadLine(const TextLine& line) {
        const std::u32string& cps = line.cps;
        std::size_t end = cps.find(U';');
        const bool hasComment = end != std::u32string::npos;
        std::u32string comment;
        if (hasComment) {
            comment = cps.substr(end + 1);
        } else {
            end = cps.size();
        }
        m_lineItem = nullptr;
        m_lineOpenedEntry = false;
        std::size_t at = 0;
        while (at < end) {
            at = ReadPiece(line, at, end);
        }
        if (!hasComment) {
            return;
        }
        if (m_state == State::Entry && m_lineItem) {
            m_lineItem->comment = comment;
            m_lineItem->hasComment = true;
        } else if (m_state == State::Entry || m_lineOpenedEntry) {
            Item item;
            item.value = comment;
            item.origin = {line.number, static_cast<int>(end) + 1};
            m_entry.items.push_back(std::move(item));
        } else {
            Emit("#" + detail::Utf8(comment), {line.number, static_cast<int>(end) + 1});
        }
    }

    // Reads cps[at, end) in the current state up to a brace; returns where to go on.
    std::size_t ReadPiece(const TextLine& line, std::size_t at, std::size_t end) {
        const std::u32string& cps = line.cps;
        const char32_t brace = m_state == State::Outside ? U'{' : U'}';
        std::size_t found = cps.find(brace, at);
        if (found >= end) {
            found = std::u32string::npos;
        }
        const std::size_t pieceEnd = found == std::u32string::npos ? end : found;
        const Origin origin{line.number, static_cast<int>(at) + 1};
        switch (m_state) {
            case State::Outside:
                if (found == std::u32string::npos) {
                    KeepAsComment(Trimmed(cps, at, pieceEnd), origin);
                    return end;
                }
                OpenEntry(line, at, found);
                return found + 1;
            case State::Skipped:
                KeepAsComment(Trimmed(cps, at, pieceEnd), origin);
                if (found != std::u32string::npos) {
                    m_state = State::Outside;
                    return found + 1;
                }
                return end;
            case State::Entry:
                ReadEntryText(line, at, pieceEnd);
                if (found != std::u32string::npos) {
                    CloseEntry();
                    return found + 1;
                }
                return end;
        }
        return end;
    }

    void KeepAsComment(const std::u32string& text, Origin origin) {
        if (!text.empty()) {
            Emit("# " + detail::Utf8(text), origin);
        }
    }

    void OpenEntry(const TextLine& line, std::size_t at, std::size_t brace) {
        const std::u32string name = Trimmed(line.cps, at, brace);
        if (name.empty() || Lower(name) == U"comment") {
            KeepAsComment(name, {line.number, static_cast<int>(at) + 1});
            m_state = State::Skipped;
            return;
        }
        std::size_t first = at;
        while (IsBlank(line.cps[first])) {
            ++first;
        }
        const Origin origin{line.number, static_cast<int>(first) + 1};
        m_entry = Entry{};
        m_entry.name = name;
        m_entry.origin = origin;
        m_state = State::Entry;
        m_lineOpenedEntry = true;
        InEntry([&] {
            CheckKeepable({name, origin.column}, line.number);
            if (name.size() > kLongestName) {
                Fault(origin.line, origin.column,
                      LocalizedMessage("a name has 1 to 64 characters"));
            }
            // Only a good entry takes its name: a later entry of the same name may be the
            // good one.
            if (const std::optional<int> taken = m_names.Find(name)) {
                Fault(origin.line, origin.column,
                      LocalizedMessage("the name '%1' is taken by the system of line %2",
                                       {detail::Quoted(name), std::to_string(*taken)}));
            }
        });
    }

    void ReadEntryText(const TextLine& line, std::size_t at, std::size_t end) {
        InEntry([&] { ReadEntryLine(line, at, end); });
    }

    // Words after a value are ignored: `Angle 6 {` is `Angle 6`.
    void ReadEntryLine(const TextLine& line, std::size_t at, std::size_t end) {
        const std::vector<Token> tokens = SplitTokens(line.cps, at, end);
        if (tokens.empty()) {
            return;
        }
        const int number = line.number;
        const std::u32string word = Lower(tokens[0].text);
        Item item;
        item.origin = {number, tokens[0].column};
        item.written = Trimmed(line.cps, at, end);
        if (word == U"angle") {
            item.kind = Item::Kind::Angle;
            std::int64_t turns = 0;
            const std::string digits =
                tokens.size() > 1 ? detail::Utf8(tokens[1].text) : std::string();
            const auto [ptr, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), turns);
            if (digits.empty() || error != std::errc() || ptr != digits.data() + digits.size() ||
                turns < kFewestTurns || turns > kMostTurns) {
                Fault(number, tokens.size() > 1 ? tokens[1].column : tokens[0].column,
                      LocalizedMessage("Angle is followed by a whole number from 3 to 50"));
            }
            item.value = tokens[1].text;
        } else if (word == U"axiom") {
            item.kind = Item::Kind::Axiom;
            if (tokens.size() > 1) {
                CheckKeepable(tokens[1], number);
                item.value = tokens[1].text;
            }
        } else if (tokens[0].text.size() == 1) {
            item.kind = Item::Kind::Rule;
            item.predecessor = tokens[0].text[0];
            CheckKeepable(tokens[0], number);
            if (tokens.size() > 1) {
                CheckKeepable(tokens[1], number);
                item.value = tokens[1].text;
            }
        } else {
            Fault(number, tokens[0].column,
                  LocalizedMessage("'%1' is neither Angle, Axiom nor a rule of one symbol",
                                   {detail::Quoted(tokens[0].text)}));
        }
        m_entry.items.push_back(std::move(item));
        m_lineItem = &m_entry.items.back();
    }

    void CloseEntry() {
        m_state = State::Outside;
        m_lineItem = nullptr;
        if (!m_entry.fault) {
            WriteEntry();
        }
        if (m_entry.fault) {
            LeaveOut();
        }
    }

    // The entry's `.lsys` lines, read alone first: a fault there leaves the entry out.
    void WriteEntry() {
        std::vector<std::string> out;
        std::vector<Origin> origins;
        const auto emit = [&](std::string line, Origin origin) {
            out.push_back(std::move(line));
            origins.push_back(origin);
        };
        emit("", m_entry.origin);
        emit("name: " + detail::Utf8(m_entry.name), m_entry.origin);
        // A later Angle or Axiom replaces an earlier one, which stays as a comment.
        std::size_t lastAngle = m_entry.items.size();
        std::size_t lastAxiom = m_entry.items.size();
        for (std::size_t i = 0; i < m_entry.items.size(); ++i) {
            if (m_entry.items[i].kind == Item::Kind::Angle) {
                lastAngle = i;
            } else if (m_entry.items[i].kind == Item::Kind::Axiom) {
                lastAxiom = i;
            }
        }
        // Named in the `.l` file's words, not in those of the `.lsys` text.
        for (const auto& [last, key] :
             {std::pair{lastAngle, "Angle"}, std::pair{lastAxiom, "Axiom"}}) {
            if (last == m_entry.items.size()) {
                m_entry.fault =
                    detail::TextFault{m_entry.origin.line, m_entry.origin.column,
                                      LocalizedMessage("the entry '%1' has no %2 line",
                                                       {detail::Quoted(m_entry.name), key})};
                return;
            }
        }
        // Several rules of one symbol are written once, joined, where the first stood.
        std::vector<bool> joinedAway(m_entry.items.size(), false);
        for (std::size_t i = 0; i < m_entry.items.size(); ++i) {
            Item& item = m_entry.items[i];
            if (item.kind != Item::Kind::Rule || joinedAway[i]) {
                continue;
            }
            for (std::size_t k = i + 1; k < m_entry.items.size(); ++k) {
                Item& later = m_entry.items[k];
                if (later.kind == Item::Kind::Rule && !joinedAway[k] &&
                    detail::AsciiLower(later.predecessor) == detail::AsciiLower(item.predecessor)) {
                    item.value += later.value;
                    joinedAway[k] = true;
                }
            }
        }
        for (std::size_t i = 0; i < m_entry.items.size(); ++i) {
            const Item& item = m_entry.items[i];
            std::string text;
            switch (item.kind) {
                case Item::Kind::Comment:
                    text = "#" + detail::Utf8(item.value);
                    break;
                case Item::Kind::Angle:
                    text = i == lastAngle ? "angle: " + detail::Utf8(item.value)
                                          : "# " + detail::Utf8(item.written);
                    break;
                case Item::Kind::Axiom:
                    text = i == lastAxiom ? "axiom: " + detail::Utf8(item.value)
                                          : "# " + detail::Utf8(item.written);
                    break;
                case Item::Kind::Rule:
                    if (!joinedAway[i]) {
                        text = detail::Utf8(std::u32string(1, item.predecessor)) + " -> " +
                               detail::Utf8(item.value);
                    }
                    break;
            }
            if (item.hasComment) {
                text += text.empty() ? "#" : " #";
                text += detail::Utf8(item.comment);
            }
            if (!text.empty() || item.kind != Item::Kind::Rule) {
                emit(std::move(text), item.origin);
            }
        }
        // The faults of the `.lsys` reader (no angle or axiom, a rule for a command, ...) on
        // the entry alone, after the two header lines.
        std::string alone = "lsys 1\ndialect: fractint\n";
        for (const std::string& line : out) {
            alone += line;
            alone += '\n';
        }
        try {
            detail::ParseLsysText(alone, std::string());
        } catch (const detail::TextFault& fault) {
            const auto index = static_cast<std::size_t>(fault.line - 3);
            const Origin origin =
                fault.line >= 3 && index < origins.size() ? origins[index] : m_entry.origin;
            m_entry.fault = detail::TextFault{origin.line, origin.column, fault.message};
            return;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            Emit(std::move(out[i]), origins[i]);
        }
        m_names.Add(m_entry.name, m_entry.origin.line);
        ++m_goodEntries;
    }

    std::string_view m_text;
    std::vector<std::string> m_out;
    std::vector<Origin> m_origins;
    State m_state = State::Outside;
    Entry m_entry;
    Item* m_lineItem = nullptr;  // the item the current line holds, for its comment
    bool m_lineOpenedEntry = false;
    detail::NameIndex m_names;  // of the good entries
    int m_goodEntries = 0;
    std::vector<LsysBadEntry> m_bad;
    const std::vector<TextLine>* m_lines = nullptr;
    int m_lineNumber = 0;  // of the line being read
};

}  // namespace

LsysReadResult ReadLCollectionText(std::string_view text, const std::string& fileName) {
    LsysReadResult result;
    try {
        CollectionReader reader(text);
        const std::string converted = reader.Convert();
        try {
            result = detail::ParseLsysText(converted, fileName);
        } catch (detail::TextFault& fault) {
            const Origin origin = reader.OriginOf(fault.line);
            fault.line = origin.line;
            fault.column = origin.column;
            throw;
        }
        result.fromCollection = true;
        result.badEntries = reader.BadEntries();
    } catch (const detail::TextFault& fault) {
        result = LsysReadResult{};
        result.error = detail::MakeReadError(fileName, fault);
    } catch (const std::bad_alloc&) {
        result = LsysReadResult{};
        result.error = detail::MemoryReadError(fileName);
    }
    return result;
}

}  // namespace zorvik::document
