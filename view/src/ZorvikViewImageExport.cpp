// The image export: PNG, SVG, PDF or BMP of any size, drawn and written by a job under a
// progress dialog that can cancel it.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QSpinBox>
#include <filesystem>
#include <memory>

#include "zorvik/core/Messages.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/ExportPicture.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/framework/CFrameWnd.h"
#include "zorvik/framework/CWinApp.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/JobProgress.h"

namespace {

// The largest side the dialog offers: a PNG of 100000 by 100000 pixels is drawn band by band
// in little memory, only the time grows.
constexpr int kLargestSide = 100000;
// The PDF's line width, in points: what zorvik-render's --line-width takes, in steps of a
// twentieth of a point.
constexpr double kThinnestLinePt = 0.05;
constexpr double kWidestLinePt = 72.0;
constexpr double kLineWidthStepPt = 0.05;
constexpr int kLineWidthDecimals = 2;

struct FormatFilter {
    ImageFormat format;
    const char* filter;
};
constexpr FormatFilter kFilters[] = {
    {ImageFormat::Png, "Изображения PNG (*.png)"},
    {ImageFormat::Svg, "Рисунки SVG (*.svg)"},
    {ImageFormat::Pdf, "Документы PDF (*.pdf)"},
    {ImageFormat::Bmp, "Файлы изображений (*.bmp)"},
};

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The page of the page setup (paper and the largest of its margins) for a PDF.
PdfPage PageOfPrinter() {
    PdfPage page;
    QPrinter* printer = AfxGetApp() ? AfxGetApp()->GetPrinter() : nullptr;
    if (!printer) {
        return page;
    }
    const QPageLayout layout = printer->pageLayout();
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    page.widthMm = paper.width();
    page.heightMm = paper.height();
    page.marginMm =
        std::max({margins.left(), margins.top(), margins.right(), margins.bottom(), page.marginMm});
    return page;
}

// What the job needs, owned by it: the picture, the request, the outcome.
struct ExportWork {
    std::shared_ptr<const zorvik::engine::Picture> picture;
    ExportPlacement placement = ExportPlacement::AsItStands;
    ImageExportRequest request;
    std::string path;
    ImageExportOutcome outcome;
    // The context of the draws of the bands, one after the other: its tables serve the next
    // band, and the job's cancel stops the band being drawn.
    DrawContext bands;
};

// Places the work's picture (a fit measures it first), then writes its image; the job's
// context carries the share of the whole image done and the cancel, asked between bands,
// between blocks of a vector file and inside every draw.
DrawOutcome WriteInJob(ExportWork& work, DrawContext& context) {
    ImageExportRequest& r = work.request;
    const PlacedPicture placed =
        PlaceForExport(work.picture, r, work.placement, kDefaultFitMargin, context);
    if (context.CancelRequested()) {
        return DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled);
    }
    if (!placed.outcome.IsCompleted()) {
        return placed.outcome;
    }
    // A fitted image of its own size is the window's "По размеру окна" at that size: a PNG
    // stores the fitted fields, as zorvik-render --fit does.
    if (placed.edit.fields) {
        r.pictureText = EncodePictureText(*placed.edit.fields);
    }
    r.picture = AreaPictureOf(placed.picture, work.bands);
    r.progress = [&context](double done) {
        if (done >= 0) {
            context.SetProgress(done);
        }
        return !context.CancelRequested();
    };
    work.bands.FollowCancelOf(context);
    work.outcome = ExportImageFile(work.path, r);
    if (context.CancelRequested()) {
        return DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled);
    }
    return work.outcome.drawn;
}

}  // namespace

