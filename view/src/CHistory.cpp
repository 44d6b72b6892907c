/*
 * Keeps a linear undo history as an owned list of steps, with m_index counting the steps now
 * applied: those below it can be undone, those from it on redone. A pushed command cuts off the
 * undone tail, joins the top step or becomes a new one, and then the oldest steps go if a budget
 * is exceeded. m_clean is the index of the saved state, -1 once it is out of reach. The public
 * changes take the flags first, so that Report signals just those that differ.
 */
#include "zorvik/view/CHistory.h"

#include "zorvik/view/PictureCommand.h"

CHistory::CHistory(std::size_t maxSteps, std::size_t maxBytes)
    : m_maxSteps(maxSteps), m_maxBytes(maxBytes) {}

CHistory::~CHistory() = default;

std::size_t CHistory::Bytes() const {
    std::size_t bytes = 0;
    for (const auto& step : m_steps) {
        bytes += step->Bytes();
    }
    return bytes;
}

// Takes ownership: a command merged into the top step is destroyed on return, so the caller must
// not keep the pointer.
void CHistory::push(PictureCommand* command) {
    std::unique_ptr<PictureCommand> step(command);
    const Flags before = Now();
    step->redo();
    // The undone steps go; so does the saved state when it was among them.
    m_steps.resize(static_cast<std::size_t>(m_index));
    if (m_clean > m_index) {
        m_clean = -1;
    }
    PictureCommand* top = m_index > 0 ? m_steps.back().get() : nullptr;
    // The saved state must stay on a step boundary: with m_clean and m_index both 2, a merge would
    // alter the state under the mark, so the command becomes step 3.
    if (top && top->id() != -1 && top->id() == step->id() && m_clean != m_index &&
        top->mergeWith(step.get())) {
        if (top->isObsolete()) {
            m_steps.pop_back();
            --m_index;
        }
    } else {
        m_steps.push_back(std::move(step));
        ++m_index;
    }
    DropOldest();
    Report(before);
}

void CHistory::DropOldest() {
    std::size_t bytes = Bytes();
    std::size_t dropped = 0;
    // The newest step stays even when it alone exceeds m_maxBytes.
    while (m_steps.size() - dropped > 1 &&
           (m_steps.size() - dropped > m_maxSteps || bytes > m_maxBytes)) {
        bytes -= m_steps[dropped]->Bytes();
        ++dropped;
    }
    if (dropped == 0) {
        return;
    }
    m_steps.erase(m_steps.begin(), m_steps.begin() + static_cast<long>(dropped));
    m_index -= static_cast<int>(dropped);
    if (m_clean >= 0) {
        // With two steps dropped, a mark of 1 is lost, 2 becomes 0 and 5 becomes 3.
        m_clean = m_clean < static_cast<int>(dropped) ? -1 : m_clean - static_cast<int>(dropped);
    }
}

void CHistory::undo() {
    if (!canUndo()) {
        return;
    }
    const Flags before = Now();
    --m_index;
    m_steps[static_cast<std::size_t>(m_index)]->undo();
    Report(before);
}

void CHistory::redo() {
    if (!canRedo()) {
        return;
    }
    const Flags before = Now();
    m_steps[static_cast<std::size_t>(m_index)]->redo();
    ++m_index;
    Report(before);
}

void CHistory::clear() {
    const Flags before = Now();
    m_steps.clear();
    m_index = 0;
    m_clean = 0;
    Report(before);
}

void CHistory::setClean() {
    const Flags before = Now();
    m_clean = m_index;
    Report(before);
}

void CHistory::Report(const Flags& before) {
    const Flags now = Now();
    if (now.clean != before.clean) {
        emit cleanChanged(now.clean);
    }
    if (now.canUndo != before.canUndo) {
        emit canUndoChanged(now.canUndo);
    }
    if (now.canRedo != before.canRedo) {
        emit canRedoChanged(now.canRedo);
    }
}
