#include "model/project_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "model/json_pull_parser.h"

namespace korvel {

namespace {

using Kind = JsonPullParser::Kind;

struct RawPoint {
    std::string name, annotation;
    double north = 0.0, east = 0.0, height = 0.0;
};

// A coordinate: a number, or the text of a decimal number; never NaN or infinite.
double read_real(JsonPullParser& p, std::string& scratch) {
    if (p.peek_kind() == Kind::String) {
        p.read_string(scratch);
        auto v = parse_real(scratch, true);
        if (!v) throw JsonKindError("could not convert string to float: '" + scratch + "' at " + p.where());
        return *v;
    }
    return p.read_number();
}

void read_point_member(JsonPullParser& p, RawPoint& rp, const std::string& key, std::string& scratch) {
    switch (key.empty() ? '\0' : key[0]) {  // the first letter tells the usual keys apart
        case 'n':
            if (key == "name") return p.read_string(rp.name);
            if (key == "north") { rp.north = read_real(p, scratch); return; }
            break;
        case 'e':
            if (key == "east") { rp.east = read_real(p, scratch); return; }
            break;
        case 'h':
            if (key == "height") { rp.height = read_real(p, scratch); return; }
            break;
        case 'a':
            if (key == "annotation") return p.read_string(rp.annotation);
            break;
        default: break;
    }
    p.skip_value();
}

void read_raw_point(JsonPullParser& p, RawPoint& rp, std::string& key, std::string& scratch) {
    rp.name.clear();
    rp.annotation.clear();
    rp.north = rp.east = rp.height = 0.0;
    p.begin_object();
    while (p.next_member(key)) read_point_member(p, rp, key, scratch);
}

PointRef new_point(const RawPoint& rp) { return make_point(rp.name, rp.north, rp.east, rp.height); }

// The first point of a list (its first `limit` entries) lying within the
// tolerance of a position, through a grid of cells twice the tolerance wide.
class BoundaryMatcher {
public:
    BoundaryMatcher(const PointList& points, size_t limit) : points_(points), limit_(limit) {}

    PointRef find(double north, double east) {
        if (!built_) build();
        long long cn, ce;
        if (!cell(north, cn) || !cell(east, ce)) return linear(north, east);
        size_t best = SIZE_MAX;
        for (long long dn = -1; dn <= 1; ++dn)
            for (long long de = -1; de <= 1; ++de) {
                Key k{cn + dn, ce + de, 0};
                auto it = std::lower_bound(cells_.begin(), cells_.end(), k);
                for (; it != cells_.end() && it->n == k.n && it->e == k.e; ++it)
                    if (it->index < best && close(*points_[it->index], north, east)) best = it->index;
            }
        for (size_t i : outside_)
            if (i < best && close(*points_[i], north, east)) best = i;
        return best == SIZE_MAX ? nullptr : points_[best];
    }

private:
    struct Key {
        long long n, e;
        size_t index;
        bool operator<(const Key& o) const {
            return n != o.n ? n < o.n : (e != o.e ? e < o.e : index < o.index);
        }
    };
    static constexpr double kCell = 2 * kBoundaryMatchTolerance;
    static bool cell(double v, long long& out) {
        double c = std::floor(v / kCell);
        if (!(std::fabs(c) < 4e18)) return false;
        out = static_cast<long long>(c);
        return true;
    }
    static bool close(const Point& p, double north, double east) {
        return std::fabs(p.north - north) < kBoundaryMatchTolerance && std::fabs(p.east - east) < kBoundaryMatchTolerance;
    }
    PointRef linear(double north, double east) const {
        for (size_t i = 0; i < limit_ && i < points_.size(); ++i)
            if (close(*points_[i], north, east)) return points_[i];
        return nullptr;
    }
    void build() {
        built_ = true;
        for (size_t i = 0; i < limit_ && i < points_.size(); ++i) {
            long long cn, ce;
            if (cell(points_[i]->north, cn) && cell(points_[i]->east, ce))
                cells_.push_back({cn, ce, i});
            else
                outside_.push_back(i);
        }
        std::sort(cells_.begin(), cells_.end());
    }

