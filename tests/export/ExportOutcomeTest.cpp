#include <gtest/gtest.h>

#include <string>

#include "FileBytes.h"
#include "TempFolder.h"
#include "zorvik/core/Messages.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/ExportPicture.h"
#include "zorvik/export/ImageExport.h"

namespace {

constexpr ImageFormat kFormats[] = {ImageFormat::Bmp, ImageFormat::Png, ImageFormat::Svg,
                                    ImageFormat::Pdf};

// The chain X -> "YF", Y -> "XF" at the deepest depth: its draw would take a frame per level
// and stops at the engine's memory bound.
CLSystem Chain() {
    CLSystem chain;
    chain.SetAtom("X");
    chain.SetXString("YF");
    chain.SetYString("XF");
    chain.SetFString("F");
    chain.m_depth = 2147483647;
    return chain;
}

ImageExportRequest RequestFor(ImageFormat format, CLSystem& picture, DrawContext& context) {
    ImageExportRequest request;
    request.format = format;
    request.width = 120;
    request.height = 90;
    request.page.widthMm = 40;
    request.page.heightMm = 30;
    request.page.marginMm = 5;
    request.page.dpi = 300;
    // A fixed moment: two PDFs made a second apart would otherwise differ in their date.
    request.page.creationTime = 1700000000;
    request.picture.map = [&picture](CDC& dc, int w, int h) {
        MapPictureToArea(dc, picture.m_scale, w, h);
    };
    request.picture.draw = [&picture, &context](CDC& dc) { return picture.Draw(dc, context); };
    return request;
}

// A draw that stops at the memory bound writes no file in any format: the file that was there
// stays, no temporary file is left, and the outcome says why, by its kind.
TEST(ExportOutcome, APictureBeyondTheMemoryBoundWritesNoFileInAnyFormat) {
    for (const ImageFormat format : kFormats) {
        SCOPED_TRACE(ImageFormatExtension(format));
        TempFolder folder;
        const std::string path = folder.File(std::string("chain.") + ImageFormatExtension(format));
        WriteBytes(path, "the old picture");
        CLSystem chain = Chain();
        DrawContext context;
        const ImageExportOutcome outcome =
            ExportImageFile(path, RequestFor(format, chain, context));
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.drawn.kind, DrawOutcome::Kind::MemoryBound);
        EXPECT_EQ(ReadBytes(path), "the old picture");
        EXPECT_EQ(EntryCount(folder.Path()), 1) << "no temporary file left";
        EXPECT_NE(ExportMessage(outcome, path).find("memory bound of 320 MiB"), std::string::npos)
            << ExportMessage(outcome, path);
    }
}

// Once a draw stopped, no byte goes out and no band is drawn again: the stop costs one draw.
TEST(ExportOutcome, AStoppedDrawEndsTheWritingAndTheDrawing) {
    for (const ImageFormat format : kFormats) {
        SCOPED_TRACE(ImageFormatExtension(format));
        ImageExportRequest request;
        request.format = format;
        request.width = 3000;  // BMP and PNG: several bands
        request.height = 3000;
        request.picture.map = [](CDC&, int, int) {};
        int draws = 0;
        request.picture.draw = [&draws](CDC&) {
            ++draws;
            return DrawOutcome::Failure("the system cannot be drawn", 3, 7);
        };
        bool wroteAfterTheDraw = false;
        const ImageExportOutcome outcome =
            ExportImage(request, [&draws, &wroteAfterTheDraw](const void*, std::size_t) {
                wroteAfterTheDraw = wroteAfterTheDraw || draws > 0;
                return true;
            });
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.drawn, DrawOutcome::Failure("the system cannot be drawn", 3, 7));
        EXPECT_EQ(draws, 1);
        EXPECT_FALSE(wroteAfterTheDraw);
    }
}

