#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <climits>
#include <string_view>

#include "AppFixture.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/resources/resource.h"

namespace {

struct BlackBox {
    int count = 0;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

BlackBox FindDark(const QImage& image, int threshold = 64) {
    BlackBox box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < threshold) {
                ++box.count;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

class PaintAndPrintTest : public AppFixture {
protected:
    // Without a settings file the first paint keeps the built-in picture.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }

    // A4 with 10 mm margins, so that the printable area is known: 190 by 277 mm.
    QPrinter* PdfPrinter(const std::string& name) {
        QPrinter* printer = m_app->GetPrinter();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(WorkPath(name)));
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        return printer;
    }

    static constexpr int kRenderDpi = 50;

    // The page rendered independently, by ghostscript at kRenderDpi. A null image, and a
    // failure that says why, when gs was not found at configuration or does not render the
    // page: the callers assert on the image.
    QImage RenderedPage(const std::string& name) {
        QFile pdf(QString::fromStdString(WorkPath(name)));
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
        if (std::string_view(ZORVIK_GHOSTSCRIPT).empty()) {
            ADD_FAILURE() << "ghostscript (gs) was not found when the build was configured, so "
                             "the printed page cannot be read: install the ghostscript package "
                             "and configure again";
            return QImage();
        }
        const QString png = QString::fromStdString(WorkPath("page.png"));
        QFile::remove(png);
        QProcess gs;
        gs.start(QStringLiteral(ZORVIK_GHOSTSCRIPT),
                 {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pnggray",
                  "-r" + QString::number(kRenderDpi), "-sOutputFile=" + png, pdf.fileName()});
        if (!gs.waitForFinished(30000) || gs.exitStatus() != QProcess::NormalExit ||
            gs.exitCode() != 0) {
            ADD_FAILURE() << "ghostscript (" << ZORVIK_GHOSTSCRIPT << ") could not render " << name
                          << ": " << gs.errorString().toStdString() << "\n"
                          << gs.readAllStandardError().toStdString();
            return QImage();
        }
        return QImage(png);
    }

    void ExpectPdfWithPicture(const std::string& name) {
        const QImage page = RenderedPage(name);
        ASSERT_FALSE(page.isNull());
        BlackBox box = FindDark(page, 160);
        EXPECT_GT(box.count, 300);
        // The picture's square is the printable area's width (190 mm: 374 pixels of the
        // rendered page), centred on the page. The snowflake fills the middle of it as on the
        // screen, where it spans 368 by 424 of the 600 pixels of the square, its centre 16 and
        // 11 of them right of and below the square's: so its size and the place of its centre
        // pin the mapping.
        const double square = 190 / 25.4 * kRenderDpi;
        EXPECT_NEAR(box.right - box.left, square * 368 / 600, 6);
        EXPECT_NEAR(box.bottom - box.top, square * 424 / 600, 6);
        EXPECT_NEAR((box.left + box.right) / 2.0, page.width() / 2.0 + square * 16 / 600, 4);
        EXPECT_NEAR((box.top + box.bottom) / 2.0, page.height() / 2.0 + square * 11 / 600, 4);
    }
};

TEST_F(PaintAndPrintTest, PaintOf800By600ShowsTheBuiltInSnowflakeWhereItBelongs) {
    SetClientSize(800, 600);
    QImage image = SettledImage(*View());
    ASSERT_EQ(image.size(), QSize(800, 600));
    BlackBox box = FindDark(image);
    EXPECT_GT(box.count, 1000);
    EXPECT_GE(box.left, 232);
    EXPECT_LE(box.right, 600);
    EXPECT_GE(box.top, 99);
    EXPECT_LE(box.bottom, 523);
    // The whole snowflake, not a part of it.
    EXPECT_LE(box.left, 236);
    EXPECT_GE(box.right, 596);
    EXPECT_LE(box.top, 103);
    EXPECT_GE(box.bottom, 519);
    // The rest is the window's background colour.
    EXPECT_EQ(image.pixel(5, 5), ViewWidget()->palette().color(QPalette::Window).rgb());
}

// The window's draw maps the picture onto the client area as it is when the draw is asked for:
// an odd size puts the origin at the lower half.
TEST_F(PaintAndPrintTest, OddClientSizePutsTheOriginAtTheLowerHalf) {
    SetClientSize(801, 601);
    const DrawSnapshot snapshot = View()->TakeSnapshot(DrawSnapshot::Ground::Plain);
    EXPECT_EQ(snapshot.width, 801);
    EXPECT_EQ(snapshot.height, 601);
    ASSERT_TRUE(snapshot.picture && snapshot.picture->RecordFields());
    EXPECT_EQ(snapshot.picture->RecordFields()->m_scale, 133000);
    CDC dc;
    snapshot.picture->Map(dc, {snapshot.width, snapshot.height});
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint{400, 300}));
    EXPECT_EQ(dc.GetWindowExt(), (CSize{133000, 133000}));
    EXPECT_EQ(dc.GetMapMode(), MM_ISOTROPIC);
}

