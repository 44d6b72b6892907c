#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "zorvik/document/TypedTextDocument.h"

// The reading of a typed text off the GUI thread, so that a key is echoed at once however
// large the document. At most one read runs; a request made meanwhile waits in a single place,
// replacing the one waiting before it, so a run of keys reads the text once after the running
// read and never holds two reads of a large text at a time. When a read ends with a newer
// request waiting, its result is dropped; otherwise it is handed to the apply function, which
// takes it only when it is of the text as typed now.
class CTextReadJob : public QObject {
    Q_OBJECT

public:
    using Reading = zorvik::document::TypedTextDocument::TextReading;
    // Takes the reading on the GUI thread; false when it was not of the text as typed now.
    using Apply = std::function<bool(Reading&&)>;

    explicit CTextReadJob(Apply apply, QObject* parent = nullptr);
    // Waits for the running read: its result is not applied.
    ~CTextReadJob() override;

    void Request(std::string text, std::string fileName, std::uint64_t generation);
    // The text was read otherwise (a picture command, undo) or another document came: the
    // request waiting goes and the running read's result will be dropped.
    void Drop();
    // A read runs or waits.
    bool IsBusy() const { return m_running || m_waiting.has_value(); }

signals:
    void readApplied();
    void readDropped();
    // No read runs or waits any more (after the last readApplied or readDropped).
    void idle();

private:
    struct Request_ {
        std::string text;
        std::string fileName;
        std::uint64_t generation = 0;
    };
    void Start(Request_ request);
    void OnFinished(Reading reading);

    Apply m_apply;
    std::thread m_worker;
    bool m_running = false;
    bool m_dropRunning = false;  // the running read's result goes unapplied
    std::optional<Request_> m_waiting;
};
