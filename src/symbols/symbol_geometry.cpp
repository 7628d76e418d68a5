/*
 * Converts point lists to plain coordinates and measures them. Conversion is all or nothing, so a
 * returned list matches its source index for index.
 */
#include "symbols/symbol_geometry.h"

#include <algorithm>
#include <cmath>

namespace korvel {

std::optional<std::vector<EastNorth>> edge_positions(const PointList& points) {
    std::vector<EastNorth> out;
    out.reserve(points.size());
    for (const PointRef& p : points) {
        // The null test must come first, since the coordinate tests dereference the point.
        if (!p || !std::isfinite(p->east) || !std::isfinite(p->north)) return std::nullopt;
        out.push_back({p->east, p->north});
    }
    return out;
}

WorldBox bounding_box(const std::vector<EastNorth>& positions) {
    if (positions.empty()) return {};
    // Starting from the first position keeps the origin out: (500, 10) and (600, -5) give east 500
    // to 600, north -5 to 10.
    WorldBox b{positions[0].east, positions[0].north, positions[0].east, positions[0].north};
    for (const EastNorth& p : positions) {
        b.min_e = std::min(b.min_e, p.east), b.max_e = std::max(b.max_e, p.east);
        b.min_n = std::min(b.min_n, p.north), b.max_n = std::max(b.max_n, p.north);
    }
    return b;
}

bool all_finite(const std::vector<EastNorth>& positions) {
    return std::all_of(positions.begin(), positions.end(),
                       [](const EastNorth& p) { return std::isfinite(p.east) && std::isfinite(p.north); });
}

}  // namespace korvel
