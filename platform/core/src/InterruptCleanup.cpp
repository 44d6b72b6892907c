#include "zorvik/core/InterruptCleanup.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

#include "zorvik/core/Messages.h"

namespace zorvik {

namespace {

// A program has few files open for writing at once (the document, the settings file, one
// export); a writer beyond these still removes its own file, only not on a signal.
constexpr int kSlots = 16;

// Each slot owns its copy of the path, so that the handler never follows a pointer into memory
// that a writer may free meanwhile. A slot is taken by an exchange of its state, filled, then
// published; the handler reads only published slots.
enum SlotState : int { kFree = 0, kFilling = 1, kPublished = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot g_slots[kSlots];
const char* g_program = "zorvik";
std::atomic<int> g_lineToClear{0};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads these");

// write(2) of a whole text; a failure is ignored, as nothing else can be done in a handler.
void WriteAll(const char* text) {
    std::size_t size = std::strlen(text);
    while (size > 0) {
        ssize_t done = ::write(STDERR_FILENO, text, size);
        if (done <= 0) {
            return;
        }
        text += done;
        size -= static_cast<std::size_t>(done);
    }
}

extern "C" void OnInterrupt(int signal) {
    bool removed = false;
    for (Slot& slot : g_slots) {
        if (slot.state.load() == kPublished && ::unlink(slot.path) == 0) {
            removed = true;
        }
    }
    if (const int columns = g_lineToClear.load(); columns > 0) {
        // Blanks a block at a time, built at compile time: nothing is made inside the handler.
        constexpr int kBlanks = 64;
        static constexpr std::array<char, kBlanks + 1> blanks = [] {
            std::array<char, kBlanks + 1> text{};
            text.fill(' ');
            text[kBlanks] = '\0';
            return text;
        }();
        WriteAll("\r");
        for (int left = columns; left > 0; left -= kBlanks) {
            WriteAll(blanks.data() + (left >= kBlanks ? 0 : kBlanks - left));
        }
        WriteAll("\r");
    }
    // The language is an atomic load, safe here; the window's messages are Russian.
    const bool russian = GetMessageLanguage() == MessageLanguage::Russian;
    WriteAll(g_program);
    if (russian) {
        WriteAll(signal == SIGINT   ? ": прервано (SIGINT)"
                 : signal == SIGHUP ? ": терминал закрыт (SIGHUP)"
                                    : ": остановлено (SIGTERM)");
        WriteAll(removed ? "; недописанный файл удалён\n" : "\n");
    } else {
        WriteAll(signal == SIGINT   ? ": interrupted (SIGINT)"
                 : signal == SIGHUP ? ": hung up (SIGHUP)"
                                    : ": terminated (SIGTERM)");
        WriteAll(removed ? "; the unfinished file was removed\n" : "\n");
    }
    // The status a shell gives a program that a signal ended.
    constexpr int kSignalStatusBase = 128;
    ::_exit(kSignalStatusBase + signal);
}

// The signals that end the program with its unfinished files removed: ^C, kill, and the
// terminal closing.
constexpr int kCleanedSignals[] = {SIGHUP, SIGINT, SIGTERM};

void AddCleanedSignals(sigset_t& set) {
    for (const int signal : kCleanedSignals) {
        sigaddset(&set, signal);
    }
}

}  // namespace

void ExitForLackOfMemory() {
    bool removed = false;
    for (Slot& slot : g_slots) {
        if (slot.state.load() == kPublished && ::unlink(slot.path) == 0) {
            removed = true;
        }
    }
    // Fixed texts, as in the handler: no memory is left to make one.
    const bool russian = GetMessageLanguage() == MessageLanguage::Russian;
    WriteAll(g_program);
    if (russian) {
        WriteAll(": не хватает памяти");
        WriteAll(removed ? "; недописанный файл удалён\n" : "\n");
    } else {
        WriteAll(": not enough memory");
        WriteAll(removed ? "; the unfinished file was removed\n" : "\n");
    }
    ::_exit(1);
}

void InstallInterruptCleanup(const char* program) {
    g_program = program;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The other signals wait while the handler runs: one line and one status.
    AddCleanedSignals(action.sa_mask);
    for (const int signal : kCleanedSignals) {
        // A signal the parent ignores stays ignored: under nohup a closed terminal does not
        // stop the export, and a shell's background job is not stopped by ^C.
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void SetInterruptLineToClear(int columns) {
    g_lineToClear.store(columns);
}

int RegisterTemporaryFile(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (g_slots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(g_slots[i].path, path, length + 1);
            g_slots[i].state.store(kPublished);
            return i;
        }
    }
    return -1;
}

void UnregisterTemporaryFile(int slot) {
    if (slot >= 0 && slot < kSlots) {
        g_slots[slot].state.store(kFree);
    }
}

BlockInterrupts::BlockInterrupts() {
    sigset_t blocked;
    sigemptyset(&blocked);
    AddCleanedSignals(blocked);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &m_previous);
}

BlockInterrupts::~BlockInterrupts() {
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

}  // namespace zorvik