    const PointList& points_;
    size_t limit_;
    bool built_ = false;
    std::vector<Key> cells_;
    std::vector<size_t> outside_;
};

class Reader {
public:
    Reader(ProjectFileData& d, const std::string& folder) : d_(d), folder_(folder) {}

    void document(JsonPullParser& p) {
        if (p.peek_kind() != Kind::Object) {
            if (p.peek_kind() == Kind::End) p.read_null();  // "Expecting value"
            p.skip_value();
            p.finish();
            throw JsonKindError("the project file does not hold a JSON object");
        }
        p.begin_object();
        d_.started = true;
        d_.project = ProjectState{};
        d_.project.project_name = kUnnamedProjectName;
        d_.project.project_folder = folder_;
        d_.info_read = true;
        bool graphics_seen = false;
        while (p.next_member(key_)) {
            if (key_ == "project_info") info(p);
            else if (key_ == "graphics") { graphics(p); graphics_seen = true; }
            else if (key_ == "view_settings") view(p);
            else if (key_ == "settings") settings(p);
            else p.skip_value();
        }
        if (!graphics_seen) d_.graphics_read = true;
        d_.view_read = true;
    }

private:
    void info(JsonPullParser& p) {
        p.begin_object();
        while (p.next_member(key_)) {
            if (key_ == "name") p.read_string(d_.project.project_name);
            else if (key_ == "folder") p.read_string(d_.project.project_folder);
            else if (key_ == "survey_scale") p.read_string(d_.project.survey_scale);
            else if (key_ == "contour_height") p.read_string(d_.project.contour_height);
            else if (key_ == "thick_contour_step") p.read_string(d_.project.thick_contour_step);
            else p.skip_value();
        }
    }

    void view(JsonPullParser& p) {
        ViewSettings& v = d_.view;
        p.begin_object();
        while (p.next_member(key_)) {
            bool* target = key_ == "show_points"               ? &v.show_points
                           : key_ == "show_point_names"        ? &v.show_point_names
                           : key_ == "show_point_heights"      ? &v.show_point_heights
                           : key_ == "show_point_descriptions" ? &v.show_point_descriptions
                           : key_ == "show_structure_lines"    ? &v.show_structure_lines
                           : key_ == "show_surface_contours"   ? &v.show_surface_contours
                           : key_ == "show_tin_surface"        ? &v.show_tin_surface
                           : key_ == "show_contours"           ? &v.show_contours
                           : key_ == "show_symbols"            ? &v.show_symbols
                                                               : nullptr;
            if (target) *target = p.read_bool();
            else p.skip_value();
        }
        d_.view_read = true;
    }

    static int read_int(JsonPullParser& p, int lo, int hi) {
        const std::string& t = p.read_number_text();
        double v = std::strtod(t.c_str(), nullptr);
        if (v != std::floor(v)) throw JsonKindError("expected an integer, found " + t + " at " + p.where());
        return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
    }

    void settings(JsonPullParser& p) {
        ProjectSettingsPatch s;
        bool any = false;
        p.begin_object();
        while (p.next_member(key_)) {
            any = true;
            if (key_ == "autosave_path") s.autosave_path = p.read_string();
            else if (key_ == "autosave_interval") s.autosave_interval = read_int(p, 1, 35791);
            else if (key_ == "cursor_size") s.cursor_size = read_int(p, 1, 10000);
            else if (key_ == "language") s.language = p.read_string();
            else p.skip_value();
        }
        if (any) d_.settings = std::move(s);
    }

