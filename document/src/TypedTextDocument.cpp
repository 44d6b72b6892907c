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
    if (text == m_typed && !m_readPending) {
        return;
    }
    try {
        TypeText(text);
    } catch (const std::bad_alloc&) {
        m_error = detail::MemoryReadError(m_reading.FileName());
        return;
    }
    Settle();
}

void TypedTextDocument::TypeText(std::string text) {
    // What was typed is kept when it can be (a save writes it); the reading stays the last
    // one that succeeded.
    m_typed = std::move(text);
    ++m_generation;
    m_readPending = true;
}

TypedTextDocument::TextReading TypedTextDocument::ReadTyped(std::string_view text,
                                                            const std::string& fileName,
                                                            std::uint64_t generation) {
    TextReading read;
    read.generation = generation;
    try {
        // The reading of a collection keeps its file's name for a lone system without `name:`.
        read.error = read.reading.Read(text, fileName);
        if (!read.error) {
            read.nameLines = NameLines(read.reading);
        }
    } catch (const std::bad_alloc&) {
        read.reading = LsysDocument();
        read.nameLines.clear();
        read.error = detail::MemoryReadError(fileName);
    }
    return read;
}

bool TypedTextDocument::ApplyRead(TextReading&& read) {
    if (!m_readPending || read.generation != m_generation) {
        return false;
    }
    m_readPending = false;
    if (read.error) {
        m_error = std::move(read.error);
        return true;
    }
    try {
        const std::string chosenName = ChosenSystem() ? ChosenSystem()->name : std::string();
        m_reading = std::move(read.reading);
        m_nameLines = std::move(read.nameLines);
        m_error.reset();
        KeepChosenByName(chosenName);
    } catch (const std::bad_alloc&) {
        m_error = detail::MemoryReadError(m_reading.FileName());
    }
    return true;
}

void TypedTextDocument::Settle() {
    if (m_readPending) {
        ApplyRead(ReadTyped(m_typed, m_reading.FileName(), m_generation));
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
    Settle();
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
    // A system's key lines are added on the line after its `name:` line (after `lsys 1` for a
    // lone system), and the systems stand in the text in order: one walk counts the line ends
    // up to each in turn.
    const std::string& text = reading.Text();
    const std::vector<LsysSystemPlaces>& places = reading.Places();
    std::vector<int> lines(reading.Systems().size(), 0);
    std::size_t counted = 0;
    long lineEnds = 0;
    for (std::size_t i = 0; i < places.size() && i < lines.size(); ++i) {
        const std::size_t end = std::max(counted, std::min(places[i].insertAt, text.size()));
        lineEnds += std::count(text.begin() + static_cast<long>(counted),
                               text.begin() + static_cast<long>(end), '\n');
        counted = end;
        lines[i] = static_cast<int>(lineEnds) + (places[i].insertNeedsLineEnd ? 1 : 0);
    }
    return lines;
}

}  // namespace zorvik::document
