/*
 * Cuts triangles to one outline polygon and returns the overlap as rings of corners rounded to six
 * decimals. The constructor builds and prepares a GEOS geometry of the outline once, and each
 * clip() tries that first. If it is absent or GEOS reports an error, Clipper's integer polygons
 * are tried, and if they fail or find nothing, a Sutherland-Hodgman cut. Attempts gather their
 * pieces in a local list, so a failed one leaves nothing with the caller. The GEOS context is
 * shared by all calls on an object, so two threads must not clip with the same object at once.
 */
#include "export/stone_clip.h"

#include <geos_c.h>

#include <charconv>
#include <cmath>
#include <polyclipping/clipper.hpp>

namespace korvel::dxf {

namespace {

GEOSContextHandle_t geos(void* ctx) { return static_cast<GEOSContextHandle_t>(ctx); }
void quiet(const char*, void*) {}

// GEOS wants a ring closed, so the first point is written again at the end: a triangle gives four
// coordinates, the last from 3 % 3 = 0. n must not be zero. The caller owns the polygon returned.
GEOSGeometry* make_polygon(GEOSContextHandle_t ctx, const XY* pts, size_t n) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(n + 1), 2);
    if (!seq) return nullptr;
    for (size_t i = 0; i <= n; ++i) {
        const XY& p = pts[i % n];
        GEOSCoordSeq_setX_r(ctx, seq, static_cast<unsigned>(i), p.x);
        GEOSCoordSeq_setY_r(ctx, seq, static_cast<unsigned>(i), p.y);
    }
    GEOSGeometry* ring = GEOSGeom_createLinearRing_r(ctx, seq);  // takes the sequence
    if (!ring) return nullptr;
    return GEOSGeom_createPolygon_r(ctx, ring, nullptr, 0);  // takes the ring
}

// The exterior ring of a polygon without its closing point.
void add_exterior(GEOSContextHandle_t ctx, const GEOSGeometry* poly, std::vector<Ring>& pieces) {
    const GEOSGeometry* ring = GEOSGetExteriorRing_r(ctx, poly);
    if (!ring) return;
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, ring);
    unsigned n = 0;
    if (!seq || !GEOSCoordSeq_getSize_r(ctx, seq, &n) || n < 2) return;
    Ring out;
    out.reserve(n);
    for (unsigned i = 0; i + 1 < n; ++i) {
        double x = 0, y = 0;
        GEOSCoordSeq_getX_r(ctx, seq, i, &x);
        GEOSCoordSeq_getY_r(ctx, seq, i, &y);
        out.push_back({x, y});
    }
    if (out.size() >= 3) pieces.push_back(std::move(out));
}

// Clipper works on integers, so a coordinate is stored in millionths, the same six decimals round6
// keeps: 1.25 becomes 1250000.
constexpr double kClipperUnit = 1000000.0;

// Rounded before the cast, which alone would cut towards zero: 2.9999996 gives 2999999.6 and so
// 3000000, not 2999999.
ClipperLib::Path to_clipper(const XY* pts, size_t n) {
    ClipperLib::Path path;
    path.reserve(n);
    for (size_t i = 0; i < n; ++i)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::nearbyint(pts[i].x * kClipperUnit)),
                          static_cast<ClipperLib::cInt>(std::nearbyint(pts[i].y * kClipperUnit)));
    return path;
}

// The root of the tree has no contour of its own, so only children are read, each before the
// contours nested in it.
void collect(const ClipperLib::PolyNode& node, std::vector<Ring>& pieces) {
    for (const ClipperLib::PolyNode* child : node.Childs) {
        Ring ring;
        for (const ClipperLib::IntPoint& p : child->Contour)
            ring.push_back({static_cast<double>(p.X) / kClipperUnit, static_cast<double>(p.Y) / kClipperUnit});
        if (ring.size() >= 3) pieces.push_back(std::move(ring));
        collect(*child, pieces);
    }
}

// The comparison is negated so that a NaN fails it too. Checking before to_clipper keeps the cast
// to an integer from overflowing.
bool in_range(const XY* pts, size_t n) {
    const double limit = static_cast<double>(ClipperLib::hiRange) / kClipperUnit;
    for (size_t i = 0; i < n; ++i)
        if (!(std::fabs(pts[i].x) < limit && std::fabs(pts[i].y) < limit)) return false;
    return true;
}

}  // namespace

