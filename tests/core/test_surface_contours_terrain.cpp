// Contours on a generated hilly survey of 10,000 points: properties that must
// hold of every chain and every smoothed line.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../../bench/survey_generator.h"
#include "surface/cell_grid.h"
#include "surface/elevation_contours.h"
#include "surface/surface_geometry.h"
#include "surface/tin_build.h"

namespace korvel {
namespace {

using contour_detail::CellGrid;

struct Edge {
    const Point* a;
    const Point* b;
    int uses = 0;
};

class TerrainContours : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        points_ = new PointList(survey::generate_hilly_survey(10000, 3, survey::Order::Random));
        TinBuildResult r = build_tin_surface(*points_, {compute_convex_hull_points(*points_)}, {});
        ASSERT_EQ(r.status, TinBuildResult::Status::Built) << r.error;
        triangles_ = new std::vector<TinTriangle>(std::move(r.triangles));
        chains_ = new std::vector<ContourChains>(trace_contour_chains(*triangles_, 0.5));
        smoothed_ = new std::vector<ElevationContour>(generate_elevation_contours(*triangles_, 0.5));
        // Every TIN edge once, with the number of triangles using it.
        std::map<std::pair<const Point*, const Point*>, int> uses;
        for (const auto& t : *triangles_)
            for (int k = 0; k < 3; ++k) {
                const Point* u = t[k].get();
                const Point* w = t[(k + 1) % 3].get();
                ++uses[u < w ? std::make_pair(u, w) : std::make_pair(w, u)];
            }
        edges_ = new std::vector<Edge>();
        for (const auto& [k, n] : uses) edges_->push_back({k.first, k.second, n});
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const auto& p : *points_)
            x0 = std::min(x0, p->east), x1 = std::max(x1, p->east), y0 = std::min(y0, p->north),
            y1 = std::max(y1, p->north);
        grid_ = new CellGrid();
        grid_->init(x0, y0, x1, y1, edges_->size(), 1.0);
        grid_->build(edges_->size(), [&](std::size_t i, double& a, double& b, double& c, double& d) {
            const Edge& e = (*edges_)[i];
            a = std::min(e.a->east, e.b->east), c = std::max(e.a->east, e.b->east);
            b = std::min(e.a->north, e.b->north), d = std::max(e.a->north, e.b->north);
        });
    }
    static void TearDownTestSuite() {
        delete points_, delete triangles_, delete chains_, delete smoothed_, delete edges_, delete grid_;
    }

    // The edges passing within 1e-6 m of p whose height there is the level.
    static int edges_at(const EastNorth& p, double z, bool border_only) {
        int found = 0;
        grid_->query(p.east - 1e-6, p.north - 1e-6, p.east + 1e-6, p.north + 1e-6, [&](std::uint32_t i) {
            const Edge& e = (*edges_)[i];
            if (border_only && e.uses != 1) return;
            const double dx = e.b->east - e.a->east, dy = e.b->north - e.a->north;
            double t = ((p.east - e.a->east) * dx + (p.north - e.a->north) * dy) / (dx * dx + dy * dy);
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(p.east - (e.a->east + t * dx), p.north - (e.a->north + t * dy));
            const double h = e.a->height + t * (e.b->height - e.a->height);
            if (d <= 1e-6 && std::fabs(h - z) <= 1e-6) ++found;
        });
        return found;
    }

    static PointList* points_;
    static std::vector<TinTriangle>* triangles_;
    static std::vector<ContourChains>* chains_;
    static std::vector<ElevationContour>* smoothed_;
    static std::vector<Edge>* edges_;
    static CellGrid* grid_;
};
PointList* TerrainContours::points_;
std::vector<TinTriangle>* TerrainContours::triangles_;
std::vector<ContourChains>* TerrainContours::chains_;
std::vector<ElevationContour>* TerrainContours::smoothed_;
std::vector<Edge>* TerrainContours::edges_;
CellGrid* TerrainContours::grid_;

