#include "surface/tin_volume.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <thread>

#include "surface/surface_geometry.h"

namespace korvel {

namespace {

// Fixed-point sums: every term is rounded toward zero to a multiple of
// 2^-32 (of m³ or m²) once, and whole numbers add up to the same total in
// any order. A term too large for 64 bits at that scale (beyond 2^31) is
// summed as a real apart.
constexpr double kScale = 4294967296.0;  // 2^32, so the scaling itself is exact
constexpr double kFixedLimit = 9.2e18;   // below 2^63

struct FixedSum {
    __int128 fixed = 0;
    long double overflow = 0.0L;
    void add(double v) {
        const double scaled = v * kScale;
        if (std::fabs(scaled) < kFixedLimit)
            fixed += static_cast<long long>(scaled);
        else
            overflow += v;
    }
    void add(const FixedSum& o) {
        fixed += o.fixed;
        overflow += o.overflow;
    }
    double value() const {
        return static_cast<double>(static_cast<long double>(fixed) / static_cast<long double>(kScale) + overflow);
    }
};

struct Sums {
    FixedSum cut, fill, area, area_cut, area_fill;
    std::size_t triangles = 0;
    void add(const Sums& o) {
        cut.add(o.cut);
        fill.add(o.fill);
        area.add(o.area);
        area_cut.add(o.area_cut);
        area_fill.add(o.area_fill);
        triangles += o.triangles;
    }
};

// The corners of one triangle, copied out of their points.
struct Corners {
    double e[3], n[3], z[3];
};

// Adds one triangle's parts. `d` are the corner heights above the level.
void add_triangle(const Corners& c, double level, Sums& s) {
    const double area = 0.5 * std::fabs((c.e[1] - c.e[0]) * (c.n[2] - c.n[0]) - (c.e[2] - c.e[0]) * (c.n[1] - c.n[0]));
    const double d[3] = {c.z[0] - level, c.z[1] - level, c.z[2] - level};
    int above = 0, below = 0;
    for (double v : d) {
        above += v > 0.0;
        below += v < 0.0;
    }
    ++s.triangles;
    s.area.add(area);
    if (area == 0.0) return;
    const double signed_volume = area * (d[0] + d[1] + d[2]) / 3.0;
    if (below == 0 && above == 0) return;  // flat on the level
    if (below == 0) {
        s.cut.add(signed_volume);
        s.area_cut.add(area);
        return;
    }
    if (above == 0) {
        s.fill.add(-signed_volume);
        s.area_fill.add(area);
        return;
    }
    // The plane crosses the level. One corner lies alone on its side (with a
    // corner on the level, the one strictly above is taken as alone); the
    // part on its side is a triangle cut off by the zero line.
    const bool lone_above = above == 1;
    int lone = 0;
    for (int i = 0; i < 3; ++i)
        if (lone_above ? d[i] > 0.0 : d[i] < 0.0) lone = i;
    const double dl = d[lone];
    const double da = d[(lone + 1) % 3];
    const double db = d[(lone + 2) % 3];
    const double ta = dl / (dl - da);  // in (0, 1]: the zero crossing on each edge from the lone corner
    const double tb = dl / (dl - db);
    const double lone_area = area * ta * tb;
    const double lone_volume = lone_area * std::fabs(dl) / 3.0;
    // The rest lies on the other side: its volume follows from the signed
    // volume of the whole triangle.
    const double rest_volume = std::max(0.0, lone_volume - (lone_above ? signed_volume : -signed_volume));
    const double rest_area = std::max(0.0, area - lone_area);
    if (lone_above) {
        s.cut.add(lone_volume);
        s.area_cut.add(lone_area);
        s.fill.add(rest_volume);
        s.area_fill.add(rest_area);
    } else {
        s.fill.add(lone_volume);
        s.area_fill.add(lone_area);
        s.cut.add(rest_volume);
        s.area_cut.add(rest_area);
    }
}

// The inside test of a region, answered at once for the many centroids that
// lie in a cell of a grid over the ring where no edge comes near: such a
// cell is wholly inside or wholly outside, and its centre decides it. Cells
// that an edge reaches (with a pad beyond the test's margin and rounding)
// ask the ring itself, so every answer is the ring's own.
class RegionTest {
public:
    explicit RegionTest(const Boundary& ring) : tester_(ring) { prepare(ring); }

