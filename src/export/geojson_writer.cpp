/*
 * Exports a scene as one GeoJSON feature collection. The scene is checked for non-finite numbers
 * first; then a single pass inside write_export_file sends each group of records through one
 * FeatureWriter, in the fixed order of the numbered steps. The helpers turn point lists into
 * positions without missing points, close rings and drop shapes with too few positions. For area
 * symbols the outline decides whether the fill pattern is written too.
 */
#include "export/geojson_writer.h"

#include <array>
#include <span>
#include <vector>

#include "export/export_support.h"
#include "export/geojson_layout.h"
#include "export/geojson_patterns.h"
#include "symbols/symbol_kinds.h"
#include "symbols/symbol_scale.h"

namespace korvel {

using geojson::FeatureWriter;
using geojson::Pos;
using geojson::Prop;

namespace {

// East goes first, then north, as x and y.
Pos pos3(const Point& p) { return {p.east, p.north, p.height}; }

std::vector<Pos> positions(const PointList& list) {
    std::vector<Pos> out;
    // The extra place lets closed repeat the first position without reallocating the vector moved
    // into it.
    out.reserve(list.size() + 1);
    for (const PointRef& p : list)
        if (p) out.push_back(pos3(*p));
    return out;
}

// The comparison is exact. Heights count only when the first position has one, so flat fill rings
// are compared in plan.
bool same_position(const Pos& a, const Pos& b) { return a.e == b.e && a.n == b.n && (!a.has_h || a.h == b.h); }

// A ring closed by repeating its first position when the last differs.
std::vector<Pos> closed(std::vector<Pos> ring) {
    // The empty test guards front and back. A single position equals itself and is not repeated.
    if (!ring.empty() && !same_position(ring.front(), ring.back())) ring.push_back(ring.front());
    return ring;
}

struct LinearLayer {
    LinearKind kind;
    const char* layer;
    const char* prefix;  // symbol names: {prefix}_fill, _upper, _lower, _stroke
};
// In the order of LinearKind.
constexpr LinearLayer kLinearLayers[] = {
    {LinearKind::Cliff, "Cliff", "cliff"},
    {LinearKind::Rock, "Rock", "rock"},
    {LinearKind::Slope, "Slope", "slope"},
    {LinearKind::SlopeFortified, "Slope", "slope_fort"},
};
// Breaks the build when a row is out of place; the row order also sets the order of the linear
// features in the file.
static_assert(rows_in_kind_order(std::span(kLinearLayers)));

void write_linear(FeatureWriter& w, const LinearSymbol& s, const LinearLayer& kind, bool fortified) {
    const std::string prefix = kind.prefix;
    const std::vector<Pos> upper = positions(s.upper), lower = positions(s.lower);
    // Prop holds only views of its texts, so the composed names live in these locals until the
    // features are written.
    const std::string fill = prefix + "_fill", up = prefix + "_upper", low = prefix + "_lower",
                      stroke = prefix + "_stroke";
    // Each edge needs two positions after missing points are dropped; the fill needs both edges,
    // while each edge line below needs only its own.
    if (upper.size() >= 2 && lower.size() >= 2) {
        std::vector<Pos> ring;
        for (const Pos& p : upper) ring.push_back({p.e, p.n, 0.0, false});
        // The lower edge is walked backwards so that the ring goes out along one edge and returns
        // along the other. Upper A, B and lower C, D give A, B, D, C, A; taken forwards, edges
        // running the same way would make the ring cross itself.
        for (auto it = lower.rbegin(); it != lower.rend(); ++it) ring.push_back({it->e, it->n, 0.0, false});
        w.polygon(closed(std::move(ring)), {Prop::str("layer", kind.layer), Prop::str("symbol", fill),
                                            Prop::int_array("fill_rgb", {254, 254, 254})});
    }
    if (upper.size() >= 2) w.line_string(upper, {Prop::str("layer", kind.layer), Prop::str("symbol", up)});
    if (lower.size() >= 2)
        w.line_string(lower,
                      {Prop::str("layer", kind.layer), Prop::str("symbol", low), Prop::str("linetype", "DASHED")});
    for (const Stroke& st : s.strokes) {
        // A stroke has plan coordinates only, so its ends get height 0.0, while the edge lines
        // keep the heights of their points.
        const std::array<Pos, 2> seg{Pos{st.e1, st.n1, 0.0}, Pos{st.e2, st.n2, 0.0}};
        w.line_string(seg, {Prop::str("layer", kind.layer), Prop::str("symbol", stroke)});
    }
    // Circles are written for the fortified kind alone, as points with the radius in a property.
    if (fortified)
        for (const SlopeCircle& c : s.circles)
            w.point({c.e, c.n, 0.0}, {Prop::str("layer", "Slope"), Prop::str("symbol", "slope_fort_circle"),
                                      Prop::num("radius_m", c.r)});
}

// The outline Polygon of an area; false when it has fewer than 3 points.
bool write_outline(FeatureWriter& w, const AreaSymbol& a, std::initializer_list<Prop> props) {
    std::vector<Pos> ring = positions(a.contour);
    // The count is taken after missing points are dropped: four references with two missing leave
    // 2 positions, so there is no outline, and the caller skips the pattern as well.
    if (ring.size() < 3) return false;
    // Outline positions have heights, so a last point at the first one's place but at another
    // height still gets a closing position.
    w.polygon(closed(std::move(ring)), props);
    return true;
}

}  // namespace

std::string write_geojson(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path) {
    // The default parts are all switched on, because this writer exports each group whatever the
    // View toggles say. Checking before the file is opened gives a message in the user's language
    // and leaves the disk untouched.
    std::string problem = non_finite_problem(scene, ExportedParts{}, options.language);
    if (!problem.empty()) return problem;
    // One factor, from the survey scale text, sizes the patterns of all area kinds.
    const double k = symbol_scale_factor(options.survey_scale);

    return write_export_file(path, [&](TextSink& out) {
        FeatureWriter w(out);
        w.begin_collection();
        // 1. Survey points.
        for (const PointRef& p : scene.points)
            if (p) w.point(pos3(*p), {Prop::str("name", p->name), Prop::str("description", p->annotation)});
        // 2. Boundaries, not closed.
        for (const Boundary& b : scene.completed_contours) {
            // Not passed through closed: a boundary is a line string, so an open one stays open.
            std::vector<Pos> ring = positions(b);
            if (!ring.empty()) w.line_string(ring, {Prop::str("layer", "Boundary")});
        }
        // 3. Contour lines at their elevation.
        for (const ElevationContour& c : scene.elevation_contours)
            for (const Polyline& line : c.polylines) {
                // An empty polyline would give a feature without coordinates.
                if (line.empty()) continue;
                std::vector<Pos> pts;
                pts.reserve(line.size());
                // Contour vertices hold plan coordinates only; the height comes from the contour
                // they belong to.
                for (const EastNorth& v : line) pts.push_back({v.east, v.north, c.elevation});
                w.line_string(pts, {Prop::str("layer", c.thick ? "Index" : "Contour")});
            }
        // 4. TIN triangles as closed rings.
        for (const TinTriangle& t : scene.tin_triangles) {
            // A triangle missing any corner is dropped whole, since the ring below dereferences
            // all three.
            if (!t.a || !t.b || !t.c) continue;
            const std::array<Pos, 4> ring{pos3(*t.a), pos3(*t.b), pos3(*t.c), pos3(*t.a)};
            w.polygon(ring, {Prop::str("layer", "TIN")});
        }
        // 5. Structural lines (their generated points are points of item 1).
        for (const StructuralLine& l : scene.structural_lines) {
            std::vector<Pos> base = positions(l.base);
            // A line string needs two positions, so a base line left with fewer is skipped.
            if (base.size() >= 2) w.line_string(base, {Prop::str("layer", "Structural")});
        }
        // 6-8. Forest, grass and stone areas with their patterns.
        for (const AreaSymbol& a : scene.forest_areas)
            if (write_outline(w, a, {Prop::str("layer", "Vegetation")}))
                geojson::area_pattern_features(w, a, AreaKind::Forest, k);
        // As for forests, write_outline runs first: the outline precedes its blades in the file,
        // and a rejected outline suppresses them.
        for (const AreaSymbol& a : scene.grass_areas)
            if (write_outline(w, a, {Prop::str("layer", "Grass")}))
                geojson::area_pattern_features(w, a, AreaKind::Grass, k);
        for (const AreaSymbol& a : scene.stone_areas)
            if (write_outline(w, a, {Prop::str("layer", "Stones"), Prop::str("symbol", "stones_area")}))
                geojson::area_pattern_features(w, a, AreaKind::Stones, k);
        // 9-12. Linear symbols.
        for (const LinearLayer& kind : kLinearLayers)
            for (const LinearSymbol& s : linear_symbols(scene, kind.kind))
                write_linear(w, s, kind, kind.kind == LinearKind::SlopeFortified);
        // 13-14. Bush and lawn areas.
        for (const AreaSymbol& a : scene.bush_areas)
            if (write_outline(w, a, {Prop::str("layer", "Vegetation"), Prop::str("symbol", "bush_area")}))
                geojson::area_pattern_features(w, a, AreaKind::Bushes, k);
        for (const AreaSymbol& a : scene.lawn_areas)
            if (write_outline(w, a, {Prop::str("layer", "Vegetation"), Prop::str("symbol", "lawn_area")}))
                geojson::area_pattern_features(w, a, AreaKind::Lawn, k);
        // 15. Grid crosses.
        for (const EastNorth& g : scene.grid_nodes)
            w.point({g.east, g.north, 0.0}, {Prop::str("layer", "Grid"), Prop::str("symbol", "grid_cross")});
        // Must come last, as it writes the closing brackets. If an exception leaves the callback
        // earlier, the unfinished text stays in the temporary file and the target is not replaced.
        w.end_collection();
    });
}

}  // namespace korvel
