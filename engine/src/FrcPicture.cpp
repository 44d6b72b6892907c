// The picture of the `.frc` grammar behind the one picture interface: the ten fields, drawn,
// counted, measured and fitted by the turtle of CLSystem with its own arithmetic (the 32-bit
// fields, the far rule, the wrapping sums of the keys).
#include <algorithm>
#include <cmath>
#include <limits>

#include "zorvik/core/Int32Math.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/SegmentCount.h"

namespace zorvik::engine {

namespace {

// Each character becomes exactly one byte, its low eight bits, so the length is kept: U+00E9 gives
// the byte 0xE9. The grammar's symbols are bytes, not code points.
CString BytesOf(const std::u32string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text) {
        bytes += static_cast<char>(static_cast<unsigned char>(c));
    }
    return CString(bytes);
}

// A stop of a measure that returned nothing: a cancel, the memory bound, or nothing to measure.
DrawOutcome MeasureStop(const DrawContext& context, bool& nothing) {
    // Asked first, because a fit that measured nothing looks the same whether it was stopped or
    // found no points; only the context tells the two apart.
    if (context.CancelRequested() || context.Statistics().memoryExceeded) {
        return OutcomeOfDraw(false, context);
    }
    // The outcome is still Done here: an empty picture is no failure, and the flag alone reports
    // it.
    nothing = true;
    return DrawOutcome::Done();
}

// The object never changes once built. Edits come back as changed copies of the fields, and the
// two fits build a new picture. OnPage hands out this very object, so every instance has to be
// owned by a shared_ptr, as make_shared sees to below.
class FrcPictureImpl final : public Picture, public std::enable_shared_from_this<FrcPictureImpl> {
public:
    // Without a box, Map goes by the scale field and the margin is not read; with one, Map goes by
    // box and margin and leaves the scale field aside.
    explicit FrcPictureImpl(const PictureFields& fields, std::optional<PictureBox> box = {},
                            int margin = 0)
        : m_fields(fields), m_box(std::move(box)), m_margin(margin) {}

    // Another kind of picture fails the cast and is simply different. The boxes are compared by
    // their exact bounds, since the 64-bit ones saturate and two huge boxes could look equal.
    bool SameAs(const Picture& other) const override {
        const auto* frc = dynamic_cast<const FrcPictureImpl*>(&other);
        // Once both sides are known to have a box or both to lack one, testing m_box alone is
        // enough before either is dereferenced.
        return frc && frc->m_fields == m_fields && frc->m_box.has_value() == m_box.has_value() &&
               (!m_box || (frc->m_box->exactMinX == m_box->exactMinX &&
                           frc->m_box->exactMaxX == m_box->exactMaxX &&
                           frc->m_box->exactMinY == m_box->exactMinY &&
                           frc->m_box->exactMaxY == m_box->exactMaxY && frc->m_margin == m_margin));
    }

    PictureEdit Placement() const override { return Edit(m_fields); }

    std::int64_t Depth() const override { return m_fields.m_depth; }
    bool Stochastic() const override { return false; }
    std::optional<PictureFields> RecordFields() const override { return m_fields; }

    // CountAtOnce has an answer for every picture of this grammar, so the optional is never empty
    // here and the context is not needed.
    PictureCount Count(DrawContext&) const override { return *CountAtOnce(); }

    std::optional<PictureCount> CountAtOnce() const override {
        CLSystem picture;
        picture.SetFields(m_fields);
        const SegmentCount count = CountSegments(picture);
        PictureCount result;
        // The unsigned count is capped at the largest signed 64-bit value before the cast, which
        // could otherwise turn it negative.
        result.segments = ExactInteger(static_cast<std::int64_t>(std::min<std::uint64_t>(
            count.value, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))));
        result.beyond = count.saturated;
        result.moving = false;  // every step of F, X and Y draws
        return result;
    }

    PictureMeasure Measure(DrawContext& context) const override {
        CLSystem picture;
        picture.SetFields(m_fields);
        PictureBounds bounds;
        PictureMeasure measure;
        measure.keepsTables = true;
        measure.outcome = OutcomeOfDraw(MeasurePicture(picture, context, bounds), context);
        // The box stays empty both after a stop and for a picture without points; the outcome
        // tells which it was.
        if (measure.outcome.IsCompleted() && bounds.hasPoints) {
            // The bounds travel as decimal text, in the order least x, greatest x, least y,
            // greatest y, so values beyond 64 bits keep every digit.
            measure.box =
                std::array<std::string, 4>{bounds.exactMinX.get_str(), bounds.exactMaxX.get_str(),
                                           bounds.exactMinY.get_str(), bounds.exactMaxY.get_str()};
        }
        return measure;
    }

    void Map(CDC& dc, PictureArea area) const override {
        if (m_box) {
            MapBoxToArea(dc, *m_box, area.width, area.height, m_margin);
        } else {
            MapPictureToArea(dc, m_fields.m_scale, area.width, area.height);
        }
    }

