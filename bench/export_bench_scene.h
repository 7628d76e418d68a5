#pragma once
// The plans of the export benchmarks: a side x side grid of points at survey
// coordinates, two triangles per cell. The reference scripts in bench/
// (export_*.py) build the very same numbers with the same formulas.
#include <string>

#include "model/scene.h"

namespace korvel::export_bench {

inline Scene grid_plan(int side, bool with_tin = true) {
    Scene s;
    s.points.reserve(static_cast<size_t>(side) * side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            s.points.push_back(make_point(std::to_string(r * side + c + 1), 6000000.0 + r * 1.25,
                                          400000.0 + c * 1.5 + ((r * 7 + c * 3) % 11) * 0.001,
                                          100.0 + ((r * 7 + c * 3) % 1000) * 0.013));
    if (!with_tin) return s;
    auto at = [&](int r, int c) { return s.points[static_cast<size_t>(r) * side + c]; };
    s.tin_triangles.reserve(static_cast<size_t>(side - 1) * (side - 1) * 2);
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            s.tin_triangles.push_back({at(r, c), at(r, c + 1), at(r + 1, c + 1)});
            s.tin_triangles.push_back({at(r, c), at(r + 1, c + 1), at(r + 1, c)});
        }
    return s;
}

}  // namespace korvel::export_bench
