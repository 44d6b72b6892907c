// "По размеру окна" as the user reaches it: Home, the menu and the toolbar; and the toggle that
// keeps the picture fitted while the depth, the angle and the window change.
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "BoxPixels.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/resources/resource.h"
#include "zorvik/view/CHistory.h"

namespace {

class FitWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        SetClientSize(640, 480);
        ViewWidget()->setFocus();
    }
    void ExpectFilled() {
        const int w = ViewWidget()->width();
        const int h = ViewWidget()->height();
        const int m = kDefaultFitMargin;
        const Pixels p = BoxPixels(Picture(), w, h);
        EXPECT_GE(p.left, m);
        EXPECT_LE(p.right, w - 1 - m);
        EXPECT_GE(p.top, m);
        EXPECT_LE(p.bottom, h - 1 - m);
        const bool touchesX = p.left - m <= 1 && (w - 1 - m) - p.right <= 1;
        const bool touchesY = p.top - m <= 1 && (h - 1 - m) - p.bottom <= 1;
        EXPECT_TRUE(touchesX || touchesY) << p.left << ".." << p.right << " x " << p.top << ".."
                                          << p.bottom << " in " << w << "x" << h;
    }
    std::string StatusText() const { return Frame()->GetStatusBar().GetPaneText(0); }
};

// The snowflake after two presses of X has run off the window; Home brings all of it back as
// one step of the history.
TEST_F(FitWindowTest, HomeFitsAPictureThatRanOffTheWindowAsOneStep) {
    QTest::keyClick(ViewWidget(), Qt::Key_X);
    QTest::keyClick(ViewWidget(), Qt::Key_X);
    const PictureFields ranOff = Picture().Fields();
    const Pixels off = BoxPixels(Picture(), 640, 480);
    EXPECT_TRUE(off.right > 639 || off.bottom > 479) << "the picture has run off";
    const int steps = View()->GetUndoStack().count();
    QTest::keyClick(ViewWidget(), Qt::Key_Home);
    ExpectFilled();
    EXPECT_EQ(Picture().m_depth, ranOff.m_depth);
    EXPECT_EQ(View()->GetUndoStack().count(), steps + 1);
    Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(Picture().Fields() == ranOff);
}

// The window's command and zorvik-render --fit give the same start point and scale.
TEST_F(FitWindowTest, TheMenuCommandAndTheRenderersFitAgree) {
    struct Case {
        const char* atom;
        const char* fString;
        const char* xString;
        const char* yString;
        double angle;
        int depth;
        double startAngle;
    } cases[] = {
        {"F++F++F", "F-F++F-F", "", "", 60, 5, 0},
        {"FX", "F", "X+YF+", "-FX-Y", 90, 11, 30},
        {"X", "FF", "F-[[X]+X]+F[+FX]-X", "", 22.5, 4, 90},
    };
    for (const Case& c : cases) {
        Picture().SetAtom(c.atom);
        Picture().SetFString(c.fString);
        Picture().SetXString(c.xString);
        Picture().SetYString(c.yString);
        Picture().m_angle = c.angle;
        Picture().m_depth = c.depth;
        Picture().m_startAngle = c.startAngle;
        Picture().m_x0 = 123456;
        Picture().m_y0 = -654321;
        const std::string saved = WorkPath("fitted.frc");
        QProcess render;
        render.start(
            QStringLiteral(ZORVIK_RENDER_PATH),
            {QStringLiteral("--set"),      QStringLiteral("atom=%1").arg(c.atom),
             QStringLiteral("--set"),      QStringLiteral("fString=%1").arg(c.fString),
             QStringLiteral("--set"),      QStringLiteral("xString=%1").arg(c.xString),
             QStringLiteral("--set"),      QStringLiteral("yString=%1").arg(c.yString),
             QStringLiteral("--set"),      QStringLiteral("angle=%1").arg(c.angle),
             QStringLiteral("--set"),      QStringLiteral("depth=%1").arg(c.depth),
             QStringLiteral("--set"),      QStringLiteral("startAngle=%1").arg(c.startAngle),
             QStringLiteral("--set"),      QStringLiteral("x0=123456"),
             QStringLiteral("--set"),      QStringLiteral("y0=-654321"),
             QStringLiteral("--fit"),      QStringLiteral("--size=640x480"),
             QStringLiteral("--save-frc"), QString::fromStdString(saved)});
        ASSERT_TRUE(render.waitForFinished(60000));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        Action(ID_VIEW_FIT)->trigger();
        CZorvikDoc rendered;
        std::string error;
        ASSERT_TRUE(rendered.OnOpenDocument(saved, error)) << error;
        EXPECT_EQ(rendered.m_lsystem.m_x0, Picture().m_x0) << c.atom;
        EXPECT_EQ(rendered.m_lsystem.m_y0, Picture().m_y0) << c.atom;
        EXPECT_EQ(rendered.m_lsystem.m_scale, Picture().m_scale) << c.atom;
        ExpectFilled();
    }
}

