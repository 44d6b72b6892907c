#include <string>
#include <utility>

#include "zorvik/dialogs/CMyPropertySheet.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/SettingsFile.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/PictureCommand.h"

namespace {

SettingsValues ConfirmedValues(const CMyPropertySheet& sheet) {
    const CMyPropertyPage1& picture = sheet.m_page1;
    const CMyPropertyPage2& steps = sheet.m_page2;
    SettingsValues values;
    values.moveStep = steps.m_moveStep;
    values.rotateStep = steps.m_rotateStep;
    values.zoomStep = steps.m_zoomStep;
    values.picture = picture.Fields();
    return values;
}

// The settings file keeps one value per line, and its reader takes a CR before a line end as
// part of the line end: a string with a line feed in it, or ending in a CR, would not come back
// as it was and would shift the lines after it. Such a string (it can come from a .frc file)
// is refused with the name of its field rather than written.
std::string UnstorableString(const SettingsValues& values) {
    const std::pair<const char*, const CString*> strings[] = {
        {"Атом", &values.picture.m_atom},
        {"F-строка", &values.picture.m_fString},
        {"X-строка", &values.picture.m_xString},
        {"Y-строка", &values.picture.m_yString},
    };
    for (const auto& [label, text] : strings) {
        if (!IsStorableSettingsString(*text)) {
            return label;
        }
    }
    return {};
}

}  // namespace

// The sheet shows the picture and the steps as they are now and writes what the user confirms
// to the settings file; the picture and the steps take the file's values at the next paint,
// which comes at once. When the file cannot be written, the old file is still intact and the
// view keeps what it shows: applying the old file now would make the picture jump back.
void CZorvikView::OnProperties() {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    const CLSystem& picture = document->m_lsystem;
    CMyPropertySheet sheet;
    sheet.m_page1.SetFields(picture.Fields());
    sheet.m_page2.m_moveStep = m_moveStep;
    sheet.m_page2.m_rotateStep = m_rotateStep;
    sheet.m_page2.m_zoomStep = m_zoomStep;
    if (sheet.DoModal() != IDOK) {
        return;
    }
    const SettingsValues values = ConfirmedValues(sheet);
    if (const std::string label = UnstorableString(values); !label.empty()) {
        AfxMessageBox("Файл настроек не записан: значение поля «" + label +
                      "» содержит перевод строки, а в файле настроек каждое значение занимает "
                      "одну строку.");
        return;
    }
    std::string error;
    if (!SaveSettings(values, error)) {
        AfxMessageBox("Файл настроек не записан: " + error);
        return;
    }
    // The paint that follows applies the file; the picture's part of it is taken now as well,
    // as read back from the file, so that it is one step of the history like any other change.
    if (const SettingsReadResult written = ReadSettingsFile(kSettingsFileName); written.ok) {
        const PictureFields before = document->m_lsystem.Fields();
        ApplySettingsToPicture(written.values, document->m_lsystem);
        RecordChange(PictureChange::Single, before);
    }
    m_settingsLoaded = 0;
    RepaintNow();
}
