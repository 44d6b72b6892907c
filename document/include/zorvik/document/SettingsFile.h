#pragma once

#include <cstdint>
#include <string>

#include "zorvik/core/CString.h"

// The thirteen values of the settings file fract.ini, in the file's order.
struct SettingsValues {
    std::int32_t moveStep = 1000;
    double rotateStep = 10.0;
    std::int32_t zoomStep = 1000;
    CString atom;
    CString fString;
    CString xString;
    CString yString;
    double angle = 0.0;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t scale = 0;
    double startAngle = 0.0;
    std::int32_t depth = 0;
};

// The outcome of reading a settings file: all thirteen values, or none and a message that
// names the file and the line that failed (line 0 when the file could not be opened at all).
struct SettingsReadResult {
    bool ok = false;
    SettingsValues values;
    int failedLine = 0;
    std::string error;
};

// Reads all fourteen lines; nothing is returned as read unless every value parsed.
SettingsReadResult ReadSettingsFile(const std::string& path);
// Writes the fourteen lines atomically. False with a message naming the file and the reason.
bool WriteSettingsFile(const std::string& path, const SettingsValues& values, std::string& error);
