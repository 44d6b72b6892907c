#include "zorvik/view/PictureCommand.h"

#include "zorvik/view/CZorvikView.h"

PictureCommand::PictureCommand(CZorvikView& view, PictureChange kind, std::uint64_t gesture,
                               const PictureFields& before, const PictureFields& after)
    : m_view(view), m_kind(kind), m_gesture(gesture), m_before(before), m_after(after) {}

// The stack only offers a command of the same id; a drag takes only moves of its own gesture.
// Moves that bring the picture back to where the step began leave no step behind.
bool PictureCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const PictureCommand*>(other);
    if (next->m_gesture != m_gesture) {
        return false;
    }
    m_after = next->m_after;
    setObsolete(m_after == m_before);
    return true;
}

void PictureCommand::undo() {
    m_view.ShowFields(m_before);
    m_done = false;
}

void PictureCommand::redo() {
    if (m_done) {
        return;
    }
    m_view.ShowFields(m_after);
    m_done = true;
}
