#pragma once
// Deterministic survey-like test data: points on a jittered grid over hilly
// terrain at realistic plane coordinates (easting about 400,000 m, northing
// about 6,000,000 m), heights spanning 60 m, coordinates and heights rounded
// to millimetres as a total station records them.
//
// Usage:
//   korvel::PointList pts = korvel::survey::generate_hilly_survey(100000, /*seed*/ 7);
//   auto shuffled = korvel::survey::generate_hilly_survey(100000, 7, korvel::survey::Order::Random);
// Header-only; links nothing but the core's Point.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/point.h"

namespace korvel::survey {

enum class Order {
    Spatial,  // row by row, alternating direction, as a surveyor walks
    Random    // shuffled
};

struct SplitMix64 {
    std::uint64_t state;
    explicit SplitMix64(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
};

// Smooth hills over the unit square: a few waves and bumps with seeded phases.
inline double terrain(double x, double y, std::uint64_t seed) {
    SplitMix64 rng(seed * 7919 + 17);
    double h = 0.0;
    for (int k = 1; k <= 6; ++k) {
        const double fx = 0.7 * k + rng.uniform(), fy = 0.6 * k + rng.uniform();
        const double px = 6.283185307179586 * rng.uniform(), py = 6.283185307179586 * rng.uniform();
        h += std::sin(6.283185307179586 * fx * x + px) * std::cos(6.283185307179586 * fy * y + py) / k;
    }
    for (int k = 0; k < 8; ++k) {
        const double cx = rng.uniform(), cy = rng.uniform(), r = 0.05 + 0.15 * rng.uniform();
        const double a = rng.uniform() * 1.5 - 0.5;
        h += a * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r));
    }
    return h + 0.3 * x;
}

inline double round_mm(double v) { return std::round(v * 1000.0) / 1000.0; }

// n points on a grid of about 3 m spacing, each jittered inside its cell.
inline PointList generate_hilly_survey(std::size_t n, std::uint64_t seed = 1, Order order = Order::Spatial) {
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    const double spacing = 3.0, e0 = 400000.0, n0 = 6000000.0;
    SplitMix64 rng(seed);
    std::vector<double> xs, ys, hs;
    xs.reserve(n), ys.reserve(n), hs.reserve(n);
    double hmin = 1e300, hmax = -1e300;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t row = k / side;
        const std::size_t col = (row % 2 == 0) ? k % side : side - 1 - k % side;
        const double x = (static_cast<double>(col) + 0.1 + 0.8 * rng.uniform()) / static_cast<double>(side);
        const double y = (static_cast<double>(row) + 0.1 + 0.8 * rng.uniform()) / static_cast<double>(side);
        const double h = terrain(x, y, seed);
        xs.push_back(x), ys.push_back(y), hs.push_back(h);
        hmin = std::min(hmin, h), hmax = std::max(hmax, h);
    }
    const double extent = spacing * static_cast<double>(side);
    const double scale = hmax > hmin ? 60.0 / (hmax - hmin) : 0.0;
    PointList points;
    points.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        points.push_back(make_point(std::to_string(k + 1), round_mm(n0 + ys[k] * extent), round_mm(e0 + xs[k] * extent),
                                    round_mm(120.0 + (hs[k] - hmin) * scale)));
    if (order == Order::Random) {
        for (std::size_t k = n; k > 1; --k) std::swap(points[k - 1], points[rng.next() % k]);
        // Allocate afresh in list order, so that memory order is random too.
        for (PointRef& p : points) p = make_point(p->name, p->north, p->east, p->height);
    }
    return points;
}

}  // namespace korvel::survey
