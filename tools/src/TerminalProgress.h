#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class DrawContext;

// A one-line progress bar on standard error for work that takes a while ("[#####     ]  37 %"):
// shown only when standard error is a terminal and the work has run half a second, redrawn a
// few times a second from a thread of its own, and cleared when the work ends, so that the
// terminal keeps only the program's own lines.
//
// The share done is base + share * the context's progress: the draw of one band of an image is
// one share of the whole, a whole draw all of it.
class TerminalProgress {
public:
    // context: the draw context whose progress is shown; it outlives this object.
    TerminalProgress(const DrawContext& context, bool enabled);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // Whether standard error is a terminal (a bar elsewhere would be litter in a log).
    static bool StandardErrorIsTerminal();

    // The part of the whole that the context's draws cover from now on; a bar that Clear hid
    // may show again. The bar never falls, except when a phase starts from 0 (new work).
    void SetPhase(double base, double share);
    // Removes the bar from the screen and keeps it away until the next SetPhase, so that a line
    // written to standard error now stands alone.
    void Clear();
    // Ends the bar: cleared, and never drawn again.
    void Finish();

private:
    void Run();
    void Draw();
    void Erase();  // with m_mutex held

    const DrawContext& m_context;
    const bool m_enabled;
    const std::chrono::steady_clock::time_point m_started;
    std::atomic<double> m_base{0.0};
    std::atomic<double> m_share{1.0};
    std::mutex m_mutex;  // guards the terminal's line and m_stop
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_shown = false;
    bool m_hidden = false;
    int m_lastPercent = -1;
    double m_highest = 0.0;  // the most shown since the work began
    std::thread m_thread;
};