// A cancel through the progress is a Cancelled outcome, whatever the writer's own words, and
// it has nothing to report.
TEST(ExportOutcome, ACancelThroughTheProgressIsACancelledOutcome) {
    for (const ImageFormat format : kFormats) {
        SCOPED_TRACE(ImageFormatExtension(format));
        CLSystem picture;
        DrawContext context;
        ImageExportRequest request = RequestFor(format, picture, context);
        request.progress = [](double) { return false; };
        TempFolder folder;
        const std::string path = folder.File("cancelled");
        const ImageExportOutcome outcome = ExportImageFile(path, request);
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.drawn.kind, DrawOutcome::Kind::Cancelled);
        EXPECT_EQ(ExportMessage(outcome, path), "");
        EXPECT_EQ(EntryCount(folder.Path()), 0);
    }
}

// Every reason an export gives comes from the catalogue: in Russian when the window is.
TEST(ExportOutcome, TheReasonsComeInTheMessagesLanguage) {
    zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian);
    CLSystem picture;
    DrawContext context;
    ImageExportRequest noArea = RequestFor(ImageFormat::Png, picture, context);
    noArea.height = 0;
    ImageExportRequest noPage = RequestFor(ImageFormat::Pdf, picture, context);
    noPage.page.marginMm = 100;
    const std::string area = ExportImageFile("a.png", noArea).error;
    const std::string page = ExportImageFile("a.pdf", noPage).error;
    CLSystem chain = Chain();
    TempFolder folder;
    const std::string bound = ExportMessage(
        ExportImageFile(folder.File("chain.svg"), RequestFor(ImageFormat::Svg, chain, context)),
        "chain.svg");
    zorvik::SetMessageLanguage(zorvik::MessageLanguage::English);
    EXPECT_EQ(area,
              "не удалось экспортировать «a.png»: область картины — 120 на 0 пикселей, а "
              "изображению нужен хотя бы один пиксель по каждой оси");
    EXPECT_EQ(page,
              "не удалось экспортировать «a.pdf»: на странице не остаётся места внутри "
              "полей");
    EXPECT_EQ(bound,
              "не удалось экспортировать «chain.svg»: картину нельзя нарисовать целиком в "
              "пределах памяти движка (320 МиБ)");
}

}  // namespace

namespace {

// The one builder of what a writer needs gives the bytes of the pair built by hand, in every
// format, and a fit for a PDF maps the picture's box onto the page without moving it.
TEST(ExportPicture, TheBuiltPairWritesTheBytesOfTheHandBuiltOne) {
    CLSystem picture;
    picture.m_depth = 3;
    for (const ImageFormat format : kFormats) {
        SCOPED_TRACE(ImageFormatExtension(format));
        DrawContext context;
        ImageExportRequest byHand = RequestFor(format, picture, context);
        ImageExportRequest built = byHand;
        DrawContext bands;
        built.picture = AreaPictureOf(zorvik::engine::FrcPicture(picture.Fields()), bands);
        std::string a;
        std::string b;
        ASSERT_TRUE(ExportImage(byHand, [&a](const void* data, std::size_t size) {
                        a.append(static_cast<const char*>(data), size);
                        return true;
                    }).written);
        ASSERT_TRUE(ExportImage(built, [&b](const void* data, std::size_t size) {
                        b.append(static_cast<const char*>(data), size);
                        return true;
                    }).written);
        EXPECT_TRUE(a == b);
        EXPECT_GT(a.size(), 100u);
    }
    DrawContext context;
    ImageExportRequest pdf = RequestFor(ImageFormat::Pdf, picture, context);
    const PlacedPicture placed = PlaceForExport(zorvik::engine::FrcPicture(picture.Fields()), pdf,
                                                ExportPlacement::Fitted, 8, context);
    ASSERT_TRUE(placed.outcome.IsCompleted());
    EXPECT_FALSE(placed.edit.fields) << "the fields do not move on a page";
    EXPECT_EQ(placed.picture->RecordFields(), std::optional<PictureFields>(picture.Fields()));
    ImageExportRequest png = RequestFor(ImageFormat::Png, picture, context);
    const PlacedPicture fitted = PlaceForExport(zorvik::engine::FrcPicture(picture.Fields()), png,
                                                ExportPlacement::Fitted, 8, context);
    ASSERT_TRUE(fitted.edit.fields);
    EXPECT_NE(fitted.edit.fields->m_scale, picture.m_scale) << "fitted to 120 by 90 pixels";
}

}  // namespace
