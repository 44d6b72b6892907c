// The BMP export: the save dialog, the off-screen draw job, and the file.
#include <QWidget>

#include "zorvik/core/Messages.h"
#include "zorvik/device/CDC.h"
#include "zorvik/export/BitmapFile.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/framework/CDialog.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/framework/CFileDialog.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/JobProgress.h"

namespace {

// The one filter in the platform's list form: the text, a NUL, the pattern, a NUL, and the
// literal's own terminating NUL that ends the list.
constexpr char kExportFilter[] = "Файлы изображений (*.bmp)\0*.bmp\0";
constexpr char kExportDefaultExtension[] = "bmp";
constexpr char kExportTitle[] = "Экспорт изображения в формат BMP";

}  // namespace

// The caption shows the file's name only after the file is in place; a failure is shown with
// its reason and leaves the caption as it was, so the caption never reports a failed export as
// done.
void CZorvikView::OnExportBmp() {
    CFileDialog dialog(false, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    dialog.m_ofn.lpstrFilter = kExportFilter;
    dialog.m_ofn.lpstrDefExt = kExportDefaultExtension;
    dialog.m_ofn.lpstrTitle = kExportTitle;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    std::string error;
    if (!ExportToFile(dialog.GetPathName(), &error)) {
        // A cancelled export has nothing to report.
        if (!error.empty()) {
            AfxMessageBox(error);
        }
        return;
    }
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->SetWindowText(dialog.GetFileName());
    }
}

// The bitmap has the client area's size and the screen's bits per pixel; it is filled white
// with a one-pixel black frame and a draw job draws into it through the same raster device
// the window's draws use, so the file shows the window's pixels. As the window's paint does,
// the export applies the settings file first when it has not been since the last reset.
bool CZorvikView::ExportToFile(const std::string& path, std::string* error) {
    if (m_settingsLoaded == 0) {
        LoadSettings();
        m_settingsLoaded = 1;
        RedrawWindow(RDW_INVALIDATE);  // the window shows the picture just applied
    }
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    const int bitsPerPixel = GetScreenBitsPerPixel();
    const std::string problem = CheckBitmapSize(width, height, bitsPerPixel);
    if (!problem.empty()) {
        if (error) {
            *error = zorvik::LocalizedMessage("cannot export '%1': %2", {path, problem});
        }
        return false;
    }
    CRasterBitmap bitmap;
    const DrawOutcome drawn =
        RenderWithProgress(TakeSnapshot(DrawSnapshot::Ground::Framed), bitmap, GetWidget(),
                           QStringLiteral("Экспорт изображения..."));
    if (!drawn.IsCompleted()) {
        // Nothing is written, an existing file stays as it was; a cancel has nothing to
        // report, a picture that could not be drawn whole says why.
        if (error) {
            *error = ExportMessage(ImageExportOutcome{false, drawn, {}}, path);
        }
        return false;
    }
    return WriteBitmapFile(path, bitmap, error) == 1;
}
