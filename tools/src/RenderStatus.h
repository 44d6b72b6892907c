#pragma once

#include <string>

// zorvik-render's exit statuses and its lines on standard error, the same for `.frc` pictures
// and text documents.

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the work failed: a file, the memory, the document
constexpr int kExitUsage = 2;    // the command line is wrong

// The output name that stands for standard output.
constexpr const char* kStandardOutput = "-";

// One line "zorvik-render: MESSAGE" that does not end the work. The message is shown as
// zorvik::TerminalText shows it, so that a file's name or text in it cannot drive a terminal.
void RenderWarning(const std::string& message);
// The same line for a failure of the work; kExitFailure.
int RenderFailure(const std::string& message);
// The line with a pointer to --help for a fault of the command line; kExitUsage.
int UsageFailure(const std::string& message);
