#pragma once

#include <cstdint>

#include <QUndoCommand>

#include "zorvik/engine/PictureFields.h"

class CZorvikView;

// The kinds of change to the picture. Changes by key of one kind that follow each other are one
// step of the history (holding an arrow key makes one step, not a hundred), and so are the
// moves of one drag; every other change is a step of its own.
enum class PictureChange : int {
    Single = -1,  // QUndoCommand's id for a command that never merges
    MoveKeys = 1,
    ZoomKeys,
    RotateKeys,
    Drag,
    Resize,  // the refits of a window being resized, with "Держать по размеру окна" on
    DepthKeys,  // X and Z: 36 presses that went too deep are one Ctrl+Z
    WheelZoom,  // the notches of the wheel in a row
};

// One change of the picture in the view's history: the ten fields before and after it. Undo
// and redo put the fields back into the document and repaint.
class PictureCommand : public QUndoCommand {
public:
    // The change is already made when the command is pushed: its first redo does nothing.
    // gesture tells one drag from the next, so that two drags are two steps.
    PictureCommand(CZorvikView& view, PictureChange kind, std::uint64_t gesture,
                   const PictureFields& before, const PictureFields& after);

    int id() const override { return static_cast<int>(m_kind); }
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

    const PictureFields& Before() const { return m_before; }
    const PictureFields& After() const { return m_after; }

private:
    CZorvikView& m_view;
    PictureChange m_kind;
    std::uint64_t m_gesture;
    PictureFields m_before;
    PictureFields m_after;
    bool m_done = true;  // the change is on screen already
};
