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

std::optional<DocumentInput> ReadDocumentInput(const std::string& path, std::string& storage,
                                               std::string& error) {
    DocumentInput input;
    if (path == kStandardInputDocument) {
        // A pipe has no name to tell the format by: its content tells it.
        input.name = "standard input";
        input.bytes = StandardInputDocument(error);
    } else {
        input.name = path;
        if (zorvik::ReadFileBytes(path, storage, error)) {
            input.bytes = &storage;
        }
    }
    if (!input.bytes) {
        return std::nullopt;
    }
    const std::optional<DocumentFormat> format = path == kStandardInputDocument
                                                     ? DocumentFormatFromContent(*input.bytes)
                                                     : DocumentFormatOf(path, *input.bytes);
    if (!format) {
        error = NoDocumentFormatMessage(input.name);
        return std::nullopt;
    }
    input.format = *format;
    return input;
}

std::optional<std::string> LoadPictureFiles(const PictureFiles& files, CZorvikDoc& document,
                                            ViewSteps& steps) {
    std::string error;
    if (!files.documentPath.empty()) {
        std::string storage;
        std::optional<DocumentInput> input = files.document;
        if (!input) {
            input = ReadDocumentInput(files.documentPath, storage, error);
        }
        if (!input || !document.ReadDocument(*input->bytes, input->name, input->format, error)) {
            return error;
        }
        if (files.documentPath != kStandardInputDocument) {
            document.SetPathName(files.documentPath);
        }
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
