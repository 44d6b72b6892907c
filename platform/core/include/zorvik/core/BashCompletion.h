#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zorvik {

// A program's command line as bash completes it: the options, what follows each, and the
// documents. The programs' option tables fill it (zorvik-write-completion and
// zorvik-write-window-completion), so that a new option completes without a second list to
// keep.
struct CompletedOption {
    enum class Value {
        None,         // a switch
        Any,          // a value the shell cannot guess (a size, a number)
        File,         // a file name; globs narrows the names offered (folders always)
        Words,        // one of words
        SystemNames,  // a system of the document on the line: PROGRAM DOCUMENT --list
    };
    std::vector<std::string> names;  // every spelling: "--help", "-h"
    Value value = Value::None;
    std::vector<std::string> words;  // Words: the choices; File: "*.ini" (lower case)
};

struct CompletionTable {
    std::string program;  // "zorvik-render"
    std::vector<CompletedOption> options;
    std::vector<std::string> documentGlobs;  // the names offered as documents, lower case
};

// A bash script that defines the completion function of table.program and registers it with
// `complete`. File names are matched without case, as the programs read extensions; "--"
// ends the options, as on the programs' command lines.
std::string BashCompletionScript(const CompletionTable& table);
// The script written to `out` and flushed, as the programs that write the completions at build
// time do; false when it was not written whole, so that the build stops instead of installing
// a script cut short.
bool WriteBashCompletionScript(const CompletionTable& table, std::FILE* out);

}  // namespace zorvik