// Rounds by way of decimal text, giving the double nearest to the six written digits. The longest
// finite value takes 317 characters, so the buffer holds it.
double round6(double v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) return v;
    double out = v;
    std::from_chars(buf, r.ptr, out);
    return out == 0.0 ? 0.0 : out;  // no "-0.0"
}

// Each point is compared with the last one kept, not with its neighbour in the input, so a chain
// of tiny steps cannot vanish whole: of x = 0, 0.6e-9 and 1.2e-9 the first and third stay.
Ring merge_close_points(const Ring& ring) {
    Ring out;
    out.reserve(ring.size());
    for (const XY& p : ring)
        if (out.empty() || !(std::fabs(p.x - out.back().x) < 1e-9 && std::fabs(p.y - out.back().y) < 1e-9))
            out.push_back(p);
    return out;
}

bool clip_with_clipper(const Triangle& tri, const Ring& outline, std::vector<Ring>& pieces) {
    if (outline.size() < 3 || !in_range(tri, 3) || !in_range(outline.data(), outline.size())) return false;
    try {
        ClipperLib::Clipper c;
        c.AddPath(to_clipper(tri, 3), ClipperLib::ptSubject, true);
        c.AddPath(to_clipper(outline.data(), outline.size()), ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        // With the even-odd rule neither ring's direction matters, so nothing has to be turned
        // round first.
        if (!c.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return false;
        collect(tree, pieces);
        return true;
    } catch (...) {
        return false;
    }
}

// Trims the triangle by one outline edge after another, each taken as an endless line of which the
// inner side is kept. That is the true intersection when the outline is convex.
Ring clip_sutherland_hodgman(const Triangle& tri, const Ring& outline) {
    Ring poly(tri, tri + 3);
    const size_t n = outline.size();
    if (n < 3) return {};
    // The shoelace sum taken about the first corner: the same area, without
    // the cancellation of large survey coordinates.
    double area2 = 0.0;
    const XY o = outline[0];
    for (size_t i = 0; i < n; ++i) {
        const XY &a = outline[i], &b = outline[(i + 1) % n];
        area2 += (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
    }
    // The sign tells which side of an edge is inner: (0,0), (1,0), (1,1) sums to 1,
    // counter-clockwise, inside on the left.
    const bool ccw = area2 > 0.0;
    for (size_t i = 0; i < n && !poly.empty(); ++i) {
        const XY a = outline[i], b = outline[(i + 1) % n];
        auto inside = [&](const XY& p) {
            const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            return ccw ? cross >= 0.0 : cross <= 0.0;
        };
        // For s = (-1,0), e = (3,0) and the edge (0,0)-(0,2), den is 8 and t is 2/8, which gives
        // (0,0). Nearly parallel lines return e rather than divide by almost nothing.
        auto intersection = [&](const XY& s, const XY& e) {
            const double dx1 = e.x - s.x, dy1 = e.y - s.y, dx2 = b.x - a.x, dy2 = b.y - a.y;
            const double den = dx1 * dy2 - dy1 * dx2;
            if (std::fabs(den) < 1e-12) return e;
            const double t = ((a.x - s.x) * dy2 - (a.y - s.y) * dx2) / den;
            return XY{s.x + t * dx1, s.y + t * dy1};
        };
        Ring next;
        // Starting from the last corner puts the closing side through the same test as the others.
        XY s = poly.back();
        for (const XY& e : poly) {
            if (inside(e)) {
                if (!inside(s)) next.push_back(intersection(s, e));
                next.push_back(e);
            } else if (inside(s)) {
                next.push_back(intersection(s, e));
            }
            s = e;
        }
        // A corner lying on the edge's line can come out twice, as the crossing and as itself;
        // merging leaves one.
        poly = merge_close_points(next);
    }
    return poly;
}

// The early returns count on outline_geom_ and prepared_ starting out null, since clip() and the
// destructor test them.
StoneClipper::StoneClipper(const Ring& outline) : outline_(outline) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    ctx_ = ctx;
    if (!ctx) return;
    GEOSContext_setNoticeMessageHandler_r(ctx, quiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(ctx, quiet, nullptr);
    if (outline.size() < 3) return;
    GEOSGeometry* poly = make_polygon(ctx, outline.data(), outline.size());
    // Both an invalid outline (0) and a failed check (2) go to the zero-width buffer, which
    // rebuilds the polygon; null from it leaves GEOS unused.
    if (poly && GEOSisValid_r(ctx, poly) != 1) {
        GEOSGeometry* repaired = GEOSBuffer_r(ctx, poly, 0.0, 8);
        GEOSGeom_destroy_r(ctx, poly);
        poly = repaired;
    }
    if (!poly) return;
    outline_geom_ = poly;
    prepared_ = GEOSPrepare_r(ctx, poly);
}

// The prepared geometry refers to the outline's, so it goes first; the context goes last because
// both calls need it.
StoneClipper::~StoneClipper() {
    GEOSContextHandle_t ctx = geos(ctx_);
    if (!ctx) return;
    if (prepared_) GEOSPreparedGeom_destroy_r(ctx, static_cast<const GEOSPreparedGeometry*>(prepared_));
    if (outline_geom_) GEOSGeom_destroy_r(ctx, static_cast<GEOSGeometry*>(outline_geom_));
    GEOS_finish_r(ctx);
}

// True with no pieces means no overlap; false means GEOS failed and another method should try.
bool StoneClipper::clip_geos(const Triangle& tri, std::vector<Ring>& pieces) {
    GEOSContextHandle_t ctx = geos(ctx_);
    GEOSGeometry* t = make_polygon(ctx, tri, 3);
    if (!t) return false;
    const auto* outline = static_cast<const GEOSGeometry*>(outline_geom_);
    // A triangle that does not meet the outline would give an empty result.
    if (prepared_) {
        char meets = GEOSPreparedIntersects_r(ctx, static_cast<const GEOSPreparedGeometry*>(prepared_), t);
        // Only a definite 0 ends here; an error, 2, goes on to the full intersection.
        if (meets == 0) {
            GEOSGeom_destroy_r(ctx, t);
            return true;
        }
    }
    GEOSGeometry* cut = GEOSIntersection_r(ctx, t, outline);
    GEOSGeom_destroy_r(ctx, t);
    if (!cut) return false;
    std::vector<Ring> found;
    bool ok = true;
    const char empty = GEOSisEmpty_r(ctx, cut);
    if (empty == 2) {
        ok = false;
    } else if (!empty) {
        // A triangle that merely touches the outline yields a point or a line, which adds no ring
        // yet counts as success.
        const int type = GEOSGeomTypeId_r(ctx, cut);
        if (type == GEOS_POLYGON) {
            add_exterior(ctx, cut, found);
        } else if (type == GEOS_MULTIPOLYGON) {
            const int parts = GEOSGetNumGeometries_r(ctx, cut);
            for (int i = 0; i < parts; ++i)
                if (const GEOSGeometry* part = GEOSGetGeometryN_r(ctx, cut, i)) add_exterior(ctx, part, found);
        } else if (type < 0) {
            ok = false;
        }
    }
    GEOSGeom_destroy_r(ctx, cut);
    if (ok)
        for (Ring& r : found) pieces.push_back(std::move(r));
    return ok;
}

void StoneClipper::clip(const Triangle& tri, std::vector<Ring>& pieces) {
    std::vector<Ring> found;
    // An empty GEOS success is final, so triangles off the outline do not reach the slower
    // fallbacks.
    if (outline_geom_ && clip_geos(tri, found)) {
        for (Ring& r : found) {
            for (XY& p : r) p = {round6(p.x), round6(p.y)};
            pieces.push_back(std::move(r));
        }
        return;
    }
    found.clear();
    if (!clip_with_clipper(tri, outline_, found) || found.empty()) {
        found.clear();
        Ring r = clip_sutherland_hodgman(tri, outline_);
        if (!r.empty()) found.push_back(std::move(r));
    }
    for (Ring& r : found) {
        Ring m = merge_close_points(r);
        // Fewer than three distinct corners enclose no area.
        if (m.size() < 3) continue;
        for (XY& p : m) p = {round6(p.x), round6(p.y)};
        pieces.push_back(std::move(m));
    }
}

}  // namespace korvel::dxf
