// Writes the window's bash completion to standard output, from the table of the options the
// program and Qt take (StartupOptionTable), which the start-up check reads as well.
#include <cstdio>
#include <string>

#include "zorvik/app/StartupOptions.h"
#include "zorvik/core/BashCompletion.h"
#include "zorvik/document/DocumentFormat.h"

int main() {
    zorvik::CompletionTable table;
    table.program = "zorvik";
    for (const StartupOption& option : StartupOptionTable()) {
        zorvik::CompletedOption completed;
        completed.names.push_back(option.name);
        if (!option.alias.empty()) {
            completed.names.push_back(option.alias);
        }
        // Qt's values (a platform, a style, a geometry) are Qt's to list.
        completed.value = option.takesValue ? zorvik::CompletedOption::Value::Any
                                            : zorvik::CompletedOption::Value::None;
        table.options.push_back(completed);
    }
    table.documentGlobs = DocumentNameGlobs();
    return zorvik::WriteBashCompletionScript(table, stdout) ? 0 : 1;
}
