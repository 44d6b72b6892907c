#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale>
#include <optional>
#include <string>

#include "CommaDecimalLocale.h"
#include "ExportTestSupport.h"
#include "IndependentBmpReader.h"
#include "PdfContent.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/document/SettingsFile.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/VectorFile.h"

namespace {

// The check is an EXPECT because ASSERT cannot be used in a function that returns a value; after a
// failure the caller gets whatever was written so far.
std::string Collect(const std::function<int(const BitmapWriteFunction&)>& writer) {
    std::string text;
    EXPECT_EQ(writer([&text](const void* data, std::size_t size) {
                  text.append(static_cast<const char*>(data), size);
                  return true;
              }),
              1);
    return text;
}

// The window runs under the session's locale (Qt sets it), and under a Russian one printf
// writes "595,2756": every writer must print its numbers with a point all the same.
TEST(Locale, EveryWriterPrintsAPointUnderADecimalCommaLocale) {
    TempFolder folder;
    const CommaDecimalLocale locale(folder.Path());
    ASSERT_TRUE(locale.Active()) << "ru_RU.UTF-8 could not be made (Debian package locales), "
                                    "localedef's status "
                                 << locale.LocaledefStatus();
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale writes a decimal comma";

    CLSystem picture;
    picture.m_angle = 25.7;
    picture.m_startAngle = 0.5;
    const AreaPicture area{
        [&picture](CDC& dc, int w, int h) { MapPictureToArea(dc, picture.m_scale, w, h); },
        [&picture](CDC& dc) { return picture.Draw(dc); }};

    // PDF: the page box, the matrix and the line width have decimals.
    PdfPage page;
    page.dpi = 300;
    const std::string pdf =
        Collect([&](const BitmapWriteFunction& write) { return WritePdf(page, area, write); });
    EXPECT_NE(pdf.find("/MediaBox [0 0 595.2756 841.8898]"), std::string::npos);
    const PdfContent content = ReadPdfContent(pdf);
    EXPECT_TRUE(content.ok);
    EXPECT_EQ(content.text.find(','), std::string::npos);
    EXPECT_NEAR(content.matrix[0], 0.24, 1e-9);
    const std::string pdfPath = folder.File("ru.pdf");
    WriteBytes(pdfPath, pdf);
    int status = 0;
    const std::string check =
        RunAndCapture("qpdf --check " + ShellQuote(pdfPath) + " 2>&1", status);
    EXPECT_EQ(status, 0) << check;

    // SVG: the stroke width and the half-pixel move onto the pixels' centres.
    const std::string svg =
        Collect([&](const BitmapWriteFunction& write) { return WriteSvg(800, 600, area, write); });
    EXPECT_NE(svg.find("stroke-width=\"1.015625\""), std::string::npos) << svg.substr(0, 400);
    EXPECT_NE(svg.find("translate(0.5 0.5)"), std::string::npos);
    EXPECT_EQ(svg.find(','), std::string::npos);

    // The settings file and the picture's text in a PNG.
    SettingsValues values;
    values.rotateStep = 12.5;
    values.picture = picture;
    const std::string ini = FormatSettingsText(values);
    EXPECT_NE(ini.find("\n12.5\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\n25.7\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(','), std::string::npos) << ini;
    const std::string text = EncodePictureText(picture);
    EXPECT_NE(text.find("angle=25.7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("startAngle=0.5\n"), std::string::npos) << text;
}

}  // namespace
