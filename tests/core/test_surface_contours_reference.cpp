// The indexed contour steps against a plain, quadratic transcription of the
// same rules, on overlapping meshes with heights on the levels, where
// splitting, snapping and ties happen often.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "../../bench/survey_generator.h"
#include "surface/contour_internal.h"

namespace korvel {
namespace {

using contour_detail::LevelSegments;
using contour_detail::Segment;

double round6(double v) { return std::nearbyint(v * 1e6) / 1e6; }

std::size_t reference_splits = 0;  // splits made by reference_levels so far

// Levels, intersection, splitting and snapping written out plainly, every search a full scan.
std::vector<LevelSegments> reference_levels(const std::vector<TinTriangle>& tris, double step) {
    double zmin = 1e300, zmax = -1e300, e0 = 1e300, e1 = -1e300, n0 = 1e300, n1 = -1e300;
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k)
            zmin = std::min(zmin, t[k]->height), zmax = std::max(zmax, t[k]->height), e0 = std::min(e0, t[k]->east),
            e1 = std::max(e1, t[k]->east), n0 = std::min(n0, t[k]->north), n1 = std::max(n1, t[k]->north);
    double first = std::floor(zmin / step) * step;
    if (first > zmin) first -= step;
    std::vector<double> levels;
    for (double v = first; v <= zmax + 1e-9 && levels.size() < 10000; v += step) levels.push_back(round6(v));
    const double eps = std::max(1e-6, step * 1e-6);
    std::map<double, LevelSegments> by_level;
    std::vector<double> seg_order, vert_order;
    auto add = [&](double z, EastNorth a, EastNorth b) {
        if (by_level[z].segments.empty()) seg_order.push_back(z);
        by_level[z].segments.push_back({a, b});
    };
    for (const auto& t : tris) {
        double lo = std::min({t.a->height, t.b->height, t.c->height}),
               hi = std::max({t.a->height, t.b->height, t.c->height});
        for (double z : levels) {
            if (!(lo - eps <= z && z <= hi + eps)) continue;
            int s[3];
            EastNorth p[3];
            for (int k = 0; k < 3; ++k) {
                double d = t[k]->height - z;
                s[k] = d > eps ? 1 : (d < -eps ? -1 : 0);
                p[k] = {t[k]->east, t[k]->north};
                if (s[k] == 0) {
                    if (by_level[z].vertices.empty()) vert_order.push_back(z);
                    by_level[z].vertices.push_back(p[k]);
                }
            }
            if (s[0] == 0 && s[1] == 0 && s[2] == 0) {
                add(z, p[0], p[1]), add(z, p[1], p[2]), add(z, p[2], p[0]);
                continue;
            }
            std::vector<EastNorth> vp, cp;
            for (auto [i, j] : {std::pair{0, 1}, {1, 2}, {2, 0}}) {
                if (s[i] == 0 && s[j] == 0)
                    add(z, p[i], p[j]);
                else if (s[i] == 0 || s[j] == 0)
                    vp.push_back(s[i] == 0 ? p[i] : p[j]);
                else if (s[i] != s[j]) {
                    double dz = t[j]->height - t[i]->height;
                    double u = std::fabs(dz) < 1e-12 ? 0.5 : (z - t[i]->height) / dz;
                    u = std::clamp(u, 0.0, 1.0);
                    cp.push_back({p[i].east + u * (p[j].east - p[i].east), p[i].north + u * (p[j].north - p[i].north)});
                }
            }
            std::vector<EastNorth> all = vp, kept;
            all.insert(all.end(), cp.begin(), cp.end());
            for (auto& q : all) {
                bool dup = false;
                for (auto& k : kept)
                    dup = dup || (std::fabs(q.east - k.east) <= 1e-7 && std::fabs(q.north - k.north) <= 1e-7);
                if (!dup) kept.push_back(q);
            }
            if (kept.size() == 2)
                add(z, kept[0], kept[1]);
            else if (!vp.empty() && cp.size() == 1)
                add(z, vp[0], cp[0]);
        }
    }
    const double extent = std::max(e1 - e0, n1 - n0);
    const double split_tol = std::max(0.001, extent * 1e-5), end_tol = std::max(0.0005, extent * 1e-6);
    std::vector<LevelSegments> out;
    for (double z : seg_order) {
        LevelSegments& L = by_level[z];
        for (const EastNorth& v : L.vertices) {
            bool at_end = false;
            for (auto& sg : L.segments)
                for (auto& e : {sg.a, sg.b})
                    at_end =
                        at_end || (std::fabs(e.east - v.east) <= end_tol && std::fabs(e.north - v.north) <= end_tol);
            if (at_end) continue;
            double best = 1e300;
            int bi = -1;
            for (std::size_t i = 0; i < L.segments.size(); ++i) {
                double t, d2;
                contour_detail::project_on_segment(v, L.segments[i].a, L.segments[i].b, t, d2);
                const double d = std::sqrt(d2);
                if (contour_detail::strictly_inside(t) && d <= split_tol && d < best)
                    best = d, bi = static_cast<int>(i);
            }
            if (bi < 0) continue;
            ++reference_splits;
            Segment old = L.segments[static_cast<std::size_t>(bi)];
            L.segments[static_cast<std::size_t>(bi)] = {old.a, v};
            L.segments.insert(L.segments.begin() + bi + 1, Segment{v, old.b});
        }
        for (auto& sg : L.segments)
            for (EastNorth* e : {&sg.a, &sg.b})
                for (const EastNorth& v : L.vertices)
                    if (std::fabs(e->east - v.east) <= 0.001 && std::fabs(e->north - v.north) <= 0.001) {
                        *e = v;
                        break;
                    }
        L.elevation = z;
        out.push_back(L);
    }
    for (double z : vert_order)
        if (by_level[z].segments.empty()) {
            by_level[z].elevation = z;
            out.push_back(by_level[z]);
        }
    return out;
}

// Two overlapping meshes of one area, as two overlapping boundaries give:
// a coarse one (2 m cells) and a fine one (1 m cells) with their own points
// and heights. Fine nodes lie in the middle of coarse edges; heights are whole
// multiples of the step, so corners and whole edges lie on levels, and a fine
// node that is a peak of its mesh sits inside a coarse segment.
std::vector<TinTriangle> overlapping_meshes(std::uint64_t seed, double step, PointList& keep) {
    survey::SplitMix64 rng(seed);
    std::vector<TinTriangle> tris;
    for (int size : {4, 2}) {  // in half metres
        std::map<std::pair<int, int>, PointRef> at;
        auto node = [&](int x, int y) {
            auto& p = at[{x, y}];
            if (!p) {
                p = make_point("", 100.0 + y * 0.5, 200.0 + x * 0.5, step * static_cast<double>(rng.next() % 4));
                keep.push_back(p);
            }
            return p;
        };
        for (int y = 0; y < 24; y += size)
            for (int x = 0; x < 32; x += size) {
                auto a = node(x, y), b = node(x + size, y), c = node(x + size, y + size), d = node(x, y + size);
                if (rng.next() % 2)
                    tris.push_back({a, b, c}), tris.push_back({a, c, d});
                else
                    tris.push_back({a, b, d}), tris.push_back({b, c, d});
            }
    }
    return tris;
}

bool same(const std::vector<LevelSegments>& a, const std::vector<LevelSegments>& b, std::string& why) {
    if (a.size() != b.size()) return why = "level count", false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].elevation != b[i].elevation) return why = "level order at " + std::to_string(i), false;
        if (!(a[i].vertices == b[i].vertices))
            return why = "vertices of level " + std::to_string(a[i].elevation), false;
        if (a[i].segments.size() != b[i].segments.size())
            return why = "segment count of level " + std::to_string(a[i].elevation), false;
        for (std::size_t k = 0; k < a[i].segments.size(); ++k)
            if (!(a[i].segments[k].a == b[i].segments[k].a) || !(a[i].segments[k].b == b[i].segments[k].b))
                return why = "segment " + std::to_string(k) + " of level " + std::to_string(a[i].elevation), false;
    }
    return true;
}

