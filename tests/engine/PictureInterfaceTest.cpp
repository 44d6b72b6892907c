// The one picture interface: each grammar's implementation draws, counts, maps and fits as
// its own engine does, and its changes are the arithmetic the window's commands had.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TextSystemFixtures.h"
#include "zorvik/core/Int32Math.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/SegmentCount.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using zorvik::engine::ChoosePicture;
using zorvik::engine::FrcPicture;
using zorvik::engine::Picture;
using zorvik::engine::PictureArea;
using zorvik::engine::PictureEdit;
using zorvik::engine::SystemDefinition;
using zorvik::engine::ViewDefinition;

constexpr PictureArea kArea{400, 300};

CLSystem Tree() {
    CLSystem tree;
    tree.SetAtom("X");
    tree.SetXString("F[+X]F[-X]+X");
    tree.SetFString("FF");
    tree.m_angle = 20;
    tree.m_depth = 5;
    tree.m_startAngle = 90;
    tree.m_scale = 5000;
    return tree;
}

// The `.frc` picture draws exactly the segments of CLSystem, mapped as MapPictureToArea maps,
// and counts as CountSegments counts.
TEST(PictureInterface, TheFrcPictureDrawsCountsAndMapsAsTheTurtleDoes) {
    for (CLSystem picture : {CLSystem(), Tree()}) {
        const std::shared_ptr<const Picture> shown = FrcPicture(picture.Fields());
        CRecordingDC viaPicture;
        shown->Map(viaPicture, kArea);
        DrawContext context;
        EXPECT_EQ(shown->Draw(viaPicture, kArea, context), DrawOutcome::Done());
        CRecordingDC direct;
        MapPictureToArea(direct, picture.m_scale, kArea.width, kArea.height);
        picture.Draw(direct);
        EXPECT_EQ(viaPicture.Segments(), direct.Segments());
        EXPECT_EQ(viaPicture.GetViewportOrg(), direct.GetViewportOrg());
        EXPECT_EQ(viaPicture.GetWindowExt(), direct.GetWindowExt());
        EXPECT_EQ(shown->Count(context).segments.ToInt64Saturated(),
                  static_cast<std::int64_t>(CountSegments(picture).value));
        EXPECT_EQ(shown->RecordFields(), std::optional<PictureFields>(picture.Fields()));
    }
}

// The fit is FitPictureToArea's, and a page maps the box without moving the fields.
TEST(PictureInterface, TheFrcPictureFitsAsTheWindowsFitDoes) {
    CLSystem tree = Tree();
    DrawContext context;
    const FitResult expected = FitPictureToArea(tree, kArea.width, kArea.height, 8, context);
    const auto fit = FrcPicture(tree.Fields())->Fit(kArea, 8, context);
    ASSERT_TRUE(fit.fitted);
    ASSERT_TRUE(fit.edit.fields);
    EXPECT_EQ(fit.edit.fields->m_x0, expected.x0);
    EXPECT_EQ(fit.edit.fields->m_y0, expected.y0);
    EXPECT_EQ(fit.edit.fields->m_scale, expected.scale);
    const auto page = FrcPicture(tree.Fields())->FitMapping(8, context);
    ASSERT_TRUE(page.fitted);
    EXPECT_EQ(page.fitted->RecordFields(), std::optional<PictureFields>(tree.Fields()));
    PictureBox box;
    ASSERT_TRUE(MeasurePictureBox(tree, context, box));
    CRecordingDC viaPicture;
    page.fitted->Map(viaPicture, {900, 200});
    CRecordingDC direct;
    MapBoxToArea(direct, box, 900, 200, 8);
    EXPECT_EQ(viaPicture.GetViewportOrg(), direct.GetViewportOrg());
    EXPECT_EQ(viaPicture.GetWindowExt(), direct.GetWindowExt());
}