    DrawOutcome Draw(CDC& dc, PictureArea, DrawContext& context) const override {
        // The turtle keeps its state in the fields while it draws: a copy per draw, so that
        // the picture stays immutable and draws on two threads share nothing.
        CLSystem picture;
        picture.SetFields(m_fields);
        return picture.Draw(dc, context);
    }

    // Searches for a start point and scale that centre the picture within the margin, then returns
    // them twice: as an edit of the fields and as a ready picture. That picture gets no box, so it
    // is mapped by its new scale.
    PictureFitResult Fit(PictureArea area, int margin, DrawContext& context) const override {
        CLSystem picture;
        picture.SetFields(m_fields);
        const FitResult fit = FitPictureToArea(picture, area.width, area.height, margin, context);
        PictureFitResult result;
        if (!fit.measured) {
            result.outcome = MeasureStop(context, result.nothing);
            return result;
        }
        PictureFields fields = m_fields;
        fields.m_x0 = fit.x0;
        fields.m_y0 = fit.y0;
        fields.m_scale = fit.scale;
        // False when the 32-bit fields cannot bring the whole picture inside the margin; the
        // nearest view found is still returned.
        result.whole = fit.fits;
        result.edit.fields = fields;
        result.fitted = std::make_shared<FrcPictureImpl>(fields);
        return result;
    }

    // Unlike Fit, this leaves the fields alone and sets no edit. It measures the picture once
    // where it stands and keeps the box, from which Map works out the mapping for whatever area it
    // is given.
    PictureFitResult FitMapping(int margin, DrawContext& context) const override {
        CLSystem picture;
        picture.SetFields(m_fields);
        PictureBox box;
        PictureFitResult result;
        if (!MeasurePictureBox(picture, context, box)) {
            // A picture without points is told by hasPoints below, so a false return here needs no
            // MeasureStop to sort it out.
            result.outcome = OutcomeOfDraw(false, context);
            return result;
        }
        if (!box.hasPoints) {
            result.nothing = true;
            return result;
        }
        result.fitted = std::make_shared<FrcPictureImpl>(m_fields, box, margin);
        return result;
    }

    std::shared_ptr<const Picture> OnPage(PictureArea, PictureArea) const override {
        // The scale is the units across the area's shorter side whatever its shape.
        return shared_from_this();
    }

    // Only the signs of columns and rows count: columns = 3 with step = 10 moves x by 10, and 0
    // leaves that axis as it is.
    std::optional<PictureEdit> MovedBy(int columns, int rows, std::int32_t step) const override {
        PictureFields fields = m_fields;
        fields.m_x0 = Moved(fields.m_x0, columns, step);
        fields.m_y0 = Moved(fields.m_y0, rows, step);
        return Edit(fields);
    }

    std::optional<PictureEdit> Dragged(std::int32_t dx, std::int32_t dy, PictureArea area,
                                       DragCarry& carry) const override {
        const DragResult moved = DragStartPoint(m_fields.m_x0, m_fields.m_y0, m_fields.m_scale,
                                                area.width, area.height, dx, dy, carry);
        PictureFields fields = m_fields;
        fields.m_x0 = moved.x0;
        fields.m_y0 = moved.y0;
        return Edit(fields);
    }

    // The scale is the units across the area's shorter side, so zooming out adds to it. Bounded
    // with a step of 100, a scale of 101 becomes 1, while 100 stays 100; an edit with unchanged
    // fields is returned even then.
    std::optional<PictureEdit> ZoomedBy(bool in, std::int32_t step, bool bounded) const override {
        PictureFields fields = m_fields;
        if (!in) {
            fields.m_scale = WrapAdd(fields.m_scale, step);
        } else if (!bounded || fields.m_scale > step) {
            // The keyboard never zooms the scale down to the step or below; the dialog may.
            fields.m_scale = WrapSub(fields.m_scale, step);
        }
        return Edit(fields);
    }

    std::optional<PictureEdit> ClickZoomed(bool in) const override {
        return ZoomedBy(in, kClickZoomStep, true);
    }

    std::optional<PictureEdit> ZoomedAbout(CPoint pixel, bool in, PictureArea area) const override {
        const std::int32_t scale = ZoomedScale(m_fields.m_scale, in);
        // An unchanged scale gives no edit at all, so the start point does not shift either.
        if (scale == m_fields.m_scale) {
            return std::nullopt;
        }
        const DragResult moved = ZoomStartPoint(m_fields.m_x0, m_fields.m_y0, m_fields.m_scale,
                                                scale, area.width, area.height, pixel);
        PictureFields fields = m_fields;
        fields.m_scale = scale;
        fields.m_x0 = moved.x0;
        fields.m_y0 = moved.y0;
        return Edit(fields);
    }

    // The angle is summed as it is, without reducing it to one turn: 350 plus 20 is kept as 370.
    std::optional<PictureEdit> Turned(double degrees) const override {
        PictureFields fields = m_fields;
        fields.m_startAngle = fields.m_startAngle + degrees;
        return Edit(fields);
    }

