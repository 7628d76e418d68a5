// The TIN build and its contours on small point sets decoded from the bytes:
// up to 64 points on a small integer grid (so that duplicates and collinear
// sets are common), names that repeat, up to three boundaries (with ring
// points that are not scene points), locked edges. A build gives triangles
// of distinct scene points with non-zero area, in ascending list order
// without locked edges, the concatenation of the builds of each boundary
// alone, inside the boundaries, and covering a simple boundary exactly;
// the contours are finite, at multiples of the interval, within the heights
// and the extent of the triangles. The build's Delaunay check takes Qhull's
// success for granted only where Qhull does succeed: on the decoded
// positions, and on them scaled and moved to sizes and offsets picked from
// the first and last bytes.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "fuzz_support.h"
#include "surface/elevation_contours.h"
#include "surface/tin_build.h"

namespace {

using korvel::Boundary;
using korvel::PointList;
using korvel::PointRef;
using korvel::TinBuildResult;

struct Input {
    PointList points;
    std::vector<Boundary> boundaries;
    std::vector<bool> all_scene_points;  // per boundary: every ring point is a scene point
    std::set<korvel::LockedEdge> locked;
    double step = 0.5;
};

Input decode(const uint8_t* data, size_t size) {
    fuzz::ByteReader in(data, size);
    Input r;
    const int grid = 2 + in.next() % 9;
    const size_t n = 3 + in.next() % 62;
    const uint8_t names = in.next();
    const size_t name_mod = names < 200 ? n : 1 + names % 8;
    for (size_t i = 0; i < n; ++i) {
        const double east = in.next() % grid, north = in.next() % grid, height = (in.next() % 16) * 0.25;
        r.points.push_back(korvel::make_point("p" + std::to_string(i % name_mod), north, east, height));
    }
    const size_t rings = in.next() % 4;
    for (size_t b = 0; b < rings; ++b) {
        Boundary ring;
        bool scene = true;
        const size_t len = in.next() % 12;
        for (size_t k = 0; k < len; ++k) {
            const uint8_t v = in.next();
            if (v < 240) {
                ring.push_back(r.points[v % n]);
                continue;
            }
            // A point of its own: a scene point's name or position, or neither.
            scene = false;
            const PointRef& like = r.points[in.next() % n];
            if (v < 245)
                ring.push_back(korvel::make_point(like->name, like->north + 0.5, like->east, 0.0));
            else if (v < 250)
                ring.push_back(korvel::make_point("", like->north, like->east, 0.0));
            else
                ring.push_back(korvel::make_point("q", in.next() % grid, in.next() % grid, 0.0));
        }
        r.boundaries.push_back(std::move(ring));
        r.all_scene_points.push_back(scene);
    }
    const size_t edges = in.next() % 6;
    for (size_t e = 0; e < edges; ++e) {
        const std::string& a = r.points[in.next() % n]->name;
        const std::string& b = r.points[in.next() % n]->name;
        r.locked.insert(korvel::make_locked_edge(a, b));
    }
    r.step = (1 + in.next() % 4) * 0.25;
    return r;
}

// Twice the signed area.
double orient(const korvel::Point& a, const korvel::Point& b, const korvel::Point& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

// Even-odd test of a point given three times over (exact on the integer
// grid); a point on the ring counts as outside.
bool inside3(const Boundary& ring, double e3, double n3) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const double xi = 3 * ring[i]->east, yi = 3 * ring[i]->north;
        const double xj = 3 * ring[j]->east, yj = 3 * ring[j]->north;
        const double cross = (xj - xi) * (n3 - yi) - (yj - yi) * (e3 - xi);
        if (cross == 0 && std::min(xi, xj) <= e3 && e3 <= std::max(xi, xj) && std::min(yi, yj) <= n3 &&
            n3 <= std::max(yi, yj))
            return false;
        if ((yi > n3) != (yj > n3) && e3 < xi + (n3 - yi) * (xj - xi) / (yj - yi)) in = !in;
    }
    return in;
}

bool segments_touch(const korvel::Point& a, const korvel::Point& b, const korvel::Point& c, const korvel::Point& d) {
    auto sgn = [](double v) { return (v > 0) - (v < 0); };
    auto on = [](const korvel::Point& p, const korvel::Point& q, const korvel::Point& r) {
        return std::min(p.east, q.east) <= r.east && r.east <= std::max(p.east, q.east) &&
               std::min(p.north, q.north) <= r.north && r.north <= std::max(p.north, q.north);
    };
    const int o1 = sgn(orient(a, b, c)), o2 = sgn(orient(a, b, d)), o3 = sgn(orient(c, d, a)),
              o4 = sgn(orient(c, d, b));
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && on(a, b, c)) || (o2 == 0 && on(a, b, d)) || (o3 == 0 && on(c, d, a)) || (o4 == 0 && on(c, d, b));
}

