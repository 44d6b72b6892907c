#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zorvik/document/LsysDocument.h"

// A text document as the window holds it: the text as the user typed it, the last reading of
// it that succeeded, the fault of the reading that failed (if the typed text has one) and the
// system the window shows. The picture always comes from the last good reading, so a typing
// error never takes the picture away; the text as typed is what the editor shows and what a
// save writes, so no keystroke is ever lost.
namespace zorvik::document {

class TypedTextDocument {
public:
    // Reads text as the new content (fromCollection: a `.l` collection, kept as its `.lsys`
    // text from then on). On an error nothing changes and the error is returned.
    std::optional<LsysReadError> Open(std::string_view text, const std::string& fileName,
                                      bool fromCollection);

    // The user's text: kept whatever it holds; read at once, and when it reads, the systems
    // follow. The chosen system is kept by its name when the new text still has it.
    void SetTypedText(const std::string& text);

    // Typing, read off the GUI thread: TypeText keeps the text as typed and leaves the reading
    // as it was; ReadTyped reads a copy anywhere (it shares nothing with the document) and
    // ApplyRead takes the reading when it is of the text as typed now, as SetTypedText would.
    struct TextReading {
        std::uint64_t generation = 0;  // of the typed text read
        LsysDocument reading;
        std::vector<int> nameLines;
        std::optional<LsysReadError> error;  // the reading is empty then
    };
    void TypeText(std::string text);
    // Counts the changes of the typed text.
    std::uint64_t Generation() const { return m_generation; }
    // The typed text changed since its last reading was applied.
    bool ReadPending() const { return m_readPending; }
    static TextReading ReadTyped(std::string_view text, const std::string& fileName,
                                 std::uint64_t generation);
    // False, and nothing changes, for a reading of an older typed text.
    bool ApplyRead(TextReading&& read);
    // Reads the typed text now when it is unread; what a change of key lines needs first.
    void Settle();

    const std::string& TypedText() const { return m_typed; }
    // The fault of the typed text; none when it reads.
    const std::optional<LsysReadError>& Error() const { return m_error; }
    // The last good reading.
    const LsysDocument& Reading() const { return m_reading; }
    // The entries of the opened `.l` collection that were left out (name, line, column,
    // reason); none once the typed text has been read as `.lsys`.
    const std::vector<LsysBadEntry>& BadEntries() const { return m_reading.BadEntries(); }
    std::size_t SystemCount() const { return m_reading.Systems().size(); }

    std::size_t Chosen() const { return m_chosen; }
    // False for an index past the systems.
    bool Choose(std::size_t index);
    const zorvik::engine::SystemDefinition* ChosenSystem() const;
    // The 1-based line of the chosen system's `name:` line; 0 when it has none.
    int ChosenNameLine() const;

    // A change of the chosen system's key lines by the window (depth, view, heading, seed,
    // start, scale): applied to the reading of the typed text (read first when unread) and made
    // the typed text. Refused, with the reason, while the typed text has an error (the key
    // line's place is then unknown).
    using KeyEdit = std::function<std::optional<std::string>(LsysDocument&, std::size_t)>;
    std::optional<std::string> EditChosen(const KeyEdit& edit);

private:
    void KeepChosenByName(const std::string& name);
    // The 1-based line of each system's `name:` (where its key lines are added), in one pass
    // over the text; throws std::bad_alloc.
    static std::vector<int> NameLines(const LsysDocument& reading);

    LsysDocument m_reading;
    std::vector<int> m_nameLines;
    std::string m_typed;
    std::optional<LsysReadError> m_error;
    std::size_t m_chosen = 0;
    std::uint64_t m_generation = 0;
    bool m_readPending = false;
};

}  // namespace zorvik::document