    // ---- graphics ---------------------------------------------------------
    void graphics(JsonPullParser& p) {
        Scene& s = d_.scene;
        p.begin_object();
        d_.graphics_read = true;
        // Symbol and area lists and the grid nodes are always replaced.
        for (auto* l : {&s.cliff_symbols, &s.rock_symbols, &s.slope_symbols, &s.slope_fortified_symbols}) l->clear();
        for (auto* l : {&s.forest_areas, &s.grass_areas, &s.bush_areas, &s.lawn_areas, &s.stone_areas}) l->clear();
        s.grid_nodes.clear();
        s.structural_lines.clear();
        // Boundaries, triangles and structural lines depend on the point
        // list as it stands after the members read before them; a file that
        // stores them before those members has them read at the end.
        std::string deferred_contours, deferred_triangles, deferred_structural;
        bool points_done = false, triangles_done = false, have_dc = false, have_dt = false, have_ds = false;
        while (p.next_member(key_)) {
            const std::string k = key_;
            if (k == "points") {
                points(p);
                points_done = true;
            } else if (k == "contours") {
                if (points_done) boundaries(p);
                else { p.skip_value(&deferred_contours); have_dc = true; }
            } else if (k == "tin_triangles") {
                if (points_done) { triangles(p); triangles_done = true; }
                else { p.skip_value(&deferred_triangles); have_dt = true; }
            } else if (k == "structural_lines") {
                if (points_done && triangles_done) structural(p);
                else { p.skip_value(&deferred_structural); have_ds = true; }
            } else if (k == "contour_lines") {
                contour_lines(p);
            } else if (k == "grid_nodes") {
                grid(p);
            } else if (auto* lin = linear_list(k)) {
                guarded(p, k, [&] { linear(p, *lin, k == "slope_fortified_symbols"); });
            } else if (auto* area = area_list(k)) {
                guarded(p, k, [&] { areas(p, *area); });
            } else {
                p.skip_value();
            }
        }
        if (!points_done) file_points_ = 0;
        if (have_dc) { JsonPullParser q(deferred_contours); boundaries(q); }
        if (have_dt) { JsonPullParser q(deferred_triangles); triangles(q); }
        if (have_ds) { JsonPullParser q(deferred_structural); structural(q); }
    }

    std::vector<LinearSymbol>* linear_list(const std::string& k) {
        Scene& s = d_.scene;
        if (k == "cliff_symbols") return &s.cliff_symbols;
        if (k == "rock_symbols") return &s.rock_symbols;
        if (k == "slope_symbols") return &s.slope_symbols;
        if (k == "slope_fortified_symbols") return &s.slope_fortified_symbols;
        return nullptr;
    }
    std::vector<AreaSymbol>* area_list(const std::string& k) {
        Scene& s = d_.scene;
        if (k == "forest_areas") return &s.forest_areas;
        if (k == "grass_areas") return &s.grass_areas;
        if (k == "bush_areas") return &s.bush_areas;
        if (k == "lawn_areas") return &s.lawn_areas;
        if (k == "stone_areas") return &s.stone_areas;
        return nullptr;
    }

    // Runs the reading of one symbol or area kind; a value of the wrong kind
    // ends that kind only (syntax errors still end the whole reading).
    template <class F>
    void guarded(JsonPullParser& p, const std::string& kind, F&& f) {
        const size_t depth = p.depth();
        try {
            f();
        } catch (const JsonSyntaxError&) {
            throw;
        } catch (const std::exception& e) {
            d_.warnings.push_back("Error loading " + kind + ": " + e.what());
            p.recover_to(depth);
        }
    }

    void points(JsonPullParser& p) {
        PointList& pts = d_.scene.points;
        p.begin_array();
        while (p.next_element()) {
            read_raw_point(p, raw_, key2_, scratch_);
            pts.push_back(make_point(raw_.name, raw_.north, raw_.east, raw_.height, raw_.annotation));
        }
        file_points_ = pts.size();
        by_name_.reserve(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) by_name_.emplace(pts[i]->name, i);
    }

