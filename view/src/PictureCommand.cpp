#include "zorvik/view/PictureCommand.h"

#include <algorithm>

#include "zorvik/view/CZorvikView.h"

PictureCommand::PictureCommand(CZorvikView& view, int kind, std::uint64_t gesture,
                               const CZorvikDoc::State& before, const CZorvikDoc::State& after,
                               int editStart, int editEnd)
    : m_view(view),
      m_kind(kind),
      m_gesture(gesture),
      m_step(CZorvikDoc::Step::Between(before, after)),
      m_editStart(editStart),
      m_editEnd(editEnd) {}

// The stack only offers a command of the same id; a drag takes only moves of its own gesture,
// and a run on one system of a collection only changes of that system. Typing merges while
// each edit begins where the last one ended (a word typed, or erased with Backspace from its
// end). Changes that bring the document back to where the step began leave no step behind.
bool PictureCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const PictureCommand*>(other);
    if (next->m_gesture != m_gesture || next->m_step.chosenBefore != m_step.chosenAfter) {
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
    }
    if (!m_step.Absorb(next->m_step)) {
        return false;
    }
    if (m_kind == kTypingId) {
        m_editEnd = next->m_editEnd;
        m_editStart = std::min(m_editStart, next->m_editStart);
    }
    setObsolete(m_step.Empty());
    return true;
}

void PictureCommand::undo() {
    m_view.ShowStep(m_step, false);
    m_done = false;
}

void PictureCommand::redo() {
    if (m_done) {
        return;
    }
    m_view.ShowStep(m_step, true);
    m_done = true;
}
