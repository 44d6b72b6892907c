#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zorvik/core/CString.h"
#include "zorvik/engine/PictureFields.h"

class CLSystem;

// The name the program gives the settings file: relative, so it lies in the working directory.
inline constexpr const char* kSettingsFileName = "fract.ini";

// The thirteen values of the settings file fract.ini, in the file's order.
struct SettingsValues {
    std::int32_t moveStep = 1000;
    double rotateStep = 10.0;
    std::int32_t zoomStep = 1000;
    PictureFields picture;  // lines 5 to 14, all zeros and empty until read
};

// The outcome of reading a settings file: all thirteen values, or none and a message that
// names the file and the line that failed (line 0 when the file could not be opened at all).
// When ok is false, values holds the defaults above, so a caller whose steps were never set
// can take 1000, 10 and 1000 from it; nothing of the file is in it.
struct SettingsReadResult {
    bool ok = false;
    SettingsValues values;
    int failedLine = 0;
    bool fileMissing = false;  // there is no file at the name at all
    std::string error;
};

// Reads all fourteen lines; nothing is returned as read unless every value parsed.
SettingsReadResult ReadSettingsFile(const std::string& path);
// Whether a string can stand on a line of its own and be read back unchanged: the file keeps
// one value per line and the reader takes CRs before a line end as part of the line end, so a
// line feed anywhere, or a CR at the end, cannot be stored.
bool IsStorableSettingsString(const CString& text);

// Writes the fourteen lines atomically. False with a message naming the file and the reason;
// a string that cannot be stored (see above) is refused and nothing is written.
bool WriteSettingsFile(const std::string& path, const SettingsValues& values, std::string& error);

// The same reader on bytes already in memory. LF and CR LF both end a line; lines 1 to 3 and 9
// to 14 hold exactly one number each, with optional blanks around it; integers must fit 32
// bits. Lines after the fourteenth are ignored. The message names the line, not a file.
SettingsReadResult ParseSettingsText(std::string_view text);
// The fourteen lines as the writer stores them: LF line ends, none after the depth, numbers in
// the classic locale as a default text stream writes them ("60", "25.7143", "1e-05").
std::string FormatSettingsText(const SettingsValues& values);

// Lines 5 to 14 of the file into the picture, the strings through its Set accessors.
void ApplySettingsToPicture(const SettingsValues& values, CLSystem& picture);
// The thirteen values of a picture and the three steps, ready for the writer.
SettingsValues MakeSettingsValues(const CLSystem& picture, std::int32_t moveStep, double rotateStep,
                                  std::int32_t zoomStep);