// A ring of distinct positions whose edges meet only at their shared ends,
// without folding back.
bool strictly_simple(const Boundary& r) {
    const size_t k = r.size();
    if (k < 3) return false;
    for (size_t i = 0; i < k; ++i)
        for (size_t j = i + 1; j < k; ++j)
            if (r[i]->east == r[j]->east && r[i]->north == r[j]->north) return false;
    for (size_t i = 0; i < k; ++i) {
        const korvel::Point &a = *r[i], &b = *r[(i + 1) % k], &c = *r[(i + 2) % k];
        const double dot = (b.east - a.east) * (c.east - b.east) + (b.north - a.north) * (c.north - b.north);
        if (orient(a, b, c) == 0 && dot < 0) return false;
        for (size_t j = i + 2; j < k; ++j) {
            if ((j + 1) % k == i) continue;  // adjacent through the closing edge
            if (segments_touch(a, b, *r[j], *r[(j + 1) % k])) return false;
        }
    }
    return true;
}

double ring_area2(const Boundary& r) {
    double s = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const korvel::Point &a = *r[i], &b = *r[(i + 1) % r.size()];
        s += a.east * b.north - b.east * a.north;
    }
    return std::fabs(s);
}

// `scene[b]`: every point of boundaries[b] is a scene point.
void check_triangles(const Input& in, const TinBuildResult& r, const std::vector<Boundary>& boundaries,
                     const std::vector<bool>& scene) {
    std::map<const korvel::Point*, size_t> index;
    for (size_t i = 0; i < in.points.size(); ++i) index.emplace(in.points[i].get(), i);
    size_t areas = 0;
    for (const Boundary& b : boundaries) areas += b.size() >= 3;
    if (r.status == TinBuildResult::Status::Failed) {
        FUZZ_CHECK(!r.error.empty() && r.triangles.empty());
        return;
    }
    FUZZ_CHECK(r.area_count == areas);
    FUZZ_CHECK((r.status == TinBuildResult::Status::Built) == !r.triangles.empty());
    for (const korvel::TinTriangle& t : r.triangles) {
        FUZZ_CHECK(t.a && t.b && t.c);
        FUZZ_CHECK(index.count(t.a.get()) && index.count(t.b.get()) && index.count(t.c.get()));
        FUZZ_CHECK(t.a != t.b && t.b != t.c && t.a != t.c);
        FUZZ_CHECK(orient(*t.a, *t.b, *t.c) != 0);
        if (in.locked.empty()) FUZZ_CHECK(index[t.a.get()] < index[t.b.get()] && index[t.b.get()] < index[t.c.get()]);
    }
    // Inside the boundaries, when every ring is made of scene points: inside
    // a simple ring by the even-odd rule; a ring that runs along itself
    // encloses what its segments, each taken once, close off, so there only
    // its extent is checked.
    bool rings_known = true;
    for (size_t b = 0; b < boundaries.size(); ++b)
        if (boundaries[b].size() >= 3 && !scene[b]) rings_known = false;
    if (!rings_known) return;
    for (const korvel::TinTriangle& t : r.triangles) {
        const double e3 = t.a->east + t.b->east + t.c->east, n3 = t.a->north + t.b->north + t.c->north;
        bool inside = false;
        for (const Boundary& b : boundaries) {
            if (b.size() < 3) continue;
            if (strictly_simple(b)) {
                inside = inside || inside3(b, e3, n3);
                continue;
            }
            double emin = INFINITY, emax = -INFINITY, nmin = INFINITY, nmax = -INFINITY;
            for (const PointRef& p : b) {
                emin = std::min(emin, 3 * p->east), emax = std::max(emax, 3 * p->east);
                nmin = std::min(nmin, 3 * p->north), nmax = std::max(nmax, 3 * p->north);
            }
            inside = inside || (e3 > emin && e3 < emax && n3 > nmin && n3 < nmax);
        }
        FUZZ_CHECK(inside);
    }
}

void check_contours(const std::vector<korvel::TinTriangle>& tris, double step) {
    double lo = INFINITY, hi = -INFINITY, emin = INFINITY, emax = -INFINITY, nmin = INFINITY, nmax = -INFINITY;
    for (const auto& t : tris)
        for (const auto* p : {t.a.get(), t.b.get(), t.c.get()}) {
            lo = std::min(lo, p->height), hi = std::max(hi, p->height);
            emin = std::min(emin, p->east), emax = std::max(emax, p->east);
            nmin = std::min(nmin, p->north), nmax = std::max(nmax, p->north);
        }
    const auto records = korvel::generate_elevation_contours(tris, step);
    std::set<double> levels;
    for (const auto& c : records) {
        FUZZ_CHECK(std::isfinite(c.elevation));
        FUZZ_CHECK(c.elevation >= lo - 1e-9 && c.elevation <= hi + 1e-9);
        const double k = c.elevation / step;
        FUZZ_CHECK(std::fabs(k - std::round(k)) < 1e-6);
        FUZZ_CHECK(levels.insert(c.elevation).second);
        FUZZ_CHECK(!c.thick);
        for (const auto& line : c.polylines)
            for (const auto& v : line) {
                FUZZ_CHECK(std::isfinite(v.east) && std::isfinite(v.north));
                FUZZ_CHECK(v.east >= emin - 1e-9 && v.east <= emax + 1e-9);
                FUZZ_CHECK(v.north >= nmin - 1e-9 && v.north <= nmax + 1e-9);
            }
    }
}

