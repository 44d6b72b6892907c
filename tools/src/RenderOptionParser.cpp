#include "RenderOptionParser.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "zorvik/export/VectorFile.h"

namespace {

const RenderOption* FindOption(std::string_view name) {
    for (const RenderOption& option : RenderOptionTable()) {
        if (option.name == name || (!option.alias.empty() && option.alias == name)) {
            return &option;
        }
    }
    return nullptr;
}

struct Output {
    const char* option;
    const std::string* name;
};

// Every file a run writes is written once: two documents of one base name, or two outputs
// of one document (-o x --save-frc x), would put one file over the other. One pass over a
// table of the names written so far, so that thousands of documents are checked at once.
// Names are compared after lexical normalisation ("./a.bmp" is "a.bmp"); standard output is
// no file.
std::optional<UsageError> CheckDistinctOutputs(const std::vector<Output>& outputs,
                                               const std::vector<std::string>& documents) {
    struct Writer {
        const Output* output;
        const std::string* document;  // nullptr: no document
    };
    std::unordered_map<std::string, Writer> written;
    const std::size_t runs = std::max<std::size_t>(documents.size(), 1);
    for (std::size_t d = 0; d < runs; ++d) {
        const std::string* document = documents.empty() ? nullptr : &documents[d];
        for (const Output& output : outputs) {
            if (*output.name == "-") {
                continue;
            }
            const std::string file =
                document ? ExpandOutputName(*output.name, *document) : *output.name;
            const std::string key = std::filesystem::path(file).lexically_normal().string();
            const auto [at, added] = written.try_emplace(key, Writer{&output, document});
            if (added) {
                continue;
            }
            const Writer& first = at->second;
            if (first.output != &output) {
                return UsageError{std::string(first.output->option) + " '" + *first.output->name +
                                  "' and " + output.option + " '" + *output.name +
                                  "' would both write '" + file + "'"};
            }
            return UsageError{std::string(output.option) + " '" + *output.name + "': '" +
                              *first.document + "' and '" + *document + "' would both write '" +
                              file + "'"};
        }
    }
    return std::nullopt;
}

// The checks that look at the whole command line, after every option was read.
std::optional<UsageError> CheckCombination(const RenderOptions& options) {
    if (options.showHelp || options.showVersion) {
        return std::nullopt;
    }
    if (options.exportSizeGiven && !options.outputPath && !options.fit) {
        return UsageError{
            "--size describes the BMP export or the fit's area and needs -o or --fit"};
    }
    if (options.exportBitsGiven && !options.outputPath) {
        return UsageError{"--bits describes the BMP export and needs -o"};
    }
    if (options.fitMarginGiven && !options.fit) {
        return UsageError{"--margin is the fit's margin and needs --fit"};
    }
    const bool toStandardOutput = options.outputPath && *options.outputPath == "-";
    if (toStandardOutput && options.printSegments) {
        return UsageError{"-o - and --segments both write to standard output"};
    }
    std::vector<Output> outputs;
    if (options.outputPath) {
        outputs.push_back({"-o", &*options.outputPath});
    }
    if (!options.files.saveDocumentPath.empty()) {
        outputs.push_back({"--save-frc", &options.files.saveDocumentPath});
    }
    if (!options.files.saveSettingsPath.empty()) {
        outputs.push_back({"--save-ini", &options.files.saveSettingsPath});
    }
    if (!options.saveLsysPath.empty()) {
        outputs.push_back({"--save-lsys", &options.saveLsysPath});
    }
    if (outputs.empty() && !options.printSegments && !options.printStats && !options.listSystems) {
        return UsageError{std::string("nothing to do: ") + kUsageLine +
                          " with -o, --segments, --stats, --list, --save-frc, --save-ini or "
                          "--save-lsys"};
    }
    if ((options.listSystems || !options.systemName.empty()) && options.documents.empty()) {
        return UsageError{
            "--list and --system concern the systems of a document, and none is "
            "given"};
    }
    const std::size_t documents = options.documents.size();
    const std::size_t fromStandardInput = static_cast<std::size_t>(
        std::count(options.documents.begin(), options.documents.end(), kStandardInputDocument));
    if (fromStandardInput > 1) {
        return UsageError{"standard input ('-') can be read as one document only"};
    }
    if (documents > 1 && options.printSegments) {
        return UsageError{"--segments prints one picture, got " + std::to_string(documents) +
                          " documents"};
    }
    for (const Output& output : outputs) {
        const std::string& name = *output.name;
        const std::string named = std::string(output.option) + " '" + name + "'";
        if (std::string_view(output.option) != "-o" && name == "-") {
            return UsageError{named + ": only -o writes to standard output"};
        }
        if (NamesTheDocument(name) && documents == 0) {
            return UsageError{named +
                              ": %n stands for a document's name, but no document is given"};
        }
        if (documents > 1 && !NamesTheDocument(name)) {
            return UsageError{named + ": with " + std::to_string(documents) +
                              " documents the name needs %n, the document's base name"};
        }
        if (fromStandardInput > 0 && NamesTheDocument(name)) {
            return UsageError{named + ": standard input ('-') has no name for %n"};
        }
    }
    return CheckDistinctOutputs(outputs, options.documents);
}

// The format of -o and the options that fit it, decided before anything is drawn or
// written.
std::optional<UsageError> ResolveImageFormat(RenderOptions& options) {
    if (options.showHelp || options.showVersion) {
        return std::nullopt;
    }
    if (!options.outputPath) {
        if (options.formatOption || options.pageGiven || options.dpiGiven ||
            options.lineWidthGiven) {
            return UsageError{
                "--format, --page, --dpi and --line-width describe the image export and "
                "need -o"};
        }
        return std::nullopt;
    }
    const std::string& path = *options.outputPath;
    if (options.formatOption) {
        options.format = *options.formatOption;
    } else if (options.WritesToStandardOutput()) {
        return UsageError{"-o - writes to standard output and needs --format (" +
                          KnownImageFormats() + ")"};
    } else {
        bool hasExtension = false;
        const std::optional<ImageFormat> format = ImageFormatFromPath(path, hasExtension);
        if (hasExtension && !format) {
            return UsageError{"-o '" + path + "': unknown image format '" +
                              path.substr(path.rfind('.') + 1) + "'; the known ones are " +
                              KnownImageFormats() + " (or give --format)"};
        }
        options.format = format.value_or(ImageFormat::Bmp);
    }
    const bool pdf = options.format == ImageFormat::Pdf;
    const bool vector = pdf || options.format == ImageFormat::Svg;
    if (std::string epochError; pdf && !SourceDateEpoch(&epochError) && !epochError.empty()) {
        return UsageError{epochError};
    }
    if (pdf && options.exportSizeGiven) {
        return UsageError{"--size does not apply to PDF: the page gives the size (--page)"};
    }
    if (vector && options.exportBitsGiven) {
        return UsageError{"--bits applies to BMP and PNG only"};
    }
    if (!pdf && options.pageGiven) {
        return UsageError{"--page applies to PDF only"};
    }
    if (!pdf && options.lineWidthGiven) {
        return UsageError{"--line-width applies to PDF only"};
    }
    if (options.dpiGiven && !pdf && options.format != ImageFormat::Png) {
        return UsageError{"--dpi applies to PDF and PNG only"};
    }
    if (!pdf && (options.exportWidth == 0 || options.exportHeight == 0)) {
        return UsageError{"cannot export '" + path + "': the picture area is " +
                          std::to_string(options.exportWidth) + " by " +
                          std::to_string(options.exportHeight) +
                          " pixels: an image needs at least one pixel each way"};
    }
    return std::nullopt;
}

}  // namespace