void CZorvikView::OnExportImage() {
    QFileDialog dialog(GetWidget() ? GetWidget()->window() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(Text("Экспорт изображения"));
    QStringList filters;
    for (const FormatFilter& f : kFilters) {
        filters << Text(f.filter);
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters](const QString& filter) {
                         const auto index = filters.indexOf(filter);
                         if (index >= 0) {
                             dialog.setDefaultSuffix(
                                 QString::fromLatin1(ImageFormatExtension(kFilters[index].format)));
                         }
                     });
    // The size and the fit below the dialog's own rows (the dialog is Qt's own, so its layout
    // is a grid that takes more rows).
    CRect client;
    GetClientRect(&client);
    auto* width = new QSpinBox;
    width->setObjectName(QStringLiteral("exportWidth"));
    width->setRange(1, kLargestSide);
    width->setValue(std::max(1, client.Width()));
    auto* height = new QSpinBox;
    height->setObjectName(QStringLiteral("exportHeight"));
    height->setRange(1, kLargestSide);
    height->setValue(std::max(1, client.Height()));
    auto* fit = new QCheckBox(Text("Вписать изображение целиком"));
    fit->setObjectName(QStringLiteral("exportFit"));
    auto* sizeRow = new QWidget;
    auto* sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->addWidget(width);
    sizeLayout->addWidget(new QLabel(QStringLiteral("×")));
    sizeLayout->addWidget(height);
    sizeLayout->addWidget(new QLabel(Text("точек (для PDF — страница из параметров страницы)")));
    sizeLayout->addStretch();
    // The PDF's lines in points, with a point for the decimals whatever the locale, as the
    // program's other dialogs read numbers.
    auto* lineWidth = new QDoubleSpinBox;
    lineWidth->setObjectName(QStringLiteral("exportLineWidth"));
    lineWidth->setLocale(QLocale::c());
    lineWidth->setDecimals(kLineWidthDecimals);
    lineWidth->setRange(kThinnestLinePt, kWidestLinePt);
    lineWidth->setSingleStep(kLineWidthStepPt);
    lineWidth->setValue(PdfPage{}.lineWidthPt);
    auto* lineRow = new QWidget;
    auto* lineLayout = new QHBoxLayout(lineRow);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->addWidget(lineWidth);
    lineLayout->addWidget(new QLabel(Text("пт (только для PDF)")));
    lineLayout->addStretch();
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(Text("Размер:")), row, 0);
        grid->addWidget(sizeRow, row, 1, 1, -1);
        grid->addWidget(fit, row + 1, 1, 1, -1);
        grid->addWidget(new QLabel(Text("Толщина линий:")), row + 2, 0);
        grid->addWidget(lineRow, row + 2, 1, 1, -1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const std::string path = dialog.selectedFiles().front().toStdString();
    bool hasExtension = false;
    std::optional<ImageFormat> format = ImageFormatFromPath(path, hasExtension);
    if (!format) {
        const auto index = filters.indexOf(dialog.selectedNameFilter());
        format = kFilters[index >= 0 ? index : 0].format;
    }
    std::string error;
    if (!ExportImageToFile(path, *format, width->value(), height->value(), fit->isChecked(), &error,
                           lineWidth->value())) {
        if (!error.empty()) {
            AfxMessageBox(error);
        }
        return;
    }
    // The caption stays the document's (it is still the document being edited); the status
    // bar names the file written.
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->SetMessageText("Изображение сохранено: " +
                              QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    }
}

bool CZorvikView::ExportImageToFile(const std::string& path, ImageFormat format, int width,
                                    int height, bool fit, std::string* error,
                                    double pdfLineWidthPt) {
    // As a paint would, the export applies the settings file first when it is due.
    if (m_settingsLoaded == 0) {
        LoadSettings();
        m_settingsLoaded = 1;
        RedrawWindow(RDW_INVALIDATE);
    }
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return false;
    }
    const Shown shown = ShownPicture();
    if (!shown.picture) {
        if (error) {
            *error = zorvik::LocalizedMessage(
                "cannot export '%1': %2",
                {path, m_compileError ? m_compileError->message
                                      : zorvik::LocalizedMessage("the text has no system")});
        }
        return false;
    }
    auto work = std::make_shared<ExportWork>();
    CRect client;
    GetClientRect(&client);
    // What the window shows, on an image of another shape as large as it allows; a picture
    // that no draw has placed yet is fitted.
    work->picture = shown.picture->OnPage({client.Width(), client.Height()}, {width, height});
    work->placement = fit || shown.unplaced ? ExportPlacement::Fitted : ExportPlacement::AsItStands;
    work->path = path;
    ImageExportRequest& request = work->request;
    request.format = format;
    request.width = width;
    request.height = height;
    request.bitsPerPixel = GetScreenBitsPerPixel();
    request.logPixels = GetWidget() ? GetWidget()->logicalDpiX() : 96;
    request.page = PageOfPrinter();
    // The PDF's title is the system's name, or the document's without its extension, as
    // zorvik-render's.
    const zorvik::engine::SystemDefinition* system = document->ChosenSystem();
    request.page.title = system && !system->name.empty()
                             ? system->name
                             : std::filesystem::path(document->GetTitle()).stem().string();
    request.page.lineWidthPt = pdfLineWidthPt;
    // The image of a text system carries no .frc record: its picture is the text's.
    const std::optional<PictureFields> record = shown.picture->RecordFields();
    request.pictureText = record ? EncodePictureText(*record) : std::string();
    if (const std::string problem = CheckImageRequest(request); !problem.empty()) {
        if (error) {
            *error = zorvik::LocalizedMessage("cannot export '%1': %2", {path, problem});
        }
        return false;
    }
    // Everything the work touches is its own: the window may change while it runs.
    CDrawJob job([work](DrawContext& context) { return WriteInJob(*work, context); }, nullptr);
    const DrawOutcome ran =
        RunJobWithProgress(job, GetWidget(), QStringLiteral("Экспорт изображения..."));
    if (ran.kind == DrawOutcome::Kind::Cancelled) {
        // Cancelled: the temporary file is gone, an existing file stays as it was.
        if (error) {
            error->clear();
        }
        return false;
    }
    ImageExportOutcome outcome = work->outcome;
    if (!ran.IsCompleted()) {
        outcome.written = false;
        outcome.drawn = ran;  // stopped before the writing began (the fit's measure)
    }
    if (!outcome.written) {
        if (error) {
            *error = ExportMessage(outcome, path);
        }
        return false;
    }
    return true;
}

void CZorvikView::InstallImageWriter() {
    CZorvikDoc* document = GetDocument();
    if (!document) {
        return;
    }
    document->SetImageWriter([this](const std::string& path, std::string& error) {
        CRect client;
        GetClientRect(&client);
        error.clear();
        return ExportImageToFile(path, ImageFormat::Png, std::max(1, client.Width()),
                                 std::max(1, client.Height()), false, &error);
    });
}
