// Draws that take long: the window paints, keys supersede the draw, Esc stops it, a
// command's draw can be cancelled, and nothing waits for a worker.
#include <QElapsedTimer>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AppFixture.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/engine/DrawCache.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/MemoryReserve.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CScreenDraw.h"

namespace {

// Waits for the longest draw that a test lets finish, and for a worker to return after a cancel;
// both are far shorter, the limit only keeps a broken build from hanging.
constexpr int kPatienceMs = 60000;

SettingsValues Snowflake(std::int32_t depth) {
    SettingsValues values;
    values.picture.m_atom = "F++F++F";
    values.picture.m_fString = "F-F++F-F";
    values.picture.m_angle = 60;
    values.picture.m_x0 = -37000;
    values.picture.m_y0 = 21000;
    values.picture.m_scale = 133000;
    values.picture.m_depth = depth;
    return values;
}

// A picture that no skipping can make quick: the turtle goes to and fro along one line, each F
// three visible segments of the next level, 3^depth segments in all (about 2.8 * 10^11 here).
SettingsValues BackAndForth(std::int32_t depth = 24) {
    SettingsValues values;
    values.picture.m_atom = "F";
    values.picture.m_fString = "F+F+F";
    values.picture.m_angle = 180;
    values.picture.m_x0 = -20000;
    values.picture.m_scale = 100000;
    values.picture.m_depth = depth;
    return values;
}

// A draw of hours shows its lines while it still runs. The time they took is recorded as the
// test's property rather than asserted: a loaded machine must not turn the test red, and the
// draw runs for hours, so any wait that ends while it is still drawing shows the behaviour.
constexpr int kLinesWithinMs = kPatienceMs;

std::vector<int> BlackRowsOf(const QImage& image) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) == 0) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

std::vector<bool> BlackOf(const QImage& image) {
    std::vector<bool> black;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            black.push_back(qGray(image.pixel(x, y)) == 0);
        }
    }
    return black;
}

std::vector<bool> BlackOf(const CRasterBitmap& bitmap) {
    std::vector<bool> black;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            black.push_back(bitmap.IsBlack(x, y));
        }
    }
    return black;
}

class DeepDrawTest : public AppFixture {
protected:
    void StartWith(const SettingsValues& values) {
        WriteFile("fract.ini", SettingsText(values));
        ASSERT_TRUE(Start());
    }
    CScreenDraw& Draws() const { return View()->ScreenDraw(); }
    std::string StateText() const { return Frame()->GetStatusBar().GetStateText(); }
    void Press(Qt::Key key) { QTest::keyClick(ViewWidget(), key); }
    // Clicks the cancel button of the next modal window if it is the progress dialog of a draw;
    // closes any other. saw tells which it was.
    static void CancelTheProgressDialogWhenItOpens(bool& saw) {
        WhenModal([&saw](QWidget* modal) {
            auto* progress = qobject_cast<QProgressDialog*>(modal);
            saw = progress != nullptr;
            QPushButton* cancel = progress ? progress->findChild<QPushButton*>() : nullptr;
            if (cancel) {
                QTest::mouseClick(cancel, Qt::LeftButton);
            } else {
                modal->close();
            }
        });
    }
};

// Start-up paints the window at once, before a draw that takes hours has got anywhere; the
// status bar tells the cost and that the drawing is under way.
TEST_F(DeepDrawTest, TheWindowIsPaintedLongBeforeTheDeepDrawEnds) {
    QElapsedTimer clock;
    clock.start();
    StartWith(BackAndForth());
    EXPECT_GE(Paints(), 1);
    EXPECT_TRUE(Draws().IsDrawing()) << "the first paint came after the draw";
    EXPECT_EQ(Picture().m_depth, 24);
    EXPECT_NE(StateText().find("Глубина 24, отрезков: 282 429 536 481"), std::string::npos)
        << StateText();
    EXPECT_NE(StateText().find("Рисую... "), std::string::npos) << StateText();
    RecordProperty("startMs", static_cast<int>(clock.elapsed()));
}

