#include "TerminalProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "zorvik/core/InterruptCleanup.h"
#include "zorvik/engine/DrawContext.h"

namespace {

// Work shorter than this shows no bar: most runs end well within it.
constexpr auto kQuietTime = std::chrono::milliseconds(500);
// Often enough to look alive, seldom enough to cost nothing.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarCells = 40;
// "[" + cells + "] " + "100 %"
constexpr int kLineColumns = kBarCells + 2 + 1 + 5;
constexpr double kPercent = 100.0;

void WriteToStandardError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

TerminalProgress::TerminalProgress(const DrawContext& context, bool enabled)
    : m_context(context), m_enabled(enabled), m_started(std::chrono::steady_clock::now()) {
    if (m_enabled) {
        m_thread = std::thread(&TerminalProgress::Run, this);
    }
}

TerminalProgress::~TerminalProgress() {
    Finish();
}

bool TerminalProgress::StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

void TerminalProgress::SetPhase(double base, double share) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_base.store(base);
    m_share.store(share);
    m_hidden = false;
    if (base <= 0.0) {
        m_highest = 0.0;
    }
}

void TerminalProgress::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    Erase();
    m_hidden = true;
}

void TerminalProgress::Finish() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        Erase();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TerminalProgress::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, kRedrawInterval, [this] { return m_stop; })) {
        if (!m_hidden && std::chrono::steady_clock::now() - m_started >= kQuietTime) {
            Draw();
        }
    }
}

void TerminalProgress::Draw() {
    // The engine's progress is an estimate, and the share of a band a guess at its part of the
    // work: the bar keeps its highest value.
    const double estimate =
        std::clamp(m_base.load() + m_share.load() * m_context.Progress(), 0.0, 1.0);
    m_highest = std::max(m_highest, estimate);
    const double done = m_highest;
    const int percent = static_cast<int>(std::floor(done * kPercent));
    if (m_shown && percent == m_lastPercent) {
        return;
    }
    const int filled = static_cast<int>(std::floor(done * kBarCells));
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kBarCells - filled), ' ') + "] ";
    char number[8];
    std::snprintf(number, sizeof number, "%3d %%", percent);
    line += number;
    WriteToStandardError(line);
    m_shown = true;
    m_lastPercent = percent;
    // A signal that ends the program now clears the bar before its own line.
    zorvik::SetInterruptLineToClear(kLineColumns);
}

void TerminalProgress::Erase() {
    if (!m_shown) {
        return;
    }
    WriteToStandardError("\r" + std::string(kLineColumns, ' ') + "\r");
    m_shown = false;
    zorvik::SetInterruptLineToClear(0);
}
