#pragma once

#include <vector>

#include <QRect>
#include <QSize>
#include <QWidget>

#include "zorvik/framework/DialogTemplate.h"

namespace zorvik {

// One axis of a template: the dialog-unit coordinates at which an item starts or ends, and the
// pixels each gap between two neighbouring coordinates takes. A box that needs more room grows
// the gaps it spans, all by the same factor; a coordinate shared by several items stays shared,
// so the items keep their order, their alignment and, within what grew, their proportions.
class AxisScale {
public:
    // edges in dialog units, in any order and with repeats; pixelsPerUnit is the font's base.
    AxisScale(std::vector<int> edges, double pixelsPerUnit);

    // Grows the gaps between the two coordinates (both among the edges, from < to) so that
    // they take at least pixels. Gaps never shrink, so a need met stays met.
    void Require(int from, int to, int pixels);
    // The position of a coordinate in whole pixels. Rounding is monotone, so two coordinates
    // that are at least n pixels apart unrounded are at least n whole pixels apart.
    int Pixel(int unit) const;

private:
    double Position(int unit) const;

    std::vector<int> m_edges;    // sorted, unique, in dialog units
    std::vector<double> m_gaps;  // pixels from m_edges[i] to m_edges[i + 1]
};

struct TemplateGeometry {
    std::vector<QRect> items;  // in pixels, one for each item of the template, in its order
    QSize size;                // the client area
};

// Places a template's items measured with the widgets built for them (one for each item, in
// template order, already in the dialog's font): every text gets the room its font needs, a
// box inside a group box stays clear of the group's frame and title, and the rest of the
// layout keeps the template's order and proportions.
TemplateGeometry FitTemplate(const DialogTemplate& dialogTemplate,
                             const std::vector<QWidget*>& widgets, const DialogBaseUnits& units);

}  // namespace zorvik