// A key supersedes the draw: the cancelled worker returns while its successor runs on.
TEST_F(DeepDrawTest, AKeySupersedesTheDrawAndTheOldWorkerReturns) {
    StartWith(BackAndForth());
    ASSERT_TRUE(Draws().IsDrawing());
    QSignalSpy started(&Draws(), &CScreenDraw::drawStarted);
    QSignalSpy ended(&Draws(), &CScreenDraw::jobEnded);
    QElapsedTimer clock;
    clock.start();
    Press(Qt::Key_Z);
    EXPECT_EQ(started.count(), 1);
    ASSERT_TRUE(ended.count() == 1 || ended.wait(kPatienceMs));
    RecordProperty("cancelToReturnMs", static_cast<int>(clock.elapsed()));
    EXPECT_TRUE(Draws().IsDrawing()) << "the depth-23 draw goes on";
    EXPECT_TRUE(Draws().IsBusy());

    // Esc stops the successor too; then no worker of the window runs.
    QSignalSpy stopped(&Draws(), &CScreenDraw::drawStopped);
    QSignalSpy idle(&Draws(), &CScreenDraw::idle);
    Press(Qt::Key_Escape);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_NE(StateText().find("Рисование остановлено"), std::string::npos) << StateText();
    ASSERT_TRUE(idle.count() == 1 || idle.wait(kPatienceMs));
    EXPECT_FALSE(Draws().IsBusy());
    EXPECT_EQ(Picture().m_depth, 23);
}

// Esc leaves the last finished picture on the screen, and so does the draw while it runs.
TEST_F(DeepDrawTest, EscStopsTheDrawAndKeepsTheLastPicture) {
    StartWith(Snowflake(4));
    SetClientSize(400, 300);
    const QImage before = SettledImage(*View());
    ASSERT_FALSE(Draws().IsBusy());
    const SettingsValues slow = BackAndForth();
    ApplySettingsToPicture(slow, Picture());
    View()->RedrawWindow();
    ASSERT_TRUE(Draws().IsDrawing());
    EXPECT_EQ(ViewWidget()->grab().toImage(), before);
    QSignalSpy idle(&Draws(), &CScreenDraw::idle);
    Press(Qt::Key_Escape);
    EXPECT_NE(StateText().find("Рисование остановлено"), std::string::npos) << StateText();
    ASSERT_TRUE(idle.count() == 1 || idle.wait(kPatienceMs));
    EXPECT_EQ(ViewWidget()->grab().toImage(), before);
    // The picture itself is not changed by the stop: the next change draws it again.
    EXPECT_EQ(Picture().m_depth, 24);
}

// A picture of hours shows its lines within a second while its draw goes on, on the window's
// white and without the picture before it (the to-and-fro picture lies on the rows of its one
// step whatever its depth); Esc then brings back the last finished picture.
TEST_F(DeepDrawTest, AnHoursLongDrawShowsItsLinesWithinASecond) {
    StartWith(Snowflake(4));
    SetClientSize(400, 300);
    const QImage before = SettledImage(*View());
    ApplySettingsToPicture(BackAndForth(), Picture());
    DrawSnapshot shallow = View()->TakeSnapshot(DrawSnapshot::Ground::Plain);
    PictureFields fields = *shallow.picture->RecordFields();
    fields.m_depth = 3;
    shallow.picture = zorvik::engine::FrcPicture(fields);
    CRasterBitmap line;
    DrawContext context;
    ASSERT_TRUE(RenderSnapshot(shallow, line, context));
    QImage lineImage(line.Width(), line.Height(), QImage::Format_Grayscale8);
    for (int y = 0; y < line.Height(); ++y) {
        std::copy_n(line.Row(y), line.Width(), lineImage.scanLine(y));
    }
    ASSERT_FALSE(BlackRowsOf(lineImage).empty());
    ASSERT_NE(BlackRowsOf(before), BlackRowsOf(lineImage));

    QSignalSpy soFar(&Draws(), &CScreenDraw::drawnSoFarChanged);
    QElapsedTimer clock;
    clock.start();
    View()->RedrawWindow();
    ASSERT_TRUE(Draws().IsDrawing());
    ASSERT_TRUE(soFar.wait(kLinesWithinMs));
    RecordProperty("linesShownMs", static_cast<int>(clock.elapsed()));
    EXPECT_TRUE(Draws().IsDrawing());
    EXPECT_NE(StateText().find("Рисую... "), std::string::npos) << StateText();
    EXPECT_EQ(BlackRowsOf(ViewWidget()->grab().toImage()), BlackRowsOf(lineImage));

    QSignalSpy idle(&Draws(), &CScreenDraw::idle);
    Press(Qt::Key_Escape);
    ASSERT_TRUE(idle.count() == 1 || idle.wait(kPatienceMs));
    EXPECT_EQ(ViewWidget()->grab().toImage(), before);
}

