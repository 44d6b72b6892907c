#include "zorvik/view/PictureCommand.h"

#include <algorithm>

#include "zorvik/view/CZorvikView.h"

PictureCommand::PictureCommand(CZorvikView& view, int kind, std::uint64_t gesture,
                               CZorvikDoc::State before, CZorvikDoc::State after, int editStart,
                               int editEnd)
    : m_view(view),
      m_kind(kind),
      m_gesture(gesture),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_editStart(editStart),
      m_editEnd(editEnd) {}

// The stack only offers a command of the same id; a drag takes only moves of its own gesture,
// and a run on one system of a collection only changes of that system. Typing merges while
// each edit begins where the last one ended (a word typed, or erased with Backspace from its
// end). Changes that bring the document back to where the step began leave no step behind.
bool PictureCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const PictureCommand*>(other);
    if (next->m_gesture != m_gesture || next->m_before.chosen != m_after.chosen) {
        return false;
    }
    if (m_kind == kTypingId) {
        // Forward typing goes on at the end; Backspace erases the character before it.
        const bool continues =
            next->m_editStart == m_editEnd ||
            (next->m_editStart == m_editEnd - 1 && next->m_editEnd == next->m_editStart);
        if (!continues || m_editEnd < 0 || next->m_editStart < 0) {
            return false;
        }
        m_editEnd = next->m_editEnd;
        m_editStart = std::min(m_editStart, next->m_editStart);
    }
    m_after = next->m_after;
    setObsolete(m_after == m_before);
    return true;
}

void PictureCommand::undo() {
    m_view.ShowState(m_before);
    m_done = false;
}

void PictureCommand::redo() {
    if (m_done) {
        return;
    }
    m_view.ShowState(m_after);
    m_done = true;
}