TEST_F(PaintAndPrintTest, ZeroScaleDrawsNothingAndNegativeTurnsThePictureOver) {
    SetClientSize(800, 600);
    const BlackBox normal = FindDark(SettledImage(*View()));
    Picture().m_scale = 0;
    EXPECT_EQ(FindDark(SettledImage(*View())).count, 0);
    Picture().m_scale = -133000;
    const BlackBox turned = FindDark(SettledImage(*View()));
    // Turned by 180 degrees about the centre (400, 300).
    EXPECT_NEAR(turned.left, 800 - normal.right, 2);
    EXPECT_NEAR(turned.right, 800 - normal.left, 2);
    EXPECT_NEAR(turned.top, 600 - normal.bottom, 2);
    EXPECT_NEAR(turned.bottom, 600 - normal.top, 2);
}

// The first start has no fract.ini: that is the usual case and the status bar says nothing of
// it (it greeted the user with "cannot open 'fract.ini': No such file or directory").
TEST_F(PaintAndPrintTest, AMissingSettingsFileIsNotReported) {
    EXPECT_EQ(Frame()->GetStatusBar().GetPaneText(0).find("fract.ini"), std::string::npos)
        << Frame()->GetStatusBar().GetPaneText(0);
}

TEST_F(PaintAndPrintTest, PrintingWithoutTheDialogGivesAPdfPageWithThePicture) {
    SetClientSize(800, 600);
    PdfPrinter("direct.pdf");
    ASSERT_TRUE(Frame()->RouteCommand(ID_FILE_PRINT_DIRECT, CmdAction::Execute));
    ExpectPdfWithPicture("direct.pdf");
}

// A square of 1000 units around the origin at the scale 1000 is the picture's square itself:
// on an A4 page it spans the printable area's width and sits in the middle of the page.
TEST_F(PaintAndPrintTest, ThePrintedSquareFitsThePrintableAreaCentred) {
    Picture().SetAtom("F+F+F+F");
    Picture().m_angle = 90;
    Picture().m_depth = 0;
    Picture().m_x0 = -500;
    Picture().m_y0 = 500;
    Picture().m_scale = 1000;
    QPrinter* printer = PdfPrinter("square.pdf");
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    ASSERT_TRUE(Frame()->RouteCommand(ID_FILE_PRINT_DIRECT, CmdAction::Execute));
    const QImage page = RenderedPage("square.pdf");
    ASSERT_FALSE(page.isNull());
    const BlackBox box = FindDark(page, 160);
    // 50 dpi: A4 is 413 by 585 pixels, a 10 mm margin 19.7 pixels, the square 374 pixels.
    EXPECT_NEAR(page.width(), 413, 1);
    EXPECT_NEAR(page.height(), 585, 1);
    EXPECT_NEAR(box.left, 19.7, 2);
    EXPECT_NEAR(box.right, 413 - 19.7, 2);
    EXPECT_NEAR(box.top + box.bottom, page.height(), 3) << "centred from top to bottom";
    EXPECT_NEAR(box.bottom - box.top, box.right - box.left, 3) << "a square, not stretched";
}

// A text system prints the part of the plane the window shows: the unit square in a view two
// steps wide around its centre spans half the printable width of an A4 page (taller than the
// window, so the width goes across), centred.
TEST_F(PaintAndPrintTest, ATextSystemPrintsThePartOfThePlaneTheWindowShows) {
    WriteFile("square.lsys",
              "lsys 1\naxiom: F+F+F+F\nangle: 90\nheading: 0\ndepth: 0\nview: 0.5 0.5 2\n");
    ASSERT_NE(m_app->OpenDocumentFile(WorkPath("square.lsys")), nullptr);
    // After the text pane took its room.
    SetClientSize(400, 300);
    PdfPrinter("text.pdf");
    ASSERT_TRUE(Frame()->RouteCommand(ID_FILE_PRINT_DIRECT, CmdAction::Execute));
    const QImage page = RenderedPage("text.pdf");
    ASSERT_FALSE(page.isNull());
    const BlackBox box = FindDark(page, 160);
    const double half = 190 / 25.4 * kRenderDpi / 2;
    EXPECT_NEAR(box.right - box.left, half, 3);
    EXPECT_NEAR(box.bottom - box.top, half, 3);
    EXPECT_NEAR(box.left + box.right, page.width(), 3) << "centred from left to right";
    EXPECT_NEAR(box.top + box.bottom, page.height(), 3) << "centred from top to bottom";
}

TEST_F(PaintAndPrintTest, CtrlPOpensThePrintDialogAndCancelPrintsNothing) {
    PdfPrinter("cancelled.pdf");
    bool sawPrintDialog = false;
    WhenModal([&](QWidget* modal) {
        sawPrintDialog = qobject_cast<QPrintDialog*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::keyClick(ViewWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(sawPrintDialog);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("cancelled.pdf"))));
}

