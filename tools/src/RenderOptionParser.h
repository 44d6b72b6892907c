#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RenderOptions.h"

// Reading zorvik-render's command line: each argument by the option table, then the checks that
// look at the line whole (the options that need one another, every output written once, the
// image format and the options that fit it, decided before anything is drawn or written).
//
// Parses argv[1..]; returns the options or the first usage error found. Arguments that are not
// options are documents; "--" ends the options, so every argument after it is a document.
std::optional<UsageError> ParseRenderOptions(const std::vector<std::string>& args,
                                             RenderOptions& options);
