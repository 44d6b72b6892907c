#include "zorvik/document/TypedTextDocument.h"

#include <algorithm>

#include "zorvik/core/Messages.h"

namespace zorvik::document {

std::optional<LsysReadError> TypedTextDocument::Open(std::string_view text,
                                                     const std::string& fileName,
                                                     bool fromCollection) {
    LsysDocument reading;
    if (auto error = reading.Read(text, fileName, fromCollection)) {
        return error;
    }
    m_reading = std::move(reading);
    FindNameLines();
    m_typed = m_reading.Text();
    m_error.reset();
    m_chosen = 0;
    return std::nullopt;
}

void TypedTextDocument::SetTypedText(const std::string& text) {
    if (text == m_typed) {
        return;
    }
    m_typed = text;
    const std::string chosenName = ChosenSystem() ? ChosenSystem()->name : std::string();
    // The reading of a collection keeps its file's name for a lone system without `name:`.
    LsysDocument reading = m_reading;
    m_error = reading.Read(text, m_reading.FileName());
    if (m_error) {
        return;
    }
    m_reading = std::move(reading);
    FindNameLines();
    KeepChosenByName(chosenName);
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
    if (m_error) {
        return zorvik::LocalizedMessage("the text has an error at line %1: mend it first",
                                        {std::to_string(m_error->line)});
    }
    if (!ChosenSystem()) {
        return zorvik::LocalizedMessage("the text has no system");
    }
    // A change of several keys is made whole or not at all.
    LsysDocument edited = m_reading;
    if (auto problem = edit(edited, m_chosen)) {
        return problem;
    }
    m_reading = std::move(edited);
    FindNameLines();
    m_typed = m_reading.Text();
    return std::nullopt;
}

void TypedTextDocument::FindNameLines() {
    // The reading's text is `.lsys` text (a collection's too, once converted): read again, it
    // tells where each system's key lines are added, the line after its `name:` line (after
    // `lsys 1` for a lone system).
    const std::string& text = m_reading.Text();
    const LsysReadResult read = ReadLsysText(text, m_reading.FileName());
    m_nameLines.assign(SystemCount(), 0);
    for (std::size_t i = 0; i < read.places.size() && i < m_nameLines.size(); ++i) {
        const LsysSystemPlaces& places = read.places[i];
        const std::size_t end = std::min(places.insertAt, text.size());
        const auto lineEnds = std::count(text.begin(), text.begin() + static_cast<long>(end), '\n');
        m_nameLines[i] = static_cast<int>(lineEnds) + (places.insertNeedsLineEnd ? 1 : 0);
    }
}

}  // namespace zorvik::document