    bool contains(double x, double y) const {
        if (cells_.empty() || !(x >= min_x_ && x <= max_x_ && y >= min_y_ && y <= max_y_))
            return tester_.contains(x, y);
        const std::size_t i = cell_index(x, min_x_, width_);
        const std::size_t j = cell_index(y, min_y_, height_);
        const char state = cells_[j * kCells + i];
        if (state == kIn) return true;
        if (state == kOut) return false;
        return tester_.contains(x, y);
    }

private:
    static constexpr std::size_t kCells = 256;
    static constexpr char kNear = 0, kIn = 1, kOut = 2;

    static std::size_t cell_index(double v, double min, double size) {
        const double c = std::floor((v - min) / size);
        return c <= 0 ? 0 : std::min<std::size_t>(kCells - 1, static_cast<std::size_t>(c));
    }

    void prepare(const Boundary& ring) {
        if (ring.size() < 3) return;
        std::vector<EastNorth> at;
        at.reserve(ring.size());
        for (const PointRef& p : ring) {
            if (!p || !std::isfinite(p->east) || !std::isfinite(p->north)) return;  // the ring alone decides
            at.push_back({p->east, p->north});
        }
        min_x_ = max_x_ = at[0].east;
        min_y_ = max_y_ = at[0].north;
        for (const EastNorth& p : at) {
            min_x_ = std::min(min_x_, p.east), max_x_ = std::max(max_x_, p.east);
            min_y_ = std::min(min_y_, p.north), max_y_ = std::max(max_y_, p.north);
        }
        width_ = (max_x_ - min_x_) / kCells;
        height_ = (max_y_ - min_y_) / kCells;
        if (!(width_ > 0) || !(height_ > 0)) return;
        const double scale = std::max({std::fabs(min_x_), std::fabs(max_x_), std::fabs(min_y_), std::fabs(max_y_), 1.0});
        const double pad = 4 * kContourInsideMargin + 1e-9 * scale + 1e-6 * std::max(width_, height_);
        std::vector<char> cells(kCells * kCells, kIn);  // kIn: not yet reached by an edge
        for (std::size_t k = 0; k < at.size(); ++k) {
            const EastNorth& a = at[k];
            const EastNorth& b = at[(k + 1) % at.size()];
            // Column by column, the rows the edge passes within `pad` of.
            const double x_lo = std::min(a.east, b.east) - pad, x_hi = std::max(a.east, b.east) + pad;
            const std::size_t c0 = cell_index(x_lo, min_x_, width_), c1 = cell_index(x_hi, min_x_, width_);
            for (std::size_t c = c0; c <= c1; ++c) {
                const double left = std::max(x_lo, min_x_ + static_cast<double>(c) * width_ - pad);
                const double right = std::min(x_hi, min_x_ + static_cast<double>(c + 1) * width_ + pad);
                double y_lo, y_hi;
                if (a.east == b.east) {
                    y_lo = std::min(a.north, b.north), y_hi = std::max(a.north, b.north);
                } else {
                    auto y_at = [&](double x) {
                        const double t = std::clamp((x - a.east) / (b.east - a.east), 0.0, 1.0);
                        return a.north + t * (b.north - a.north);
                    };
                    y_lo = std::min(y_at(left), y_at(right)), y_hi = std::max(y_at(left), y_at(right));
                }
                const std::size_t r0 = cell_index(y_lo - pad, min_y_, height_), r1 = cell_index(y_hi + pad, min_y_, height_);
                for (std::size_t r = r0; r <= r1; ++r) cells[r * kCells + c] = kNear;
            }
        }
        for (std::size_t r = 0; r < kCells; ++r)
            for (std::size_t c = 0; c < kCells; ++c) {
                char& cell = cells[r * kCells + c];
                if (cell == kNear) continue;
                const double x = min_x_ + (static_cast<double>(c) + 0.5) * width_;
                const double y = min_y_ + (static_cast<double>(r) + 0.5) * height_;
                cell = tester_.contains(x, y) ? kIn : kOut;
            }
        cells_ = std::move(cells);
    }

