#include <string>
#include <utility>

#include "zorvik/dialogs/CMyPropertySheet.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/SettingsFile.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/view/CZorvikView.h"

namespace {

SettingsValues ConfirmedValues(const CMyPropertySheet& sheet) {
    const CMyPropertyPage1& picture = sheet.m_page1;
    const CMyPropertyPage2& steps = sheet.m_page2;
    SettingsValues values;
    values.moveStep = steps.m_moveStep;
    values.rotateStep = steps.m_rotateStep;
    values.zoomStep = steps.m_zoomStep;
    values.atom = picture.m_atom;
    values.fString = picture.m_fString;
    values.xString = picture.m_xString;
    values.yString = picture.m_yString;
    values.angle = picture.m_angle;
    values.x0 = picture.m_x0;
    values.y0 = picture.m_y0;
    values.scale = picture.m_scale;
    values.startAngle = picture.m_startAngle;
    values.depth = picture.m_depth;
    return values;
}

// The settings file keeps one value per line, and its reader takes a CR before a line end as
// part of the line end: a string with a line feed in it, or ending in a CR, would not come back
// as it was and would shift the lines after it. Such a string (it can come from a .frc file)
// is refused with the name of its field rather than written.
std::string UnstorableString(const SettingsValues& values) {
    const std::pair<const char*, const CString*> strings[] = {
        {"Атом", &values.atom},
        {"F-строка", &values.fString},
        {"X-строка", &values.xString},
        {"Y-строка", &values.yString},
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
    sheet.m_page1.m_atom = picture.GetAtom();
    sheet.m_page1.m_fString = picture.GetFString();
    sheet.m_page1.m_xString = picture.GetXString();
    sheet.m_page1.m_yString = picture.GetYString();
    sheet.m_page1.m_angle = picture.m_angle;
    sheet.m_page1.m_x0 = picture.m_x0;
    sheet.m_page1.m_y0 = picture.m_y0;
    sheet.m_page1.m_scale = picture.m_scale;
    sheet.m_page1.m_startAngle = picture.m_startAngle;
    sheet.m_page1.m_depth = picture.m_depth;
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
    m_settingsLoaded = 0;
    RepaintNow();
}