TEST_F(PaintAndPrintTest, PrintPreviewShowsOnePageWithThePicture) {
    PdfPrinter("unused.pdf");
    int pages = -1;
    int dark = 0;
    WhenModal([&](QWidget* modal) {
        auto* preview = modal->findChild<QPrintPreviewWidget*>();
        if (preview) {
            preview->updatePreview();
            pages = preview->pageCount();
            dark = FindDark(preview->grab().toImage(), 100).count;
        }
        static_cast<QDialog*>(modal)->reject();
    });
    Action(ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_EQ(pages, 1);
    EXPECT_GT(dark, 50);
}

// A picture that cannot be drawn within the memory bound prints no page (a PDF printer writes
// no file) and its preview shows none of it; both say why in the status bar.
TEST_F(PaintAndPrintTest, APictureBeyondTheMemoryBoundPrintsNothingAndSaysWhy) {
    Picture().SetAtom("X");
    Picture().SetXString("YF");
    Picture().SetYString("XF");
    Picture().m_depth = 2147483647;
    const auto message = [this] { return Frame()->GetStatusBar().GetPaneText(0); };
    const std::string reason =
        "картину нельзя нарисовать целиком в пределах памяти движка (320 МиБ)";
    PdfPrinter("chain.pdf");
    ASSERT_TRUE(Frame()->RouteCommand(ID_FILE_PRINT_DIRECT, CmdAction::Execute));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("chain.pdf"))));
    EXPECT_EQ(message(), "Печать остановлена: " + reason);
    Frame()->SetMessageText("");
    WhenModal([](QWidget* modal) {
        if (auto* preview = modal->findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
        }
        static_cast<QDialog*>(modal)->reject();
    });
    Action(ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_EQ(message(), "Страница не нарисована: " + reason);
}

TEST_F(PaintAndPrintTest, PrintSetupAndPageSetupShowThePageSetupDialog) {
    for (UINT id : {ID_FILE_PRINT_SETUP, ID_FILE_PAGE_SETUP}) {
        QString dialogClass;
        WhenModal([&dialogClass](QWidget* modal) {
            dialogClass = QString::fromLatin1(modal->metaObject()->className());
            static_cast<QDialog*>(modal)->reject();
        });
        Action(id)->trigger();
        EXPECT_EQ(dialogClass, QStringLiteral("QPageSetupDialog")) << id;
    }
}

TEST_F(PaintAndPrintTest, PrintingNeverAppliesTheSettingsFile) {
    SettingsValues values;
    values.picture.m_scale = 50000;
    WriteFile("fract.ini", SettingsText(values));
    View()->m_settingsLoaded = 0;
    Picture().m_scale = 140000;
    PdfPrinter("noapply.pdf");
    Frame()->RouteCommand(ID_FILE_PRINT_DIRECT, CmdAction::Execute);
    EXPECT_EQ(Picture().m_scale, 140000);
    EXPECT_EQ(View()->m_settingsLoaded, 0);
}

class SettingsCycleTest : public AppFixture {};

TEST_F(SettingsCycleTest, AppliedAtTheFirstPaintAndAgainOnlyAfterAReset) {
    SettingsValues values;
    values.moveStep = 111;
    values.rotateStep = 2.5;
    values.zoomStep = 222;
    values.picture.m_atom = "F+F";
    values.picture.m_angle = 90.0;
    values.picture.m_scale = 50000;
    values.picture.m_depth = 2;
    values.picture.m_x0 = -100;
    WriteFile("fract.ini", SettingsText(values));
    ASSERT_TRUE(Start());
    EXPECT_EQ(View()->m_settingsLoaded, 1);
    EXPECT_EQ(Picture().m_scale, 50000);
    EXPECT_EQ(Picture().m_x0, -100);
    EXPECT_EQ(Picture().GetAtom().Bytes(), "F+F");
    EXPECT_EQ(View()->m_moveStep, 111);
    EXPECT_EQ(View()->m_rotateStep, 2.5);
    EXPECT_EQ(View()->m_zoomStep, 222);

    Picture().m_scale = 7;
    View()->RedrawWindow();
    EXPECT_EQ(Picture().m_scale, 7);

    View()->m_settingsLoaded = 0;
    View()->RedrawWindow();
    EXPECT_EQ(Picture().m_scale, 50000);
    EXPECT_EQ(View()->m_settingsLoaded, 1);
}

TEST_F(SettingsCycleTest, UnreadableFileChangesNothingButStillSetsTheFlag) {
    WriteFile("fract.ini", "1000\n10\nnot a number\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(View()->m_settingsLoaded, 1);
    EXPECT_EQ(Picture().m_scale, 133000);
    EXPECT_EQ(View()->m_moveStep, 1000);
    EXPECT_EQ(View()->m_rotateStep, 10.0);
    EXPECT_EQ(View()->m_zoomStep, 1000);
}

}  // namespace