    PointRef read_point_list_own(JsonPullParser& p, PointList& out) {
        p.begin_array();
        while (p.next_element()) {
            read_raw_point(p, raw_, key2_, scratch_);
            out.push_back(new_point(raw_));
        }
        return nullptr;
    }

    void boundaries(JsonPullParser& p) {
        BoundaryMatcher matcher(d_.scene.points, file_points_);
        p.begin_array();
        while (p.next_element()) {
            if (!d_.replace_boundaries) {
                d_.replace_boundaries = true;
                d_.scene.completed_contours.clear();
            }
            Boundary ring;
            p.begin_object();
            while (p.next_member(key_)) {
                if (key_ != "points") { p.skip_value(); continue; }
                p.begin_array();
                while (p.next_element()) {
                    read_raw_point(p, raw_, key2_, scratch_);
                    PointRef m = matcher.find(raw_.north, raw_.east);
                    ring.push_back(m ? m : new_point(raw_));
                }
            }
            if (!ring.empty()) d_.scene.completed_contours.push_back(std::move(ring));
        }
    }

    // The first point with the name; with `append`, a new point is made and
    // added to the list when there is none.
    PointRef by_name(const RawPoint& rp, bool append) {
        auto it = by_name_.find(rp.name);
        if (it != by_name_.end()) return d_.scene.points[it->second];
        PointRef np = new_point(rp);
        if (append) {
            by_name_.emplace(rp.name, d_.scene.points.size());
            d_.scene.points.push_back(np);
        }
        return np;
    }

    // A triangle vertex. When its name comes first and is known, the rest
    // of the object is only checked as JSON: the coordinates of a matched
    // vertex are not used.
    PointRef vertex(JsonPullParser& p) {
        RawPoint& rp = raw_;
        rp.name.clear();
        rp.annotation.clear();
        rp.north = rp.east = rp.height = 0.0;
        p.begin_object();
        bool more = p.next_member(key2_);
        if (more && key2_ == "name" && p.peek_kind() == Kind::String) {
            p.read_string(rp.name);
            auto it = by_name_.find(rp.name);
            if (it != by_name_.end()) {
                bool renamed = false;
                while (p.next_member(key2_)) {
                    if (key2_ == "name") {
                        p.read_string(rp.name);
                        renamed = true;
                    } else {
                        p.skip_value();
                    }
                }
                if (!renamed) return d_.scene.points[it->second];
                return by_name(rp, true);
            }
            more = p.next_member(key2_);
        }
        // The coordinates matter only when the name is unknown: a bad one
        // fails the reading only then.
        std::string bad;
        for (; more; more = p.next_member(key2_)) {
            if (key2_ == "name" || key2_ == "annotation") {
                read_point_member(p, rp, key2_, scratch_);
                continue;
            }
            try {
                read_point_member(p, rp, key2_, scratch_);
            } catch (const JsonKindError& e) {
                if (bad.empty()) bad = e.what();
                p.recover_to(p.depth());  // the rest of that value, if any
            }
        }
        if (!bad.empty() && by_name_.find(rp.name) == by_name_.end()) throw JsonKindError(bad);
        return by_name(rp, true);
    }

    void triangles(JsonPullParser& p) {
        p.begin_array();
        while (p.next_element()) {
            if (!d_.replace_triangles) {
                d_.replace_triangles = true;
                d_.scene.tin_triangles.clear();
            }
            TinTriangle t;
            p.begin_object();
            while (p.next_member(key_)) {
                int slot = key_ == "point_a" ? 0 : key_ == "point_b" ? 1 : key_ == "point_c" ? 2 : -1;
                if (slot < 0) { p.skip_value(); continue; }
                t[slot] = vertex(p);
            }
            if (!t.a || !t.b || !t.c) throw JsonKindError("a triangle lacks one of point_a, point_b, point_c");
            d_.scene.tin_triangles.push_back(std::move(t));
        }
    }

