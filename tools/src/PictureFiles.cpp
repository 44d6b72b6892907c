#include "PictureFiles.h"

#include "zorvik/core/FileBytes.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/document/SettingsFile.h"

const std::string* StandardInputDocument(std::string& error) {
    static bool read = false;
    static bool ok = false;
    static std::string bytes;
    static std::string failure;
    if (!read) {
        read = true;
        ok = zorvik::ReadStandardInputBytes(bytes, failure);
    }
    if (!ok) {
        error = failure;
        return nullptr;
    }
    return &bytes;
}

bool IsTextOnStandardInput(const std::string& path) {
    if (path != kStandardInputDocument) {
        return false;
    }
    std::string error;
    const std::string* bytes = StandardInputDocument(error);
    return bytes && DocumentFormatFromContent(*bytes) == DocumentFormat::LsysText;
}

std::optional<std::string> LoadPictureFiles(const PictureFiles& files, CZorvikDoc& document,
                                            ViewSteps& steps) {
    std::string error;
    if (files.documentPath == kStandardInputDocument) {
        // A pipe has no name to tell the format by: its content tells it.
        const std::string* bytes = StandardInputDocument(error);
        if (!bytes || !document.ReadDocument(*bytes, "standard input",
                                             DocumentFormatFromContent(*bytes), error)) {
            return error;
        }
    } else if (!files.documentPath.empty()) {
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
    if (!files.saveDocumentPath.empty() && !document.SaveFrcFile(files.saveDocumentPath, error)) {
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
