#include "PictureFiles.h"

#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/SettingsFile.h"

namespace {

// "--name VALUE" or "--name=VALUE". False when args[i] is not this option.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value, std::string& error) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = name + " needs a file name";
        } else {
            value = args[++i];
        }
        return true;
    }
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        if (value.empty()) {
            error = name + " needs a file name";
        }
        return true;
    }
    return false;
}

}  // namespace

bool TakePictureFileOption(const std::vector<std::string>& args, std::size_t& i,
                           PictureFiles& files, std::string& error) {
    if (TakeValue(args, i, "--ini", files.settingsPath, error) ||
        TakeValue(args, i, "--save-frc", files.saveDocumentPath, error) ||
        TakeValue(args, i, "--save-ini", files.saveSettingsPath, error)) {
        return true;
    }
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] == '-') {
        return false;
    }
    if (!files.documentPath.empty()) {
        error = "only one document file may be given, got '" + files.documentPath + "' and '" +
                arg + "'";
        return true;
    }
    files.documentPath = arg;
    return true;
}

std::optional<std::string> LoadPictureFiles(const PictureFiles& files, CZorvikDoc& document,
                                            ViewSteps& steps) {
    std::string error;
    if (!files.documentPath.empty()) {
        if (!document.OnOpenDocument(files.documentPath, error)) {
            return error;
        }
        document.SetPathName(files.documentPath);
    }
    if (!files.settingsPath.empty()) {
        SettingsReadResult settings = ReadSettingsFile(files.settingsPath);
        if (!settings.ok) {
            return settings.error;
        }
        steps.moveStep = settings.values.moveStep;
        steps.rotateStep = settings.values.rotateStep;
        steps.zoomStep = settings.values.zoomStep;
        ApplySettingsToPicture(settings.values, document.m_lsystem);
    }
    return std::nullopt;
}

std::optional<std::string> SavePictureFiles(const PictureFiles& files, CZorvikDoc& document,
                                            const ViewSteps& steps) {
    std::string error;
    if (!files.saveDocumentPath.empty() &&
        !document.OnSaveDocument(files.saveDocumentPath, error)) {
        return error;
    }
    if (!files.saveSettingsPath.empty()) {
        SettingsValues values = MakeSettingsValues(document.m_lsystem, steps.moveStep,
                                                   steps.rotateStep, steps.zoomStep);
        if (!WriteSettingsFile(files.saveSettingsPath, values, error)) {
            return error;
        }
    }
    return std::nullopt;
}

std::string PictureFilesUsage() {
    return "  FILE.frc          start from the picture of this document file\n"
           "  --ini FILE        apply a settings file as the program's first paint does: lines 5\n"
           "                    to 14 to the picture, lines 1 to 3 to the steps\n"
           "  --save-frc OUT    write the picture as a document file, as Save does\n"
           "  --save-ini OUT    write a settings file of the picture and the steps (1000, 10,\n"
           "                    1000 unless --ini gave them)\n";
}