// The decoded input in words, for reading a failing case
// (KORVEL_FUZZ_DUMP=1 korvel_fuzz_tin_build crash-file).
void dump(const Input& in, const TinBuildResult& r) {
    std::map<const korvel::Point*, size_t> index;
    for (size_t i = 0; i < in.points.size(); ++i) index.emplace(in.points[i].get(), i);
    auto name = [&](const PointRef& p) {
        auto it = index.find(p.get());
        return (it == index.end() ? std::string("own ") : "#" + std::to_string(it->second) + " ") + p->name + " (" +
               std::to_string(p->east) + ", " + std::to_string(p->north) + ")";
    };
    for (size_t i = 0; i < in.points.size(); ++i) std::fprintf(stderr, "point %s\n", name(in.points[i]).c_str());
    for (const Boundary& b : in.boundaries) {
        std::fprintf(stderr, "boundary:");
        for (const PointRef& p : b) std::fprintf(stderr, " %s", name(p).c_str());
        std::fprintf(stderr, "\n");
    }
    for (const auto& e : in.locked) std::fprintf(stderr, "locked %s %s\n", e.first.c_str(), e.second.c_str());
    std::fprintf(stderr, "status %d, %zu triangles %s\n", static_cast<int>(r.status), r.triangles.size(),
                 r.error.c_str());
    for (const auto& t : r.triangles)
        std::fprintf(stderr, "  %s | %s | %s\n", name(t.a).c_str(), name(t.b).c_str(), name(t.c).c_str());
}

// Where the check is certain, Qhull succeeds.
void check_delaunay_verdict(const Input& in, const uint8_t* data, size_t size) {
    static const double scales[] = {1.0, 1e-3, 1e-6, 1e-9, 1e3, 1e6, 1e-12, 0.1};
    static const double offsets[] = {0.0, 4e5, 6e6, 1e7, -1e7, 1e9, 1e12, 0.5};
    std::vector<korvel::EastNorth> base;
    for (const PointRef& p : in.points) base.push_back({p->east + 0.0, p->north + 0.0});
    std::vector<std::vector<korvel::EastNorth>> variants{base};
    if (size > 0) {
        const double scale = scales[data[0] % 8], offset = offsets[data[size - 1] % 8];
        std::vector<korvel::EastNorth> moved;
        for (const auto& p : base) moved.push_back({offset + p.east * scale, offset * 0.6 + p.north * scale});
        variants.push_back(std::move(moved));
    }
    for (const auto& v : variants)
        if (korvel::qhull_delaunay_certain(v)) FUZZ_CHECK(korvel::qhull_delaunay(v).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Input in = decode(data, size);
    check_delaunay_verdict(in, data, size);
    const TinBuildResult all = korvel::build_tin_surface(in.points, in.boundaries, in.locked);
    if (std::getenv("KORVEL_FUZZ_DUMP")) dump(in, all);
    check_triangles(in, all, in.boundaries, in.all_scene_points);
    if (all.status == TinBuildResult::Status::Built) check_contours(all.triangles, in.step);

    // Each boundary alone; without locked edges the whole is their concatenation.
    std::vector<korvel::TinTriangle> concatenated;
    bool any_failed = false;
    for (size_t b = 0; b < in.boundaries.size(); ++b) {
        const std::vector<Boundary> one{in.boundaries[b]};
        const TinBuildResult r = korvel::build_tin_surface(in.points, one, in.locked);
        check_triangles(in, r, one, {in.all_scene_points[b]});
        any_failed = any_failed || r.status == TinBuildResult::Status::Failed;
        concatenated.insert(concatenated.end(), r.triangles.begin(), r.triangles.end());
        // A simple ring of scene points is covered exactly.
        if (in.all_scene_points[b] && strictly_simple(in.boundaries[b]) && r.status != TinBuildResult::Status::Failed) {
            FUZZ_CHECK(r.status == TinBuildResult::Status::Built);
            double sum = 0;
            for (const auto& t : r.triangles) sum += std::fabs(orient(*t.a, *t.b, *t.c));
            FUZZ_CHECK(sum == ring_area2(in.boundaries[b]));
        }
        if (in.all_scene_points[b] && strictly_simple(in.boundaries[b]) && in.locked.empty() &&
            all.status != TinBuildResult::Status::Failed)
            FUZZ_CHECK(r.status == TinBuildResult::Status::Built);
    }
    if (in.locked.empty() && all.status != TinBuildResult::Status::Failed) {
        FUZZ_CHECK(!any_failed);
        FUZZ_CHECK(concatenated.size() == all.triangles.size());
        for (size_t i = 0; i < concatenated.size(); ++i)
            FUZZ_CHECK(concatenated[i].a == all.triangles[i].a && concatenated[i].b == all.triangles[i].b &&
                       concatenated[i].c == all.triangles[i].c);
    }
    return 0;
}