    void structural(JsonPullParser& p) {
        std::vector<StructuralLine>& out = d_.scene.structural_lines;
        out.clear();
        p.begin_array();
        while (p.next_element()) {
            StructuralLine sl;
            p.begin_object();
            while (p.next_member(key_)) {
                const bool base = key_ == "base";
                if (!base && key_ != "generated") { p.skip_value(); continue; }
                p.begin_array();
                while (p.next_element()) {
                    read_raw_point(p, raw_, key2_, scratch_);
                    (base ? sl.base : sl.generated).push_back(by_name(raw_, !base));
                }
            }
            out.push_back(std::move(sl));
        }
    }

    void contour_lines(JsonPullParser& p) {
        p.begin_array();
        while (p.next_element()) {
            if (!d_.replace_contour_lines) {
                d_.replace_contour_lines = true;
                d_.scene.elevation_contours.clear();
            }
            ElevationContour c;
            p.begin_object();
            while (p.next_member(key_)) {
                if (key_ == "elevation") {
                    c.elevation = read_real(p, scratch_);
                } else if (key_ == "thick") {
                    c.thick = p.read_bool();
                } else if (key_ == "polylines") {
                    p.begin_array();
                    while (p.next_element()) {
                        Polyline line;
                        p.begin_array();
                        while (p.next_element()) {
                            p.begin_array();
                            double v[2];
                            int n = 0;
                            while (p.next_element()) {
                                if (n < 2) v[n] = read_real(p, scratch_);
                                else p.skip_value();
                                ++n;
                            }
                            if (n < 2) throw JsonKindError("a contour vertex needs east and north at " + p.where());
                            line.push_back({v[0], v[1]});
                        }
                        c.polylines.push_back(std::move(line));
                    }
                } else {
                    p.skip_value();
                }
            }
            d_.scene.elevation_contours.push_back(std::move(c));
        }
    }

    void grid(JsonPullParser& p) {
        std::vector<EastNorth>& out = d_.scene.grid_nodes;
        const size_t depth = p.depth();
        try {
            p.begin_array();
            while (p.next_element()) {
                EastNorth g;
                p.begin_object();
                while (p.next_member(key_)) {
                    if (key_ == "east") g.east = read_real(p, scratch_);
                    else if (key_ == "north") g.north = read_real(p, scratch_);
                    else p.skip_value();
                }
                out.push_back(g);
            }
        } catch (const JsonSyntaxError&) {
            throw;
        } catch (const std::exception& e) {
            // One unreadable node empties the whole list.
            out.clear();
            d_.warnings.push_back(std::string("Error loading grid_nodes: ") + e.what());
            p.recover_to(depth);
        }
    }

    void linear(JsonPullParser& p, std::vector<LinearSymbol>& out, bool with_circles) {
        p.begin_array();
        while (p.next_element()) {
            LinearSymbol s;
            p.begin_object();
            while (p.next_member(key_)) {
                if (key_ == "upper") {
                    read_point_list_own(p, s.upper);
                } else if (key_ == "lower") {
                    read_point_list_own(p, s.lower);
                } else if (key_ == "strokes") {
                    p.begin_array();
                    while (p.next_element()) {
                        Stroke st;
                        p.begin_object();
                        while (p.next_member(key_)) {
                            double* f = key_ == "e1" ? &st.e1 : key_ == "n1" ? &st.n1 : key_ == "e2" ? &st.e2
                                                              : key_ == "n2" ? &st.n2 : nullptr;
                            if (f) *f = read_real(p, scratch_);
                            else p.skip_value();
                        }
                        s.strokes.push_back(st);
                    }
                } else if (key_ == "circles" && with_circles) {
                    p.begin_array();
                    while (p.next_element()) {
                        SlopeCircle c;
                        p.begin_object();
                        while (p.next_member(key_)) {
                            double* f = key_ == "e" ? &c.e : key_ == "n" ? &c.n : key_ == "r" ? &c.r : nullptr;
                            if (f) *f = read_real(p, scratch_);
                            else p.skip_value();
                        }
                        s.circles.push_back(c);
                    }
                } else {
                    p.skip_value();
                }
            }
            out.push_back(std::move(s));
        }
    }

