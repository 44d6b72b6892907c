#pragma once

#include <cstdint>

#include <QUndoCommand>

#include "zorvik/document/CZorvikDoc.h"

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

// One step of the view's history, whatever the document's grammar: the document's state
// before and after it, kept as a CZorvikDoc::Step (of the text only the edit between the two).
// Changes by key of one kind in a row are one step,
// and so are the moves of one drag; so is typing in the text's editor that goes on where it
// left off. Undo and redo put the state back into the document and repaint.
class PictureCommand : public QUndoCommand {
public:
    // The kind of typing that merges: a run of keystrokes, each beginning where the one before
    // ended, without a line end.
    static constexpr int kTypingId = 100;

    // The change is already made when the command is pushed: its first redo does nothing.
    // kind is a PictureChange or kTypingId; gesture tells one drag from the next, so that two
    // drags are two steps. For typing, editStart and editEnd are where the edit began and
    // ended in the text (UTF-16 positions of the editor), -1 when it ends a run.
    PictureCommand(CZorvikView& view, int kind, std::uint64_t gesture,
                   const CZorvikDoc::State& before, const CZorvikDoc::State& after,
                   int editStart = -1, int editEnd = -1);

    int id() const override { return m_kind < 0 ? -1 : m_kind; }
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

    // The memory the step holds, which the history's budget counts.
    std::size_t Bytes() const { return sizeof(*this) + m_step.text.Bytes(); }

private:
    CZorvikView& m_view;
    int m_kind;
    std::uint64_t m_gesture;
    CZorvikDoc::Step m_step;
    int m_editStart;
    int m_editEnd;
    bool m_done = true;  // the change is on screen already
};