// The changes of the `.frc` fields: the keys' wrapping sums, the drag and the zoom about a
// pixel of PictureMapping, and no change where the scale cannot zoom.
TEST(PictureInterface, TheFrcChangesAreTheKeysArithmetic) {
    PictureFields edge = BuiltInPicture();
    edge.m_x0 = std::numeric_limits<std::int32_t>::max();
    edge.m_y0 = std::numeric_limits<std::int32_t>::min();
    edge.m_scale = 500;
    const auto picture = FrcPicture(edge);
    const auto fields = [](const std::optional<PictureEdit>& edit) {
        EXPECT_TRUE(edit && edit->fields);
        return edit && edit->fields ? *edit->fields : PictureFields{};
    };
    EXPECT_EQ(fields(picture->MovedBy(1, 0, 10)).m_x0, zorvik::WrapAdd(edge.m_x0, 10));
    EXPECT_EQ(fields(picture->MovedBy(0, -1, 10)).m_y0, zorvik::WrapSub(edge.m_y0, 10));
    EXPECT_EQ(fields(picture->ZoomedBy(true, 500, true)).m_scale, 500) << "not down to the step";
    EXPECT_EQ(fields(picture->ZoomedBy(true, 500, false)).m_scale, 0) << "the dialog may";
    EXPECT_EQ(fields(picture->ZoomedBy(false, 500, true)).m_scale, 1000);
    EXPECT_EQ(fields(picture->ClickZoomed(false)).m_scale, 500 + zorvik::engine::kClickZoomStep);
    EXPECT_EQ(fields(picture->Turned(-10)).m_startAngle, edge.m_startAngle - 10);
    EXPECT_EQ(fields(picture->Deepened(-1)).m_depth, edge.m_depth - 1);
    DragCarry carry;
    DragCarry expectedCarry;
    const DragResult dragged = DragStartPoint(edge.m_x0, edge.m_y0, edge.m_scale, kArea.width,
                                              kArea.height, 7, -3, expectedCarry);
    const PictureFields afterDrag = fields(picture->Dragged(7, -3, kArea, carry));
    EXPECT_EQ(afterDrag.m_x0, dragged.x0);
    EXPECT_EQ(afterDrag.m_y0, dragged.y0);
    const std::int32_t zoomed = ZoomedScale(edge.m_scale, true);
    const DragResult about = ZoomStartPoint(edge.m_x0, edge.m_y0, edge.m_scale, zoomed, kArea.width,
                                            kArea.height, CPoint{10, 20});
    const PictureFields afterZoom = fields(picture->ZoomedAbout({10, 20}, true, kArea));
    EXPECT_EQ(afterZoom.m_scale, zoomed);
    EXPECT_EQ(afterZoom.m_x0, about.x0);
    PictureFields flat = edge;
    flat.m_scale = 0;
    EXPECT_FALSE(FrcPicture(flat)->ZoomedAbout({10, 20}, true, kArea)) << "zero maps nothing";
    EXPECT_FALSE(picture->Reseeded(7));
}

SystemDefinition Plant() {
    SystemDefinition s = zorvik::testing::Abop("F", {"F->F[+F]F[-F]F"}, 25.7, 3);
    s.view = ViewDefinition{1.0, 20.0, 60.0};
    return s;
}

// A text system is chosen for its dialect, draws as DrawSystem draws in its view and fits as
// FitSystemToArea fits; a system of the `frc` dialect is the `.frc` picture of its fields.
TEST(PictureInterface, TheChoiceGivesTheTextPictureOrTheFrcOne) {
    const SystemDefinition plant = Plant();
    const auto chosen = ChoosePicture(plant, nullptr, plant.view);
    ASSERT_TRUE(chosen.picture);
    EXPECT_FALSE(chosen.picture->RecordFields());
    const auto compiled = zorvik::engine::CompileSystem(plant).system;
    CRecordingDC viaPicture;
    chosen.picture->Map(viaPicture, kArea);
    DrawContext context;
    EXPECT_EQ(chosen.picture->Draw(viaPicture, kArea, context), DrawOutcome::Done());
    CRecordingDC direct;
    zorvik::engine::MapViewToArea(direct, *plant.view, kArea.width, kArea.height);
    zorvik::engine::DrawSystem(*compiled, direct, *plant.view, context);
    EXPECT_EQ(viaPicture.Segments(), direct.Segments());
    EXPECT_FALSE(viaPicture.Segments().empty());
    const auto fit = chosen.picture->Fit(kArea, 8, context);
    const auto expected =
        zorvik::engine::FitSystemToArea(*compiled, kArea.width, kArea.height, 8, context);
    ASSERT_TRUE(fit.edit.view);
    EXPECT_EQ(fit.edit.view->width, expected.view.width);
    EXPECT_EQ(fit.edit.view->centreX, expected.view.centreX);

    SystemDefinition frc = plant;
    frc.dialect = zorvik::engine::Dialect::Frc;
    frc.startX = 12;
    frc.scale = 3000;
    const auto record = ChoosePicture(frc, nullptr, std::nullopt).picture->RecordFields();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->m_x0, 12);
    EXPECT_EQ(record->m_scale, 3000);
    EXPECT_EQ(record->m_fString, CString("F[+F]F[-F]F"));

    SystemDefinition broken = plant;
    broken.rules.push_back({});
    broken.rules.back().predecessor = U'F';
    broken.rules.back().successor = U"FF";
    broken.rules.back().probability = 0.5;
    EXPECT_TRUE(ChoosePicture(broken, nullptr, plant.view).error);
}

