#pragma once

#include <signal.h>

namespace zorvik {

// What happens when the program is told to stop (SIGINT, SIGTERM) or its terminal closes
// (SIGHUP) while a file is being written: the atomic writer's temporary files are removed, one
// line names the signal, and the program ends with status 128 + the signal's number (130, 143,
// 129), as a shell reports it. A signal that the parent left ignored (nohup's SIGHUP, a
// background job's SIGINT) stays ignored. The
// handler does only what is safe inside a signal handler: it reads the registry of temporary
// files (below), unlinks them and writes with write(2).
//
// SIGXFSZ (a file past `ulimit -f`) and SIGPIPE (a pipe its reader closed, as `| head` does)
// are ignored, so that the write fails with EFBIG or EPIPE and is reported like a full disk
// instead of killing the program without a word.
//
// program: the name that starts the line ("zorvik-render"); the pointer is kept, so it must
// live as long as the process (a literal).
void InstallInterruptCleanup(const char* program);

// The end of a program whose allocation failed where no exception can be thrown (inside GMP,
// whose allocation functions must not return without memory): the temporary files are
// removed as on a signal, one line says that the memory ran out, and the status is 1. It
// allocates nothing.
[[noreturn]] void ExitForLackOfMemory();

// A line of this many columns is on the terminal of standard error now (a progress bar), which
// the handler blanks before it writes its own; 0 when there is none.
void SetInterruptLineToClear(int columns);

// The registry of the temporary files that exist right now. Register returns a slot (or -1
// when every slot is taken: that file is then only removed by its writer). Both are cheap, and
// a signal that arrives between the creation of a file and its registration is held back by
// the caller (see BlockInterrupts).
int RegisterTemporaryFile(const char* path);
void UnregisterTemporaryFile(int slot);

// Holds SIGHUP, SIGINT and SIGTERM back for its lifetime on the calling thread, so that creating a
// temporary file and registering it (or renaming it and forgetting it) is one step for the
// handler.
class BlockInterrupts {
public:
    BlockInterrupts();
    ~BlockInterrupts();
    BlockInterrupts(const BlockInterrupts&) = delete;
    BlockInterrupts& operator=(const BlockInterrupts&) = delete;

private:
    sigset_t m_previous;  // the thread's signal mask before
};

}  // namespace zorvik