std::optional<UsageError> ParseRenderOptions(const std::vector<std::string>& args,
                                             RenderOptions& options) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "-" alone is standard input, a document as any other.
        if (optionsEnded || (!arg.empty() && arg[0] != '-') || arg == kStandardInputDocument) {
            options.documents.push_back(arg);
            continue;
        }
        if (arg.empty()) {
            return UsageError{"an empty argument is neither an option nor a document"};
        }
        // "--name=value", "--name", "-xvalue" or "-x".
        const bool isLong = arg.rfind("--", 0) == 0;
        std::size_t nameEnd = isLong ? arg.find('=') : std::min<std::size_t>(2, arg.size());
        const std::string name = arg.substr(0, nameEnd);
        const RenderOption* option = FindOption(name);
        if (!option || (option->valueName.empty() && !isLong && arg.size() > 2)) {
            return UsageError{"unknown option '" + arg + "'"};
        }
        std::string value;
        const bool inlineValue = nameEnd != std::string::npos && nameEnd < arg.size();
        if (option->valueName.empty()) {
            if (inlineValue) {
                return UsageError{name + " takes no value, got '" + arg + "'"};
            }
        } else if (inlineValue) {
            value = arg.substr(isLong ? nameEnd + 1 : nameEnd);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return UsageError{name + " needs " + std::string(option->valueName)};
        }
        if (std::optional<std::string> problem = option->apply(options, value)) {
            return UsageError{name + " '" + value + "': " + *problem};
        }
    }
    if (auto error = CheckCombination(options)) {
        return error;
    }
    return ResolveImageFormat(options);
}