TEST(SurfaceContourReference, IndexedStepsGiveThePlainResults) {
    reference_splits = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (double step : {0.5, 1.0}) {
            PointList keep;
            auto tris = overlapping_meshes(seed, step, keep);
            auto fast = contour_detail::level_segments(tris, step);
            auto plain = reference_levels(tris, step);
            std::string why;
            ASSERT_TRUE(same(fast, plain, why)) << "seed " << seed << " step " << step << ": " << why;
        }
    }
    EXPECT_GT(reference_splits, 20u);  // the splitting was exercised
}

// Chaining as written: a dictionary of lists keyed by the 0.001 keys.
std::vector<Polyline> reference_chains(const std::vector<Segment>& segs) {
    auto key = [](const EastNorth& p) {
        return std::make_pair(std::nearbyint(p.east / 0.001), std::nearbyint(p.north / 0.001));
    };
    std::map<std::pair<double, double>, std::vector<std::size_t>> index;
    for (std::size_t i = 0; i < segs.size(); ++i)
        index[key(segs[i].a)].push_back(i), index[key(segs[i].b)].push_back(i);
    std::vector<char> used(segs.size(), 0);
    std::vector<Polyline> out;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        if (used[i]) continue;
        used[i] = 1;
        Polyline chain = {segs[i].a, segs[i].b};
        for (bool grown = true; grown;) {
            grown = false;
            auto k = key(chain.back());
            for (std::size_t j : index[k])
                if (!used[j]) {
                    chain.push_back(key(segs[j].a) == k ? segs[j].b : segs[j].a);
                    used[j] = 1, grown = true;
                    break;
                }
        }
        for (bool grown = true; grown;) {
            grown = false;
            auto k = key(chain.front());
            for (std::size_t j : index[k])
                if (!used[j]) {
                    chain.insert(chain.begin(), key(segs[j].b) == k ? segs[j].a : segs[j].b);
                    used[j] = 1, grown = true;
                    break;
                }
        }
        out.push_back(chain);
    }
    return out;
}

TEST(SurfaceContourReference, ChainingGivesThePlainChains) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        PointList keep;
        auto tris = overlapping_meshes(seed, 0.5, keep);
        for (const auto& level : contour_detail::level_segments(tris, 0.5))
            ASSERT_EQ(contour_detail::chain_segments(level.segments), reference_chains(level.segments))
                << "seed " << seed << " level " << level.elevation;
    }
}

}  // namespace
}  // namespace korvel
