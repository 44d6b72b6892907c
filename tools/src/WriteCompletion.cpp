// Writes zorvik-render's bash completion to standard output, from the option table that the
// parser and --help read, so that the completion offers every option there is.
#include <cstdio>
#include <string>
#include <vector>

#include "RenderOptions.h"
#include "zorvik/core/BashCompletion.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/export/ImageExport.h"

namespace {

using Value = zorvik::CompletedOption::Value;

// "bmp, png, svg, pdf": the formats the export knows.
std::vector<std::string> Formats() {
    std::vector<std::string> formats;
    const std::string list = KnownImageFormats();
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(", ", start);
        if (end == std::string::npos) {
            end = list.size();
        }
        formats.push_back(list.substr(start, end - start));
        start = end + 2;
    }
    return formats;
}

// What follows an option, told by its name where the value is one of few, else by the name
// of its value in the help: FILE is read, OUT and OUT.bmp are written.
zorvik::CompletedOption Completed(const RenderOption& option) {
    zorvik::CompletedOption completed;
    completed.names.emplace_back(option.name);
    if (!option.alias.empty()) {
        completed.names.emplace_back(option.alias);
    }
    const std::string name(option.name);
    const std::string value(option.valueName);
    if (value.empty()) {
        completed.value = Value::None;
    } else if (name == "--format") {
        completed.value = Value::Words;
        completed.words = Formats();
    } else if (name == "--page") {
        completed.value = Value::Words;
        completed.words = {"A4", "Letter"};
    } else if (name == "--system") {
        completed.value = Value::SystemNames;
    } else if (name == "--ini") {
        completed.value = Value::File;
        completed.words = {"*.ini"};
    } else if (value == "FILE" || value.rfind("OUT", 0) == 0) {
        completed.value = Value::File;
    } else {
        completed.value = Value::Any;
    }
    return completed;
}

}  // namespace

int main() {
    zorvik::CompletionTable table;
    table.program = "zorvik-render";
    for (const RenderOption& option : RenderOptionTable()) {
        table.options.push_back(Completed(option));
    }
    table.documentGlobs = DocumentNameGlobs();
    return zorvik::WriteBashCompletionScript(table, stdout) ? 0 : 1;
}