    std::optional<PictureEdit> Deepened(std::int64_t delta) const override {
        PictureFields fields = m_fields;
        // The size and the sign are taken apart so that the wrapping sums do the work: a delta of
        // -2 at depth 5 becomes WrapSub(5, 2), which is 3.
        const auto by = static_cast<std::int32_t>(delta < 0 ? -delta : delta);
        fields.m_depth = delta < 0 ? WrapSub(fields.m_depth, by) : WrapAdd(fields.m_depth, by);
        return Edit(fields);
    }

    // No rule of this grammar is chosen at random, so a seed has nothing to change.
    std::optional<PictureEdit> Reseeded(std::uint32_t) const override { return std::nullopt; }

private:
    // The fields' sums wrap around 32 bits, as the keys always did.
    static std::int32_t Moved(std::int32_t value, int direction, std::int32_t step) {
        if (direction > 0) {
            return WrapAdd(value, step);
        }
        return direction < 0 ? WrapSub(value, step) : value;
    }
    static PictureEdit Edit(const PictureFields& fields) {
        PictureEdit edit;
        edit.fields = fields;
        return edit;
    }

    PictureFields m_fields;
    std::optional<PictureBox> m_box;  // mapped by its box (FitMapping) instead of the scale
    int m_margin = 0;
};

}  // namespace

std::shared_ptr<const Picture> FrcPicture(const PictureFields& fields) {
    return std::make_shared<FrcPictureImpl>(fields);
}

PictureFields FrcFieldsOf(const SystemDefinition& system) {
    PictureFields fields;
    fields.m_atom = BytesOf(system.axiom);
    fields.m_angle = system.angle;
    fields.m_startAngle = system.heading;
    fields.m_depth = static_cast<std::int32_t>(system.depth);
    fields.m_x0 = system.startX;
    fields.m_y0 = system.startY;
    fields.m_scale = system.scale;
    // Rules for symbols other than F, X and Y are passed over. When a symbol has several rules the
    // last one stands, and a symbol with none keeps the default string of PictureFields.
    for (const RuleDefinition& rule : system.rules) {
        const CString successor = BytesOf(rule.successor);
        if (rule.predecessor == U'F') {
            fields.m_fString = successor;
        } else if (rule.predecessor == U'X') {
            fields.m_xString = successor;
        } else if (rule.predecessor == U'Y') {
            fields.m_yString = successor;
        }
    }
    return fields;
}

}  // namespace zorvik::engine

// Maps the box centred into the area less its margin, at one scale for both axes. For 800 by 600
// with margin 50 the room is 700 by 500; a box 1400 wide and 500 high needs max(1400 * 600 / 700,
// 500 * 600 / 500, 600) = 1200 units across the shorter side.
void MapBoxToArea(CDC& dc, const PictureBox& box, int width, int height, int margin) {
    // At least 1, so that a margin that uses up the area does not lead to a division by zero or a
    // negative room.
    const double roomX = std::max(1, width - 2 * margin);
    const double roomY = std::max(1, height - 2 * margin);
    const double spanX = static_cast<double>(box.maxX) - static_cast<double>(box.minX);
    const double spanY = static_cast<double>(box.maxY) - static_cast<double>(box.minY);
    // Also the least scale taken below, which means at most one pixel per unit: a small box, or a
    // single point with span 0, is centred but not enlarged.
    const double shorter = std::min(width, height);
    // Logical units across the area's shorter side, so that the box fits both ways.
    double scale = std::max({spanX * shorter / roomX, spanY * shorter / roomY, shorter});
    // Rounded up, since rounding down could push the box over the margin, and capped because the
    // extents are 32-bit.
    scale =
        std::min(std::ceil(scale), static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    const auto window = static_cast<std::int32_t>(scale);
    // The mode comes before the extents, which fixed modes ignore, and the window extent before
    // the viewport extent, because isotropic mode adjusts the viewport to the window already set.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(window, window);
    // The negative height makes y grow upwards on the area.
    dc.SetViewportExt(width, -height);
    // Read back, not taken from width, because isotropic mode shrinks the longer side: 800 by 600
    // becomes 600 by 600, and 600 / 1200 gives 0.5 pixels per unit.
    const double unit = std::fabs(static_cast<double>(dc.GetViewportExt().cx)) / window;
    // Added as doubles, since the sum of two 64-bit corners could overflow.
    const double centreX = (static_cast<double>(box.minX) + static_cast<double>(box.maxX)) / 2;
    const double centreY = (static_cast<double>(box.minY) + static_cast<double>(box.maxY)) / 2;
    // The limits lie just inside the 32-bit range, so the cast is defined even for a box very far
    // from the origin.
    auto clamp = [](double v) {
        return static_cast<std::int32_t>(std::clamp(std::round(v), -2.0e9, 2.0e9));
    };
    // The y term is added because that axis is flipped. In the example, with the box's corner at
    // 0, 0, the origin is 400 - 700 * 0.5 = 50 and 300 + 250 * 0.5 = 425, so the box runs from
    // pixel 50 to 750 across.
    dc.SetViewportOrg(clamp(width / 2.0 - centreX * unit), clamp(height / 2.0 + centreY * unit));
}
