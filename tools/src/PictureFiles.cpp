#include "PictureFiles.h"

#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/SettingsFile.h"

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
