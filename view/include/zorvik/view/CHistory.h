#pragma once

#include <QObject>
#include <cstddef>
#include <memory>
#include <vector>

class PictureCommand;

// The window's undo history: the steps, where the document stands among them and which one
// was saved, as a QUndoStack keeps them, with a bound on its memory. Past kMaxSteps steps or
// kMaxBytes of the steps' bytes (PictureCommand::Bytes) the oldest steps are dropped; the newest
// one always stays, whatever its size. A saved step that was dropped can no longer be reached:
// the document then stays modified until it is saved again.
class CHistory : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    explicit CHistory(std::size_t maxSteps = kMaxSteps, std::size_t maxBytes = kMaxBytes);
    ~CHistory() override;

    // Takes the step, whose change is already made (its first redo does nothing), or merges it
    // into the step before as QUndoStack does: never into the saved step; a merge that brings
    // the document back to where the step began leaves no step.
    void push(PictureCommand* command);
    void undo();
    void redo();
    void clear();
    void setClean();

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < count(); }
    bool isClean() const { return m_clean == m_index; }
    int count() const { return static_cast<int>(m_steps.size()); }
    int index() const { return m_index; }
    // What the steps hold, PictureCommand::Bytes summed.
    std::size_t Bytes() const;

signals:
    void cleanChanged(bool clean);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);

private:
    // Emits the signals of what changed since before.
    struct Flags {
        bool clean;
        bool canUndo;
        bool canRedo;
    };
    Flags Now() const { return {isClean(), canUndo(), canRedo()}; }
    void Report(const Flags& before);
    void DropOldest();

    std::vector<std::unique_ptr<PictureCommand>> m_steps;
    int m_index = 0;  // the steps before it are done
    int m_clean = 0;  // -1: the saved state is no longer in the history
    std::size_t m_maxSteps;
    std::size_t m_maxBytes;
};
