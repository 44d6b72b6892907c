#include "zorvik/view/CTextReadJob.h"

#include <memory>
#include <utility>

CTextReadJob::CTextReadJob(Apply apply, QObject* parent)
    : QObject(parent), m_apply(std::move(apply)) {}

CTextReadJob::~CTextReadJob() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void CTextReadJob::Request(std::string text, std::string fileName, std::uint64_t generation) {
    Request_ request{std::move(text), std::move(fileName), generation};
    if (m_running) {
        m_waiting = std::move(request);
        return;
    }
    Start(std::move(request));
}

void CTextReadJob::Drop() {
    m_waiting.reset();
    m_dropRunning = m_running;
}

void CTextReadJob::Start(Request_ request) {
    if (m_worker.joinable()) {
        m_worker.join();  // the last read has posted its result: it is ending
    }
    m_running = true;
    m_dropRunning = false;
    m_worker = std::thread([this, request = std::move(request)] {
        auto reading = std::make_shared<Reading>(zorvik::document::TypedTextDocument::ReadTyped(
            request.text, request.fileName, request.generation));
        // Delivered on the GUI thread; dropped by Qt if the job is gone by then (the
        // destructor joins this thread first, so the job outlives the call).
        QMetaObject::invokeMethod(
            this, [this, reading] { OnFinished(std::move(*reading)); }, Qt::QueuedConnection);
    });
}

void CTextReadJob::OnFinished(Reading reading) {
    m_running = false;
    const bool drop = m_dropRunning || m_waiting.has_value();
    m_dropRunning = false;
    if (m_waiting) {
        Request_ next = std::move(*m_waiting);
        m_waiting.reset();
        Start(std::move(next));
    }
    if (drop || !m_apply(std::move(reading))) {
        emit readDropped();
    } else {
        emit readApplied();
    }
    if (!IsBusy()) {
        emit idle();
    }
}
