// The pixel-scale draw's parts within two by two pixels: their exits by table (ExitTable).
#include <algorithm>
#include <limits>

#include "PixelScaleDraw.h"
#include "zorvik/device/CRasterTarget.h"

namespace zorvik::engine {

bool PixelScaleDraw::CollectPoints(
    std::uint32_t index, std::int64_t x, std::int64_t y,
    std::vector<std::pair<std::int64_t, std::int64_t>>& points) const {
    const Node& node = m_nodes[index];
    const Op* op = m_ops.data() + node.firstOp;
    for (const Op* const end = op + node.ops; op != end; ++op) {
        if (points.size() > ExitTable::kMostPoints) {
            return false;
        }
        if (op->kind == Kind::Draw) {
            x += op->dx;
            y += op->dy;
            points.emplace_back(x, y);
        } else if (op->kind == Kind::Child) {
            if (!CollectPoints(op->child, x, y, points)) {
                return false;
            }
            x += m_nodes[op->child].dx;
            y += m_nodes[op->child].dy;
        } else {
            return false;  // a move or a bracket: not one drawn path
        }
    }
    return true;
}

const ExitTable* PixelScaleDraw::ExitsOf(std::uint32_t index) {
    Node& node = m_nodes[index];
    if (node.exits == kUnbuilt) {
        node.exits = kNoTable;
        std::vector<std::pair<std::int64_t, std::int64_t>> points{{0, 0}};
        constexpr std::size_t kMostTables = std::size_t{1} << 12;  // of 1 + 33 x 33 bytes at most
        if (node.path && node.everyStepDraws && m_exitTables.size() < kMostTables &&
            CollectPoints(index, 0, 0, points)) {
            if (std::optional<ExitTable> table = ExitTable::Build(points)) {
                node.exits = static_cast<std::int32_t>(m_exitTables.size());
                m_exitTables.push_back(std::move(*table));
            }
        }
    }
    return node.exits >= 0 ? &m_exitTables[static_cast<std::size_t>(node.exits)] : nullptr;
}

// The first unit at or past which the axis maps beyond the edge between pixel - 1 and pixel
// (to pixel on an increasing axis, to pixel - 1 on a decreasing one): below maps short of it,
// above past it, and the mapping is monotone, so bisection between them finds it exactly.
std::int64_t PixelScaleDraw::Edge(const Axis& axis, Edges& edges, std::int64_t pixel,
                                  std::int64_t below, std::int64_t above) {
    const std::int64_t slot = pixel - edges.first;
    const bool cached = slot >= 0 && slot < static_cast<std::int64_t>(edges.units.size());
    constexpr std::int64_t kUnknown = std::numeric_limits<std::int64_t>::min();
    if (cached && edges.units[static_cast<std::size_t>(slot)] != kUnknown) {
        return edges.units[static_cast<std::size_t>(slot)];
    }
    const auto past = [&axis, pixel](std::int64_t units) {
        std::int64_t device = 0;
        axis.Map(units, device);
        return axis.Increasing() ? device >= pixel : device <= pixel - 1;
    };
    while (above - below > 1) {
        const std::int64_t middle = below + (above - below) / 2;
        if (past(middle)) {
            above = middle;
        } else {
            below = middle;
        }
    }
    if (cached) {
        edges.units[static_cast<std::size_t>(slot)] = above;
    }
    return above;
}

// Exact by ExitTable's argument: every end of the part lies in its device box a..b of at most
// two by two pixels, the pen is one device pixel (reach 0), and a point's pixel on each axis is
// the side of that axis's edge it lies on. Pixels outside the bitmap's rows are not set, as the
// raster target clips them.
void PixelScaleDraw::SetExits(const ExitTable& table, const Node& node, std::int64_t x,
                              std::int64_t y, CPoint64 a, CPoint64 b) {
    const std::int64_t lowX = std::min(a.x, b.x);
    const std::int64_t highX = std::max(a.x, b.x);
    const std::int64_t lowY = std::min(a.y, b.y);
    const std::int64_t highY = std::max(a.y, b.y);
    const std::size_t rankX =
        lowX == highX ? table.NoEdgeX()
                      : table.RankX(Edge(m_x, m_edgesX, highX, x + node.minX, x + node.maxX) - x);
    const std::size_t rankY =
        lowY == highY ? table.NoEdgeY()
                      : table.RankY(Edge(m_y, m_edgesY, highY, y + node.minY, y + node.maxY) - y);
    const std::uint8_t exits = table.Exits(rankX, rankY);
    ++m_statistics->expansionsSkipped;
    ++m_statistics->expansionsByExits;
    if (exits == 0) {
        return;
    }
    const CRasterBitmap& bitmap = m_target->Bitmap();
    const std::int64_t firstRow = m_target->FirstRow();
    for (int side = 0; side < 4; ++side) {
        if ((exits & (1 << side)) == 0) {
            continue;
        }
        const std::int64_t bx = side & 1;
        const std::int64_t by = side >> 1;
        const CPoint64 p{m_x.Increasing() ? lowX + bx : highX - bx,
                         m_y.Increasing() ? lowY + by : highY - by};
        if (p.x >= 0 && p.x < bitmap.Width() && p.y >= firstRow &&
            p.y < firstRow + bitmap.Height()) {
            UsePen();
            m_target->SetInk(p, m_byte);
        }
    }
}

}  // namespace zorvik::engine