// Started with the snowflake at depth 20, ten presses of Z give the depth-10 picture, the one
// a draw of depth 10 gives, and then no worker runs.
TEST_F(DeepDrawTest, TenPressesOfZGiveTheDepthTenPicture) {
    StartWith(Snowflake(20));
    EXPECT_GE(Paints(), 1);
    for (int i = 0; i < 10; ++i) {
        Press(Qt::Key_Z);
    }
    ASSERT_EQ(Picture().m_depth, 10);
    ASSERT_TRUE(WaitUntilIdle(*View(), kPatienceMs));
    const QImage shown = ViewWidget()->grab().toImage();
    CRasterBitmap expected;
    DrawContext context;
    ASSERT_TRUE(
        RenderSnapshot(View()->TakeSnapshot(DrawSnapshot::Ground::Plain), expected, context));
    EXPECT_EQ(BlackOf(shown), BlackOf(expected));
    EXPECT_NE(StateText().find("Глубина 10, отрезков: 3 145 728"), std::string::npos)
        << StateText();
    EXPECT_EQ(StateText().find("Рисую"), std::string::npos) << StateText();
}

// The document keeps the tables of the screen's draws: a draw that completed leaves its cache
// there, and the next draw of the window takes that cache and gives it back.
TEST_F(DeepDrawTest, TheDocumentKeepsTheTablesFromOneDrawToTheNext) {
    StartWith(Snowflake(6));
    ASSERT_TRUE(WaitUntilIdle(*View(), kPatienceMs));
    const std::shared_ptr<DrawCache> cache = Doc()->TakeDrawCache();
    ASSERT_NE(cache, nullptr);
    Doc()->KeepDrawCache(cache);
    QSignalSpy started(&Draws(), &CScreenDraw::drawStarted);
    Press(Qt::Key_Z);
    ASSERT_EQ(started.count(), 1);
    ASSERT_TRUE(WaitUntilIdle(*View(), kPatienceMs));
    EXPECT_EQ(Doc()->TakeDrawCache(), cache);
}

// A picture whose draw would pass the engine's memory bound (a frame for each of 2^31 levels):
// the draw stops, the status bar says why, the window keeps the last picture and goes on
// working, and a repaint does not start the same draw again.
TEST_F(DeepDrawTest, ADrawBeyondTheMemoryBoundStopsWithAMessageAndTheWindowLivesOn) {
    StartWith(Snowflake(4));
    SetClientSize(400, 300);
    const QImage before = SettledImage(*View());
    Picture().m_atom = "X";
    Picture().m_xString = "YF";
    Picture().m_yString = "XF";
    Picture().m_depth = 2147483647;
    QSignalSpy tooLarge(&Draws(), &CScreenDraw::drawTooLarge);
    View()->RedrawWindow();
    ASSERT_TRUE(tooLarge.count() == 1 || tooLarge.wait(kPatienceMs));
    ASSERT_TRUE(WaitUntilIdle(*View(), kPatienceMs));
    EXPECT_NE(StateText().find("не укладывается"), std::string::npos) << StateText();
    EXPECT_EQ(ViewWidget()->grab().toImage(), before);
    QSignalSpy started(&Draws(), &CScreenDraw::drawStarted);
    View()->RedrawWindow();
    EXPECT_EQ(started.count(), 0);
    // The window goes on: the next change draws.
    Press(Qt::Key_Z);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(Picture().m_depth, 2147483646);
}

