#pragma once

#include <string>
#include <vector>

// The example documents that come with the program, as the file menu's "Примеры" lists them.
struct Example {
    std::string path;   // the .frc file
    std::string title;  // UTF-8, the menu's text
};

// The folder of the examples: share/zorvik/examples beside the executable's bin folder, where
// both the installed program and the build tree keep them.
std::string ExamplesFolder();

// The examples of folder/index.txt in its order ("FILE.frc<TAB>Title" a line), those whose
// file exists; none when the folder or its index is missing.
std::vector<Example> FindExamples(const std::string& folder);
