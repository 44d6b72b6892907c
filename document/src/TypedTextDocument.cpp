#include "zorvik/document/TypedTextDocument.h"

#include <algorithm>
#include <new>

#include "LsysSyntax.h"
#include "zorvik/core/Messages.h"

namespace zorvik::document {

std::optional<LsysReadError> TypedTextDocument::Open(std::string_view text,
                                                     const std::string& fileName,
                                                     bool fromCollection) {
    try {
        LsysDocument reading;
        if (auto error = reading.Read(text, fileName, fromCollection)) {
            return error;
        }
        std::vector<int> nameLines = NameLines(reading);
        std::string typed = reading.Text();
        // Only moves from here on: they cannot fail, so the open is whole or nothing.
        m_reading = std::move(reading);
        m_nameLines = std::move(nameLines);
        m_typed = std::move(typed);
        m_error.reset();
        m_chosen = 0;
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return detail::MemoryReadError(fileName);
    }
}

void TypedTextDocument::SetTypedText(const std::string& text) {
    if (text == m_typed) {
        return;
    }
    // What was typed is kept when it can be (a save writes it); the reading stays the last
    // one that succeeded.
    try {
        m_typed = text;
        const std::string chosenName = ChosenSystem() ? ChosenSystem()->name : std::string();
        // The reading of a collection keeps its file's name for a lone system without `name:`.
        LsysDocument reading = m_reading;
        std::optional<LsysReadError> error = reading.Read(text, m_reading.FileName());
        if (error) {
            m_error = std::move(error);
            return;
        }
        std::vector<int> nameLines = NameLines(reading);
        m_reading = std::move(reading);
        m_nameLines = std::move(nameLines);
        m_error.reset();
        KeepChosenByName(chosenName);
    } catch (const std::bad_alloc&) {
        m_error = detail::MemoryReadError(m_reading.FileName());
    }
}

void TypedTextDocument::KeepChosenByName(const std::string& name) {
    if (auto found = m_reading.FindSystem(name)) {
        m_chosen = *found;
    } else if (m_chosen >= SystemCount()) {
        m_chosen = SystemCount() == 0 ? 0 : SystemCount() - 1;
    }
}

bool TypedTextDocument::Choose(std::size_t index) {
    if (index >= SystemCount()) {
        return false;
    }
    m_chosen = index;
    return true;
}

const zorvik::engine::SystemDefinition* TypedTextDocument::ChosenSystem() const {
    return m_chosen < SystemCount() ? &m_reading.Systems()[m_chosen] : nullptr;
}

int TypedTextDocument::ChosenNameLine() const {
    return m_chosen < m_nameLines.size() ? m_nameLines[m_chosen] : 0;
}

std::optional<std::string> TypedTextDocument::EditChosen(const KeyEdit& edit) {
    if (m_error && m_error->line == 0) {
        return m_error->message;  // a fault without a place: the memory ran out
    }
    if (m_error) {
        return zorvik::LocalizedMessage("the text has an error at line %1: mend it first",
                                        {std::to_string(m_error->line)});
    }
    if (!ChosenSystem()) {
        return zorvik::LocalizedMessage("the text has no system");
    }
    // A change of several keys is made whole or not at all.
    try {
        LsysDocument edited = m_reading;
        if (auto problem = edit(edited, m_chosen)) {
            return problem;
        }
        std::vector<int> nameLines = NameLines(edited);
        std::string typed = edited.Text();
        m_reading = std::move(edited);
        m_nameLines = std::move(nameLines);
        m_typed = std::move(typed);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return detail::MemoryReadError(m_reading.FileName()).message;
    }
}

std::vector<int> TypedTextDocument::NameLines(const LsysDocument& reading) {
    // The reading's text is `.lsys` text (a collection's too, once converted): read again, it
    // tells where each system's key lines are added, the line after its `name:` line (after
    // `lsys 1` for a lone system). The parser itself, so that a failed allocation is thrown.
    const std::string& text = reading.Text();
    const LsysReadResult read = detail::ParseLsysText(text, reading.FileName());
    std::vector<int> lines(reading.Systems().size(), 0);
    for (std::size_t i = 0; i < read.places.size() && i < lines.size(); ++i) {
        const LsysSystemPlaces& places = read.places[i];
        const std::size_t end = std::min(places.insertAt, text.size());
        const auto lineEnds = std::count(text.begin(), text.begin() + static_cast<long>(end), '\n');
        lines[i] = static_cast<int>(lineEnds) + (places.insertNeedsLineEnd ? 1 : 0);
    }
    return lines;
}

}  // namespace zorvik::document