TEST_F(TerrainContours, EveryChainPositionLiesOnATriangleEdgeAtItsLevel) {
    std::size_t positions = 0, level_vertices = 0;
    for (const auto& level : *chains_) {
        level_vertices += level.level_vertices.size();
        for (const auto& chain : level.chains)
            for (const auto& p : chain) {
                ++positions;
                ASSERT_GT(edges_at(p, level.elevation, false), 0)
                    << "level " << level.elevation << " at " << p.east << ", " << p.north;
            }
    }
    EXPECT_GT(positions, 10000u);
    EXPECT_GT(level_vertices, 0u);  // heights in millimetres: some points lie on levels
}

TEST_F(TerrainContours, OpenChainsEndOnTheBorderAndReturningChainsAreClosed) {
    std::size_t closed = 0, open = 0;
    for (const auto& level : *chains_)
        for (const auto& chain : level.chains) {
            ASSERT_GE(chain.size(), 2u);
            const EastNorth& f = chain.front();
            const EastNorth& l = chain.back();
            if (std::fabs(f.east - l.east) <= 1e-3 && std::fabs(f.north - l.north) <= 1e-3) {
                ++closed;
                continue;
            }
            ++open;
            EXPECT_GT(edges_at(f, level.elevation, true), 0) << "open chain starts inside the TIN";
            EXPECT_GT(edges_at(l, level.elevation, true), 0) << "open chain ends inside the TIN";
        }
    EXPECT_GT(closed, 0u);
    EXPECT_GT(open, 0u);
}

double orient(const EastNorth& a, const EastNorth& b, const EastNorth& c) {
    return (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
}

TEST_F(TerrainContours, NoTwoChainsOfALevelCross) {
    for (const auto& level : *chains_) {
        struct Seg {
            EastNorth a, b;
            std::size_t chain;
        };
        std::vector<Seg> segs;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (std::size_t c = 0; c < level.chains.size(); ++c)
            for (std::size_t i = 0; i + 1 < level.chains[c].size(); ++i) {
                segs.push_back({level.chains[c][i], level.chains[c][i + 1], c});
                for (const auto& p : {level.chains[c][i], level.chains[c][i + 1]})
                    x0 = std::min(x0, p.east), x1 = std::max(x1, p.east), y0 = std::min(y0, p.north),
                    y1 = std::max(y1, p.north);
            }
        if (segs.empty()) continue;
        CellGrid g;
        g.init(x0, y0, x1, y1, segs.size(), 1.0);
        auto box = [&](std::size_t i, double& a, double& b, double& c, double& d) {
            a = std::min(segs[i].a.east, segs[i].b.east), c = std::max(segs[i].a.east, segs[i].b.east);
            b = std::min(segs[i].a.north, segs[i].b.north), d = std::max(segs[i].a.north, segs[i].b.north);
        };
        g.build(segs.size(), box);
        for (std::size_t i = 0; i < segs.size(); ++i) {
            double a, b, c, d;
            box(i, a, b, c, d);
            g.query(a, b, c, d, [&](std::uint32_t j) {
                if (j <= i || segs[j].chain == segs[i].chain) return;
                const Seg& s = segs[i];
                const Seg& t = segs[j];
                const double o1 = orient(s.a, s.b, t.a), o2 = orient(s.a, s.b, t.b);
                const double o3 = orient(t.a, t.b, s.a), o4 = orient(t.a, t.b, s.b);
                const bool proper = o1 * o2 < -1e-12 && o3 * o4 < -1e-12;
                EXPECT_FALSE(proper) << "chains " << s.chain << " and " << t.chain << " of level " << level.elevation
                                     << " cross";
            });
        }
    }
}

TEST_F(TerrainContours, SmoothedLinesKeepTheChainEnds) {
    ASSERT_EQ(smoothed_->size(), chains_->size());
    for (std::size_t k = 0; k < chains_->size(); ++k) {
        const auto& level = (*chains_)[k];
        const auto& rec = (*smoothed_)[k];
        ASSERT_EQ(rec.elevation, level.elevation);
        ASSERT_EQ(rec.polylines.size(), level.chains.size());
        for (std::size_t i = 0; i < level.chains.size(); ++i) {
            const Polyline& chain = level.chains[i];
            const Polyline& line = rec.polylines[i];
            EXPECT_EQ(line.front(), chain.front());
            EXPECT_EQ(line.back(), chain.back());
            if (chain.size() >= 3) {
                EXPECT_GE(line.size(), 2 * chain.size());
            }
        }
    }
}

}  // namespace
}  // namespace korvel
