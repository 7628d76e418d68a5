#include "surface/structural_line_points.h"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {
// The square root of the sum of squares, as written (std::hypot may differ
// in the last bit, which moves a point where the length is a whole number
// of spacings).
double segment_length(const Point& a, const Point& b) {
    const double de = b.east - a.east, dn = b.north - a.north;
    return std::sqrt(de * de + dn * dn);
}
}  // namespace

double structural_line_spacing(const std::string& survey_scale) {
    double s = parse_real(survey_scale, true).value_or(1000.0);
    return std::max(0.1, s / 500.0);
}

StructuralLinePoints generate_structural_line_points(const PointList& base, std::size_t line_number, double spacing) {
    StructuralLinePoints out;
    if (!(spacing > 0) || !std::isfinite(spacing)) {
        out.error = "the spacing of generated points is not a positive number";
        return out;
    }
    // Count first, so that an absurd line is refused before anything is allocated.
    std::size_t total = 0;
    for (std::size_t i = 0; i + 1 < base.size(); ++i) {
        const PointRef& a = base[i];
        const PointRef& b = base[i + 1];
        if (!a || !b) continue;
        const double len = segment_length(*a, *b);
        if (!std::isfinite(len) || len <= 1e-9) continue;
        const double count = std::floor(len / spacing);
        if (count > static_cast<double>(kMaxStructuralLinePoints - total)) {
            out.error = "the structural line is too long for its point spacing";
            return out;
        }
        total += static_cast<std::size_t>(count);
    }
    out.points.reserve(total);
    const std::string prefix = "SL_" + std::to_string(line_number) + "_";
    for (std::size_t i = 0; i + 1 < base.size(); ++i) {
        const PointRef& a = base[i];
        const PointRef& b = base[i + 1];
        if (!a || !b) continue;
        const double len = segment_length(*a, *b);
        if (!std::isfinite(len) || len <= 1e-9) continue;
        const auto count = static_cast<std::size_t>(std::floor(len / spacing));
        for (std::size_t k = 1; k <= count; ++k) {
            const double t = static_cast<double>(k) * spacing / len;
            if (t >= 1.0) break;
            out.points.push_back(make_point(prefix + std::to_string(i) + "_" + std::to_string(k),
                                            a->north + t * (b->north - a->north), a->east + t * (b->east - a->east),
                                            a->height + t * (b->height - a->height)));
        }
    }
    return out;
}

}  // namespace korvel