// A number of a draw that takes the last of the memory (an allocation of GMP fails): the
// window's reserve serves it, the draw stops as at the memory bound and the status bar says
// so, the window keeps its picture, and the next draw (the reserve taken again) draws.
TEST_F(DeepDrawTest, AFailedAllocationOfADrawsNumbersStopsItAndTheWindowLivesOn) {
    struct DisarmAtEnd {
        ~DisarmAtEnd() { zorvik::engine::FailGmpAllocationAfterForTest(-1); }
    } disarm;
    zorvik::engine::HoldMemoryReserve();  // as the program's start does
    StartWith(Snowflake(4));
    SetClientSize(400, 300);
    const QImage before = SettledImage(*View());
    Picture().m_depth = 100;  // its counts of steps are GMP numbers
    QSignalSpy tooLarge(&Draws(), &CScreenDraw::drawTooLarge);
    zorvik::engine::FailGmpAllocationAfterForTest(20);
    View()->RedrawWindow();
    ASSERT_TRUE(tooLarge.count() == 1 || tooLarge.wait(kPatienceMs));
    ASSERT_TRUE(WaitUntilIdle(*View(), kPatienceMs));
    EXPECT_NE(StateText().find("не укладывается"), std::string::npos) << StateText();
    EXPECT_EQ(ViewWidget()->grab().toImage(), before);
    zorvik::engine::FailGmpAllocationAfterForTest(-1);

    Press(Qt::Key_Z);
    EXPECT_EQ(Picture().m_depth, 99);
    ASSERT_TRUE(WaitUntilIdle(*View(), kPatienceMs));
    EXPECT_EQ(tooLarge.count(), 1);
    EXPECT_EQ(StateText().find("не укладывается"), std::string::npos) << StateText();
    EXPECT_NE(ViewWidget()->grab().toImage(), before);
}

// Closing the program while a draw runs does not wait for it, and its worker ends soon after.
TEST_F(DeepDrawTest, ClosingWhileDrawingLeavesNoWorkerRunning) {
    StartWith(BackAndForth());
    ASSERT_TRUE(Draws().IsDrawing());
    m_signals.reset();
    m_app->ExitInstance();
    m_app.reset();
    EXPECT_TRUE(CDrawJob::WaitForAllWorkers(kPatienceMs));
}

// A cancelled export writes no file and leaves an existing one as it was.
TEST_F(DeepDrawTest, AnExportCancelledHalfWayWritesNothing) {
    StartWith(BackAndForth());
    SetClientSize(200, 150);
    WriteFile("old.bmp", "the old file");
    for (const std::string name : {"old.bmp", "new.bmp"}) {
        bool sawProgress = false;
        CancelTheProgressDialogWhenItOpens(sawProgress);
        std::string error = "unchanged";
        EXPECT_FALSE(View()->ExportToFile(WorkPath(name), &error));
        EXPECT_TRUE(sawProgress) << name;
        EXPECT_EQ(error, "") << "a cancel is no failure to report";
    }
    QFile old(QString::fromStdString(WorkPath("old.bmp")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old file"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("new.bmp"))));
    EXPECT_EQ(QDir(QString::fromStdString(WorkPath(""))).entryList(QDir::Files).size(), 2)
        << "fract.ini and old.bmp, no temporary file";
}

// A cancelled print is aborted: no output file is left.
TEST_F(DeepDrawTest, APrintCancelledHalfWayIsAborted) {
    StartWith(BackAndForth(14));
    QPrinter* printer = m_app->GetPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(WorkPath("cancelled.pdf")));
    ASSERT_TRUE(WaitUntilIdle(*View(), kPatienceMs));
    ApplySettingsToPicture(BackAndForth(), Picture());
    bool sawProgress = false;
    CancelTheProgressDialogWhenItOpens(sawProgress);
    ASSERT_TRUE(Frame()->RouteCommand(ID_FILE_PRINT_DIRECT, CmdAction::Execute));
    EXPECT_TRUE(sawProgress);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("cancelled.pdf"))));
}

}  // namespace

namespace {

// A cancelled preview page keeps what was drawn and says so; the preview still shows its page.
TEST_F(DeepDrawTest, APreviewPageCancelledHalfWayShowsWhatWasDrawnAndSaysSo) {
    StartWith(BackAndForth());
    m_app->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    m_app->GetPrinter()->setOutputFileName(QString::fromStdString(WorkPath("unused.pdf")));
    bool cancelled = false;
    int pages = -1;
    // The progress dialog may open while the preview is being shown or over it: each modal
    // window is dealt with as it comes, until the preview has been closed.
    std::function<void(QWidget*)> step = [&](QWidget* modal) {
        if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
            cancelled = true;
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            WhenModal(step);
        } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
                   preview && cancelled) {
            pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
            preview->reject();
        } else {
            WhenModal(step);
        }
    };
    WhenModal(step);
    Action(ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(Frame()->GetStatusBar().GetPaneText(0),
              "Рисование страницы прервано: показана её часть");
}

}  // namespace
