#include "RenderStatus.h"

#include <cstdio>

#include "zorvik/core/TextExcerpt.h"

void RenderWarning(const std::string& message) {
    // A message carries file names and file text: nothing in it may drive the terminal.
    std::fprintf(stderr, "zorvik-render: %s\n", zorvik::TerminalText(message).c_str());
}

int RenderFailure(const std::string& message) {
    RenderWarning(message);
    return kExitFailure;
}

int UsageFailure(const std::string& message) {
    std::fprintf(stderr, "zorvik-render: %s (see --help)\n", zorvik::TerminalText(message).c_str());
    return kExitUsage;
}
