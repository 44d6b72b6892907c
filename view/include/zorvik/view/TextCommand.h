#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <QUndoCommand>

#include "zorvik/view/TextState.h"

class CZorvikView;
enum class PictureChange : int;

// One change of a text document in the view's history: typing in the editor, or a picture
// command that edited a key line (X edits `depth:`). Changes by key of one kind in a row are
// one step, as for pictures; so is typing that goes on where it left off.
class TextCommand : public QUndoCommand {
public:
    // The kind of typing that merges: a run of keystrokes, each beginning where the one before
    // ended, without a line end.
    static constexpr int kTypingId = 100;
    static constexpr int kTextIdBase = 1000;

    // The change is already made when the command is pushed. For typing, editEnd is where the
    // edit ended in the text (UTF-16 position of the editor) and lineEnd whether it put in a
    // line end; gesture tells one drag from the next.
    TextCommand(CZorvikView& view, int kind, std::uint64_t gesture, TextState before,
                TextState after, int editStart = -1, int editEnd = -1);

    // Apart from the picture's commands, whose kinds have the same numbers.
    int id() const override { return m_kind < 0 ? -1 : m_kind + kTextIdBase; }
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

private:
    CZorvikView& m_view;
    int m_kind;
    std::uint64_t m_gesture;
    TextState m_before;
    TextState m_after;
    int m_editStart;
    int m_editEnd;
    bool m_done = true;  // the change is on screen already
};
