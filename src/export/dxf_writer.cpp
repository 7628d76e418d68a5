/*
 * Builds a Plan of all that is costly to derive from the scene (smoothed contours, cut stones,
 * pattern nodes, label places), then runs the same entity code over it twice. The first run only
 * counts handles, because the header names the next free handle before any entity is written; the
 * second writes. The two runs must therefore make the same calls in the same order, so a condition
 * on counting may change a text's value but not whether an entity is drawn. Lists in the Plan run
 * parallel to the scene's lists and are read by the same index.
 */
#include "export/dxf_writer.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <unordered_set>

#include "export/dxf_document.h"
#include "export/dxf_patterns.h"
#include "export/dxf_sink.h"
#include "export/export_support.h"
#include "export/stone_clip.h"
#include "surface/contour_labels.h"
#include "surface/elevation_contours.h"
#include "symbols/symbol_kinds.h"
#include "symbols/symbol_scale.h"

namespace korvel {

using dxf::Ring;
using dxf::Sink;
using dxf::Style;
using dxf::XY;

namespace {

constexpr int kThin = dxf::kThin;

// Everything the entity pass needs that is not read straight from the
// scene; computed once for both passes.
struct Plan {
    explicit Plan(const Scene& scene) : s(scene) {}
    // Held by reference, so the scene must outlive the plan and stay unchanged through both
    // passes.
    const Scene& s;
    double h = 1.6;  // text height
    double k = 1.0;  // symbol scale factor
    // Names that point_labels leaves out.
    std::unordered_set<std::string> generated;
    // Entry i belongs to elevation_contours[i], even when it holds no lines.
    std::vector<std::vector<Polyline>> smoothed;  // per contour record
    std::vector<std::vector<Ring>> stone_pieces;  // per stone area
    // The nodes of the other area patterns, per kind in list order.
    std::vector<dxf::AreaPattern> forest, grass, lawn, bushes;
    // Borrowed from the options or from a local of write_dxf; null draws no labels.
    const ContourLabels* labels = nullptr;
};

// Null references are dropped, so the result can be shorter than the list and callers test its
// size, not the list's. The extra place reserved lets close_ring append without a reallocation.
std::vector<XY> plan_positions(const PointList& list) {
    std::vector<XY> out;
    out.reserve(list.size() + 1);
    for (const PointRef& p : list)
        if (p) out.push_back({p->east, p->north});
    return out;
}

// The comparison is exact, so a ring that already repeats its first point is left as it is. A
// single point equals itself and gains nothing.
void close_ring(std::vector<XY>& pts) {
    if (!pts.empty() && (pts.back().x != pts.front().x || pts.back().y != pts.front().y)) pts.push_back(pts.front());
}

std::string two_decimals(double v) {
    // The largest double has 309 digits before the point; with sign, point, two decimals and the
    // terminator that is 314 bytes, well within the buffer.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Skips null references just as plan_positions does, so the height belongs to the first position
// written. A list without points gives 0.
double first_height(const PointList& list) {
    for (const PointRef& p : list)
        if (p) return p->height;
    return 0.0;
}

// Labels stand one text height to the right of the point. With h = 1.6 and a point at (100, 200),
// the number goes to (101.6, 201.6), the height to (101.6, 198.4) and the annotation to (101.6,
// 195.2).
void point_labels(Sink& out, const Plan& plan) {
    const double h = plan.h;
    const Style point{"Elevation_points"}, num{"Elevation_points_num"}, hight{"Elevation_points_hight"},
        txt{"Elevation_points_txt"};
    for (const PointRef& ref : plan.s.points) {
        if (!ref || plan.generated.count(ref->name)) continue;
        const Point& p = *ref;
        out.point(point, p.east, p.north, p.height);
        out.text(num, p.east + h, p.north + h, p.height, h, p.name);
        // The counting pass ignores the value, so formatting is spared there; the call itself must
        // stay, or the handle count would fall short.
        out.text(hight, p.east + h, p.north - h, p.height, h, out.counting() ? std::string() : two_decimals(p.height));
        if (!p.annotation.empty()) out.text(txt, p.east + h, p.north - 3 * h, p.height, h, p.annotation);
    }
}

void structural_lines(Sink& out, const Plan& plan) {
    const double h = plan.h;
    for (const StructuralLine& line : plan.s.structural_lines) {
        std::vector<XY> base = plan_positions(line.base);
        // An LWPOLYLINE has a single elevation, so the whole line lies at the height of its first
        // point. A base too short for a line still gets its generated points below.
        if (base.size() >= 2) out.lwpolyline(Style{"Structural_line"}, base, first_height(line.base));
        for (const PointRef& ref : line.generated) {
            if (!ref) continue;
            const Point& p = *ref;
            out.point(Style{"Structural_line_point"}, p.east, p.north, p.height);
            out.text(Style{"Structural_line_point_hight"}, p.east + h, p.north - h, p.height, h,
                     out.counting() ? std::string() : two_decimals(p.height));
            out.text(Style{"Structural_line_point_num"}, p.east + h, p.north + h, p.height, h, p.name);
        }
    }
}

void areas(Sink& out, const Plan& plan) {
    const Scene& s = plan.s;
    auto outline = [&](const AreaSymbol& a, const char* layer) {
        std::vector<XY> ring = plan_positions(a.contour);
        // Tested before closing, since two points with the first repeated would otherwise pass as
        // three. On false the caller leaves out the filling as well.
        if (ring.size() < 3) return false;
        close_ring(ring);
        out.lwpolyline(Style{layer, 7, -1, kThin, true}, ring, 0.0);
        return true;
    };
    // patterns[i] must belong to list[i]; write_dxf adds one pattern per area, also for an area
    // whose outline is too short to draw.
    auto glyph_areas = [&](const std::vector<AreaSymbol>& list, const std::vector<dxf::AreaPattern>& patterns) {
        for (size_t i = 0; i < list.size(); ++i)
            if (outline(list[i], "Vegetation")) dxf::write_glyphs(out, patterns[i]);
    };
    glyph_areas(s.forest_areas, plan.forest);
    glyph_areas(s.grass_areas, plan.grass);
    glyph_areas(s.lawn_areas, plan.lawn);
    for (size_t i = 0; i < s.stone_areas.size(); ++i)
        if (outline(s.stone_areas[i], "Stones")) dxf::write_stone_pieces(out, plan.stone_pieces[i]);
    glyph_areas(s.bush_areas, plan.bushes);
}

struct LinearStyle {
    LinearKind kind;
    const char* layer;
    int color;
};

// In the order of LinearKind.
constexpr LinearStyle kLinearStyles[] = {{LinearKind::Cliff, "Cliff", 33},
                                         {LinearKind::Rock, "Rock", 33},
                                         {LinearKind::Slope, "Slope", 7},
                                         {LinearKind::SlopeFortified, "Slope", 7}};
static_assert(rows_in_kind_order(std::span(kLinearStyles)));

void linear_symbols(Sink& out, const Plan& plan) {
    for (const LinearStyle& kind : kLinearStyles) {
        const bool rock = kind.kind == LinearKind::Rock;
        const bool fortified = kind.kind == LinearKind::SlopeFortified;
        // The function being defined hides the outer name, but the Scene argument brings in
        // korvel's overload that takes a scene and a kind.
        for (const LinearSymbol& sym : linear_symbols(plan.s, kind.kind)) {
            std::vector<XY> upper = plan_positions(sym.upper), lower = plan_positions(sym.lower);
            if (upper.size() >= 2 && lower.size() >= 2) {
                std::vector<XY> band = upper;
                // The lower edge is appended backwards so that the band runs round its outline:
                // upper A B C and lower D E F give A B C F E D. In forward order the sides would
                // cross. The hatch path is flagged closed, so A is not repeated.
                band.insert(band.end(), lower.rbegin(), lower.rend());
                out.hatch(Style{kind.layer, 7, 0xFEFEFE}, 2, {&band});
            }
            // Edges and strokes follow the band because later entities lie on top of earlier ones
            // by default.
            if (upper.size() >= 2) out.lwpolyline(Style{kind.layer, kind.color, -1, kThin}, upper, 0.0);
            if (lower.size() >= 2) out.lwpolyline(Style{kind.layer, kind.color, -1, kThin, true}, lower, 0.0);
            // Rock strokes wait for the loop at the end, after the bands of all four rows.
            if (!rock)
                for (const Stroke& st : sym.strokes)
                    out.line(Style{kind.layer, kind.color, -1, kThin}, st.e1, st.n1, st.e2, st.n2);
            if (fortified)
                for (const SlopeCircle& c : sym.circles)
                    out.circle(Style{"Slope", 7, -1, kThin}, c.e, c.n, c.r > 0.0 ? c.r : 0.1 * plan.k);
        }
    }
    for (const LinearSymbol& sym : plan.s.rock_symbols)
        for (const Stroke& st : sym.strokes) out.line(Style{"Rock", 33, -1, kThin}, st.e1, st.n1, st.e2, st.n2);
}

// The entities in the drawing's order; the same calls count and write.
void entities(Sink& out, const Plan& plan) {
    const Scene& s = plan.s;
    // 1. Boundaries at the height of their first point.
    for (const Boundary& b : s.completed_contours) {
        std::vector<XY> ring = plan_positions(b);
        // Two points are enough here, unlike for areas: A B becomes A B A.
        if (ring.size() < 2) continue;
        close_ring(ring);
        out.lwpolyline(Style{"Boundary", 1, -1, kThin}, ring, first_height(b));
    }
    // 2. The TIN, the third corner repeated as the fourth.
    for (const TinTriangle& t : s.tin_triangles) {
        if (!t.a || !t.b || !t.c) continue;
        const double c[4][3] = {{t.a->east, t.a->north, t.a->height},
                                {t.b->east, t.b->north, t.b->height},
                                {t.c->east, t.c->north, t.c->height},
                                {t.c->east, t.c->north, t.c->height}};
        out.face(Style{"TIN_surface", 8}, c);
    }
    // 3. Contours, smoothed once.
    for (size_t i = 0; i < s.elevation_contours.size(); ++i) {
        const ElevationContour& c = s.elevation_contours[i];
        // Lineweights are 0.40 mm for index contours and 0.25 mm for the others.
        const Style style = c.thick ? Style{"Index_contours", 33, -1, 40} : Style{"Contour_line", 33, -1, 25};
        for (const Polyline& line : plan.smoothed[i]) {
            if (line.size() < 2) continue;
            std::vector<XY> pts;
            pts.reserve(line.size());
            for (const EastNorth& v : line) pts.push_back({v.east, v.north});
            out.lwpolyline(style, pts, c.elevation);
        }
    }
    // 4-5. Points with their labels, structural lines.
    point_labels(out, plan);
    structural_lines(out, plan);
    // 6-7. Area symbols.
    areas(out, plan);
    // 8. Linear symbols.
    linear_symbols(out, plan);
    // 9. Grid crosses.
    const double half = 3.0 * plan.k;
    // Each node takes two lines, hence two handles. At k = 1 the arms reach 3 units each way, so
    // the cross is 6 across.
    for (const EastNorth& g : s.grid_nodes) {
        out.line(Style{"Grid", 3}, g.east - half, g.north, g.east + half, g.north);
        out.line(Style{"Grid", 3}, g.east, g.north - half, g.east, g.north + half);
    }
    // The heights of the index contours, after everything else.
    if (plan.labels)
        for (const ContourLabel& l : plan.labels->labels)
            out.text_centred(Style{"Contour_labels"}, l.east, l.north, l.elevation, plan.labels->text_height, l.angle,
                             l.text);
}

// Measures the positions of points, outlines, symbol edges and grid nodes; the size of texts and
// glyphs drawn around them does not enter.
dxf::Extent extent_of(const Scene& s) {
    dxf::Extent e;
    auto add = [&](const PointList& list) {
        for (const PointRef& p : list)
            if (p) e.add(p->east, p->north);
    };
    add(s.points);
    for (const Boundary& b : s.completed_contours) add(b);
    // The lists are named by pointer because a braced list of the vectors themselves would copy
    // them all.
    for (const auto* list : {&s.forest_areas, &s.grass_areas, &s.bush_areas, &s.lawn_areas, &s.stone_areas})
        for (const AreaSymbol& a : *list) add(a.contour);
    for (const auto* list : {&s.cliff_symbols, &s.rock_symbols, &s.slope_symbols, &s.slope_fortified_symbols})
        for (const LinearSymbol& sym : *list) {
            add(sym.upper);
            add(sym.lower);
        }
    for (const EastNorth& g : s.grid_nodes) e.add(g.east, g.north);
    return e;
}

// Returns an empty list for an outline of fewer than three points, and the caller stores it all
// the same to keep stone_pieces in step with stone_areas. One clipper serves all triangles of the
// area.
std::vector<Ring> cut_stones(const AreaSymbol& area, double k) {
    Ring outline = plan_positions(area.contour);
    std::vector<Ring> pieces;
    if (outline.size() < 3) return pieces;
    dxf::StoneClipper clipper(outline);
    for (const std::array<XY, 3>& t : dxf::stone_triangles(dxf::area_pattern_nodes(area, AreaKind::Stones, k))) {
        const dxf::Triangle tri = {t[0], t[1], t[2]};
        clipper.clip(tri, pieces);
    }
    return pieces;
}

}  // namespace

std::string write_dxf(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path) {
    // Checked before the output is opened; the text returned is the error shown to the user.
    std::string problem = non_finite_problem(scene, ExportedParts{}, options.language);
    if (!problem.empty()) return problem;

    Plan plan(scene);
    // A scale number of 1000 gives a height of 1.6, and 500 gives 0.8.
    plan.h = 1.6 * label_scale_number(options.survey_scale) / 1000.0;
    plan.k = symbol_scale_factor(options.survey_scale);
    plan.generated = generated_point_names(scene);
    plan.smoothed.reserve(scene.elevation_contours.size());
    for (const ElevationContour& c : scene.elevation_contours) {
        std::vector<Polyline> lines;
        lines.reserve(c.polylines.size());
        for (const Polyline& line : c.polylines) lines.push_back(_chaikin_smooth(line, 1));
        plan.smoothed.push_back(std::move(lines));
    }
    // Needs plan.k, as do the patterns below, so the scale factor has to be set first.
    for (const AreaSymbol& a : scene.stone_areas) plan.stone_pieces.push_back(cut_stones(a, plan.k));
    auto nodes = [&](const std::vector<AreaSymbol>& list, AreaKind kind, std::vector<dxf::AreaPattern>& out) {
        for (const AreaSymbol& a : list) out.push_back(dxf::area_pattern_nodes(a, kind, plan.k));
    };
    nodes(scene.forest_areas, AreaKind::Forest, plan.forest);
    nodes(scene.grass_areas, AreaKind::Grass, plan.grass);
    nodes(scene.lawn_areas, AreaKind::Lawn, plan.lawn);
    nodes(scene.bush_areas, AreaKind::Bushes, plan.bushes);

    // Declared out here, not in the branch, because plan.labels may point to it until the writing
    // ends.
    ContourLabels placed;
    if (options.contour_labels) {
        plan.labels = options.contour_labels;
    } else {
        placed = place_contour_labels(scene, contour_label_settings(options));
        plan.labels = &placed;
    }

    Sink counter(nullptr);
    entities(counter, plan);
    // The first handle after the last entity: ten entities take 0x40 to 0x49, and the seed is
    // 0x4A.
    const uint64_t seed = dxf::kFirstEntityHandle + counter.entities();

    return write_export_file(path, [&](TextSink& out) {
        dxf::write_head(out, extent_of(scene), seed);
        // A new sink starts again at kFirstEntityHandle, so the entities get the handles that were
        // counted.
        Sink sink(&out);
        entities(sink, plan);
        dxf::write_tail(out);
    });
}

}  // namespace korvel