    void areas(JsonPullParser& p, std::vector<AreaSymbol>& out) {
        p.begin_array();
        while (p.next_element()) {
            AreaSymbol a;
            p.begin_object();
            while (p.next_member(key_)) {
                if (key_ == "contour") read_point_list_own(p, a.contour);
                else p.skip_value();
            }
            if (a.contour.size() >= 3) out.push_back(std::move(a));
        }
    }

    ProjectFileData& d_;
    std::string folder_;
    std::string key_, key2_, scratch_;
    RawPoint raw_;
    size_t file_points_ = 0;
    std::unordered_map<std::string, size_t> by_name_;
};

ProjectReadResult run(JsonPullParser& p, const std::string& folder, ProjectFileData& data) {
    ProjectReadResult result;
    Reader reader(data, folder);
    try {
        reader.document(p);
        p.finish();
    } catch (const JsonSyntaxError& e) {
        result.status = ProjectReadResult::Status::NotJson;
        result.error = e.what();
        return result;
    } catch (const std::exception& e) {
        result.status = ProjectReadResult::Status::Failed;
        result.error = e.what();
        // The rest must still be JSON, else the file counts as not JSON at all.
        try {
            p.recover_to(0);
            p.finish();
        } catch (const JsonSyntaxError& s) {
            result.status = ProjectReadResult::Status::NotJson;
            result.error = s.what();
        } catch (const std::exception&) {
        }
    }
    return result;
}

}  // namespace

ProjectReadResult read_project_text(std::string_view text, const std::string& file_folder, ProjectFileData& data) {
    JsonPullParser p(text);
    return run(p, file_folder, data);
}

ProjectReadResult read_project_file(const std::filesystem::path& path, ProjectFileData& data) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {ProjectReadResult::Status::NotJson, path.string() + ": " + std::strerror(errno)};
    JsonPullParser p(f);
    ProjectReadResult r = run(p, path.parent_path().string(), data);
    std::fclose(f);
    return r;
}

void apply_project_file_data(ProjectFileData&& d, Scene& scene, ProjectState& project) {
    if (!d.started) return;
    Scene& s = d.scene;
    scene.points = std::move(s.points);
    if (d.info_read) {
        project.project_name = std::move(d.project.project_name);
        project.project_folder = std::move(d.project.project_folder);
        project.survey_scale = std::move(d.project.survey_scale);
        project.contour_height = std::move(d.project.contour_height);
        project.thick_contour_step = std::move(d.project.thick_contour_step);
    }
    if (d.replace_boundaries) scene.completed_contours = std::move(s.completed_contours);
    if (d.replace_triangles) scene.tin_triangles = std::move(s.tin_triangles);
    if (d.graphics_read) {
        scene.structural_lines = std::move(s.structural_lines);
        scene.cliff_symbols = std::move(s.cliff_symbols);
        scene.rock_symbols = std::move(s.rock_symbols);
        scene.slope_symbols = std::move(s.slope_symbols);
        scene.slope_fortified_symbols = std::move(s.slope_fortified_symbols);
        scene.forest_areas = std::move(s.forest_areas);
        scene.grass_areas = std::move(s.grass_areas);
        scene.bush_areas = std::move(s.bush_areas);
        scene.lawn_areas = std::move(s.lawn_areas);
        scene.stone_areas = std::move(s.stone_areas);
        scene.grid_nodes = std::move(s.grid_nodes);
    }
    if (d.replace_contour_lines) scene.elevation_contours = std::move(s.elevation_contours);
    scene.locked_edges.clear();
    scene.surface_contours.clear();
}

}  // namespace korvel