// Kept fitted, a deeper picture, a turned one and a larger window are fitted again; the moves
// and zooms the user makes are left as they are; off, X grows the picture again.
TEST_F(FitWindowTest, KeptFittedRefitsAfterDepthHeadingAndWindowSize) {
    Action(ID_VIEW_KEEP_FIT)->trigger();
    EXPECT_TRUE(Action(ID_VIEW_KEEP_FIT)->isChecked());
    ExpectFilled();
    QTest::keyClick(ViewWidget(), Qt::Key_X);
    ExpectFilled();
    QTest::keyClick(ViewWidget(), Qt::Key_Comma);
    ExpectFilled();
    SetClientSize(500, 700);
    ExpectFilled();
    const std::int32_t fittedX = Picture().m_x0;
    QTest::keyClick(ViewWidget(), Qt::Key_Right);
    EXPECT_EQ(Picture().m_x0, fittedX + View()->m_moveStep) << "a move is the user's own";

    Action(ID_VIEW_KEEP_FIT)->trigger();
    EXPECT_FALSE(Action(ID_VIEW_KEEP_FIT)->isChecked());
    const std::int32_t scale = Picture().m_scale;
    QTest::keyClick(ViewWidget(), Qt::Key_X);
    EXPECT_EQ(Picture().m_scale, scale);
}

// Too large for the largest scale: the largest scale, centred, and the status bar says so.
TEST_F(FitWindowTest, APictureTooLargeToFitIsSaidInTheStatusBar) {
    Picture().SetAtom("[F]++++F");
    Picture().SetFString("FFFFFFFFFF");
    Picture().m_angle = 45;
    Picture().m_depth = 7;
    Action(ID_VIEW_FIT)->trigger();
    EXPECT_EQ(Picture().m_scale, INT32_MAX);
    EXPECT_NE(StatusText().find("не помещается"), std::string::npos) << StatusText();

    // The message is of that picture: it ends when another document opens, or when the picture
    // fits whole again.
    Doc()->SetModifiedFlag(false);
    ASSERT_NE(
        m_app->OpenDocumentFile(std::string(ZORVIK_SOURCE_DIR) + "/examples/11-hilbert-curve.frc"),
        nullptr);
    Action(ID_VIEW_FIT)->trigger();
    EXPECT_EQ(StatusText().find("не помещается"), std::string::npos) << StatusText();
    Picture().SetAtom("[F]++++F");
    Picture().SetFString("FFFFFFFFFF");
    Picture().m_angle = 45;
    Picture().m_depth = 7;
    Action(ID_VIEW_FIT)->trigger();
    ASSERT_NE(StatusText().find("не помещается"), std::string::npos) << StatusText();
    Picture().m_depth = 2;
    Action(ID_VIEW_FIT)->trigger();
    EXPECT_EQ(StatusText().find("не помещается"), std::string::npos) << StatusText();
}

// Measuring the box of a picture whose rule's brackets do not balance walks every one of its
// steps (no piece of it is applied whole), 2^40 of them, longer than anyone waits: the fit
// shows a progress dialog, and its cancel button leaves the picture and the history as they
// were, the window alive.
TEST_F(FitWindowTest, ASlowFitShowsItsProgressAndCancelLeavesThePicture) {
    Picture().SetFString("F]F");
    Picture().m_depth = 40;
    const PictureFields before = Picture().Fields();
    const int steps = View()->GetUndoStack().count();
    bool sawProgress = false;
    WhenModal([&sawProgress](QWidget* modal) {
        auto* progress = qobject_cast<QProgressDialog*>(modal);
        sawProgress = progress != nullptr;
        QPushButton* cancel = progress ? progress->findChild<QPushButton*>() : nullptr;
        if (cancel) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            modal->close();
        }
    });
    Action(ID_VIEW_FIT)->trigger();
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(Picture().Fields() == before);
    EXPECT_EQ(View()->GetUndoStack().count(), steps);
    EXPECT_NE(StatusText().find("остановлено"), std::string::npos) << StatusText();
}

}  // namespace