// A system that does not compile is a picture that cannot be drawn, says why everywhere, and
// still takes the changes of its key lines that need no picture: a depth past the limit comes
// back with Z.
TEST(PictureInterface, ASystemThatDoesNotCompileFailsButTakesItsKeyLines) {
    SystemDefinition deep = Plant();
    deep.depth = zorvik::engine::kTextDepthLimit + 1;
    const auto chosen = ChoosePicture(deep, nullptr, deep.view);
    ASSERT_TRUE(chosen.error);
    ASSERT_TRUE(chosen.picture);
    EXPECT_EQ(chosen.error->kind, DrawOutcome::Kind::Failed);
    CRecordingDC dc;
    DrawContext context;
    EXPECT_EQ(chosen.picture->Draw(dc, kArea, context), *chosen.error);
    EXPECT_EQ(chosen.picture->Count(context).outcome, *chosen.error);
    EXPECT_EQ(chosen.picture->Fit(kArea, 8, context).outcome, *chosen.error);
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_EQ(chosen.picture->Deepened(-1)->depth, zorvik::engine::kTextDepthLimit);
    EXPECT_FALSE(chosen.picture->Stochastic());
}

// The changes of a text system are its key lines: the view moved, zoomed and dragged by
// shares of its width, the heading kept within a turn, no depth below 0.
TEST(PictureInterface, TheTextChangesAreItsKeyLines) {
    SystemDefinition plant = Plant();
    plant.heading = 355;
    const auto picture = ChoosePicture(plant, nullptr, plant.view).picture;
    const auto view = [](const std::optional<PictureEdit>& edit) {
        EXPECT_TRUE(edit && edit->view);
        return edit && edit->view ? *edit->view : ViewDefinition{};
    };
    EXPECT_DOUBLE_EQ(view(picture->MovedBy(1, 0, 1000)).centreX, 1.0 + 0.1 * 60.0);
    EXPECT_DOUBLE_EQ(view(picture->ZoomedBy(true, 1000, true)).width, 60.0 * 0.9);
    EXPECT_DOUBLE_EQ(view(picture->ClickZoomed(false)).width, 60.0 / 0.8);
    DragCarry carry;
    EXPECT_DOUBLE_EQ(view(picture->Dragged(40, 0, kArea, carry)).centreX, 1.0 - 40 * 60.0 / 400);
    const ViewDefinition about = view(picture->ZoomedAbout({200, 150}, true, kArea));
    EXPECT_DOUBLE_EQ(about.width, 60.0 / kZoomFactor);
    EXPECT_DOUBLE_EQ(about.centreX, 1.0) << "the centre pixel keeps its point";
    EXPECT_EQ(picture->Turned(10)->heading, std::fmod(365.0, 360.0));
    EXPECT_EQ(picture->Deepened(1)->depth, 4);
    EXPECT_FALSE(picture->Deepened(-4));
    EXPECT_EQ(picture->Reseeded(9)->seed, 9u);
    EXPECT_FALSE(ChoosePicture(plant, nullptr, std::nullopt).picture->MovedBy(1, 0, 10))
        << "an unplaced picture moves once it is fitted";
}

}  // namespace