    RingInsideTester tester_;
    std::vector<char> cells_;
    double min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0, width_ = 0, height_ = 0;
};

void add_range(const std::vector<TinTriangle>& triangles, std::size_t from, std::size_t to, double level,
               const RegionTest* region, Sums& out) {
    Sums s;  // on this thread's own stack: the threads' results share cache lines
    // The corners are scattered over memory, and the work per triangle is
    // too long for the processor to run far ahead on its own: a block's
    // corners are first copied out in a short loop that keeps many reads
    // in flight, then the block is worked on from the copies.
    constexpr std::size_t kBlock = 64;
    Corners block[kBlock];
    bool usable[kBlock];
    for (std::size_t first = from; first < to; first += kBlock) {
        const std::size_t count = std::min(kBlock, to - first);
        for (std::size_t k = 0; k < count; ++k) {
            const TinTriangle& t = triangles[first + k];
            usable[k] = t.a && t.b && t.c;
            if (!usable[k]) continue;
            const Point* p[3] = {t.a.get(), t.b.get(), t.c.get()};
            for (int j = 0; j < 3; ++j) {
                block[k].e[j] = p[j]->east;
                block[k].n[j] = p[j]->north;
                block[k].z[j] = p[j]->height;
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (!usable[k]) continue;
            const Corners& c = block[k];
            bool finite = true;
            for (int j = 0; j < 3; ++j)
                finite = finite && std::isfinite(c.e[j]) && std::isfinite(c.n[j]) && std::isfinite(c.z[j]);
            if (!finite) continue;
            if (region) {
                const double e = (c.e[0] + c.e[1] + c.e[2]) / 3.0;
                const double n = (c.n[0] + c.n[1] + c.n[2]) / 3.0;
                if (!region->contains(e, n)) continue;
            }
            add_triangle(c, level, s);
        }
    }
    out = s;
}

}  // namespace

VolumeFigures tin_volume(const std::vector<TinTriangle>& triangles, double level, const Boundary* region) {
    std::optional<RegionTest> tester;
    if (region) tester.emplace(*region);
    const RegionTest* inside = tester ? &*tester : nullptr;

    constexpr std::size_t kPerThread = 1 << 16;
    const std::size_t n = triangles.size();
    const std::size_t workers =
        std::clamp<std::size_t>(n / kPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<Sums> parts(workers);
    if (workers == 1) {
        add_range(triangles, 0, n, level, inside, parts[0]);
    } else {
        std::vector<std::thread> threads;
        threads.reserve(workers);
        for (std::size_t w = 0; w < workers; ++w)
            threads.emplace_back([&, w] { add_range(triangles, n * w / workers, n * (w + 1) / workers, level, inside, parts[w]); });
        for (auto& th : threads) th.join();
    }
    Sums total;
    for (const Sums& p : parts) total.add(p);

    VolumeFigures v;
    v.cut = total.cut.value();
    v.fill = total.fill.value();
    v.area = total.area.value();
    v.area_cut = total.area_cut.value();
    v.area_fill = total.area_fill.value();
    v.triangles = total.triangles;
    return v;
}

std::optional<double> lowest_tin_height(const std::vector<TinTriangle>& triangles) {
    std::optional<double> lowest;
    for (const TinTriangle& t : triangles)
        for (int i = 0; i < 3; ++i) {
            const PointRef& p = t[i];
            if (!p || !std::isfinite(p->height)) continue;
            if (!lowest || p->height < *lowest) lowest = p->height;
        }
    return lowest;
}

double boundary_area(const Boundary& ring) {
    const std::size_t n = ring.size();
    if (n < 3) return 0.0;
    long double twice = 0.0L;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        if (!ring[i] || !ring[j]) return 0.0;
        // Relative to the first point, so large survey coordinates lose nothing.
        const long double xi = ring[i]->east - ring[0]->east, yi = ring[i]->north - ring[0]->north;
        const long double xj = ring[j]->east - ring[0]->east, yj = ring[j]->north - ring[0]->north;
        twice += xj * yi - xi * yj;
    }
    return static_cast<double>(std::fabs(twice) / 2.0L);
}

std::string volume_report_lines(const VolumeFigures& v) {
    auto fixed3 = [](double x) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", x);
        std::string s = buf;
        if (s == "-0.000") s = "0.000";
        return s;
    };
    return "cut: " + fixed3(v.cut) + "\nfill: " + fixed3(v.fill) + "\nnet: " + fixed3(v.net()) +
           "\narea: " + fixed3(v.area) + "\narea_cut: " + fixed3(v.area_cut) + "\narea_fill: " +
           fixed3(v.area_fill) + "\n";
}

std::optional<double> parse_level_text(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    std::size_t last = text.find_last_not_of(" \t");
    std::string body = text.substr(first, last - first + 1);
    std::replace(body.begin(), body.end(), ',', '.');
    if (body.front() == '+') body.erase(0, 1);
    double value = 0.0;
    const char* end = body.data() + body.size();
    auto [ptr, ec] = std::from_chars(body.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace korvel
