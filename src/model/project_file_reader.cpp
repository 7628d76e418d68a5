#include "model/project_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "model/file_errors.h"
#include "model/io/json_pull_parser.h"
#include "model/ordered_chunks.h"
#include "model/project_reader_parts.h"

namespace korvel {

namespace {

using namespace project_reader;
using Kind = JsonPullParser::Kind;

class Reader {
public:
    Reader(ProjectFileData& d, const std::string& folder, bool parallel)
        : d_(d), folder_(folder), parallel_(parallel) {}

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
            if (key_ == "project_info")
                info(p);
            else if (key_ == "graphics") {
                graphics(p);
                graphics_seen = true;
            } else if (key_ == "view_settings")
                view(p);
            else if (key_ == "settings")
                settings(p);
            else if (key_ == "locked_edges")
                locked_edges(p);
            else
                p.skip_value();
        }
        if (!graphics_seen) d_.graphics_read = true;
        d_.view_read = true;
    }

private:
    void info(JsonPullParser& p) {
        p.begin_object();
        while (p.next_member(key_)) {
            if (key_ == "name")
                p.read_string(d_.project.project_name);
            else if (key_ == "folder")
                p.read_string(d_.project.project_folder);
            else if (key_ == "survey_scale")
                p.read_string(d_.project.survey_scale);
            else if (key_ == "contour_height")
                p.read_string(d_.project.contour_height);
            else if (key_ == "thick_contour_step")
                p.read_string(d_.project.thick_contour_step);
            else
                p.skip_value();
        }
    }

    void view(JsonPullParser& p) {
        ViewSettings& v = d_.view;
        p.begin_object();
        while (p.next_member(key_)) {
            bool* target = nullptr;
            for (const ViewSettingsKey& k : kViewSettingsKeys)
                if (key_ == k.key) target = &(v.*k.flag);
            if (key_ == kContourLabelsKey) target = &v.show_contour_labels;
            if (target)
                *target = p.read_bool();
            else
                p.skip_value();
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
            if (key_ == "autosave_path")
                s.autosave_path = p.read_string();
            else if (key_ == "autosave_interval")
                s.autosave_interval = read_int(p, 1, 35791);
            else if (key_ == "cursor_size")
                s.cursor_size = read_int(p, 1, 10000);
            else if (key_ == "language")
                s.language = p.read_string();
            else
                p.skip_value();
        }
        if (any) d_.settings = std::move(s);
    }

    // Pairs of point names; a pair of one name twice is no edge and is
    // dropped. A malformed entry fails the reading, as a value of the wrong
    // kind does anywhere else.
    void locked_edges(JsonPullParser& p) {
        std::set<LockedEdge>& out = d_.scene.locked_edges;
        out.clear();
        p.begin_array();
        while (p.next_element()) {
            p.begin_array();
            std::string a, b;
            if (!p.next_element()) throw JsonKindError("a locked edge lacks its two point names at " + p.where());
            p.read_string(a);
            if (!p.next_element()) throw JsonKindError("a locked edge lacks its second point name at " + p.where());
            p.read_string(b);
            if (p.next_element()) throw JsonKindError("a locked edge has more than two point names at " + p.where());
            if (a != b) out.insert(make_locked_edge(a, b));
        }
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
                if (points_done)
                    boundaries(p);
                else {
                    p.skip_value(&deferred_contours);
                    have_dc = true;
                }
            } else if (k == "tin_triangles") {
                if (points_done) {
                    triangles(p);
                    triangles_done = true;
                } else {
                    p.skip_value(&deferred_triangles);
                    have_dt = true;
                }
            } else if (k == "structural_lines") {
                if (points_done && triangles_done)
                    read_late(p, kStructuralRank, [&] { structural(p); });
                else {
                    p.skip_value(&deferred_structural);
                    have_ds = true;
                }
            } else if (k == "contour_lines") {
                read_late(p, kContourLinesRank, [&] { contour_lines(p); });
            } else if (k == "grid_nodes") {
                grid(p);
            } else if (auto* lin = linear_list(k)) {
                guarded(p, k, [&] { read_linear_symbols(p, s_, *lin, k == "slope_fortified_symbols"); });
            } else if (auto* area = area_list(k)) {
                guarded(p, k, [&] { read_areas(p, s_, *area); });
            } else {
                p.skip_value();
            }
        }
        if (!points_done) file_points_ = 0;
        if (have_dc) {
            JsonPullParser q(deferred_contours);
            boundaries(q);
        }
        if (have_dt) {
            JsonPullParser q(deferred_triangles);
            triangles(q);
        }
        if (have_ds) {
            JsonPullParser q(deferred_structural);
            read_late(q, kStructuralRank, [&] { structural(q); });
        }
        if (late_) {
            // Contour lines come after the structural lines: a failure in
            // those leaves the contour lines unread.
            if (late_->rank == kStructuralRank && d_.replace_contour_lines) {
                d_.replace_contour_lines = false;
                d_.scene.elevation_contours.clear();
            }
            std::rethrow_exception(late_->error);
        }
    }

    // Structural lines and contour lines are the last members in the
    // reading order of the format, while files store them before the
    // symbols, the grid and the areas. A value of the wrong kind in one of
    // them stops the open as usual, but only once everything that comes
    // before it in that order has been read.
    static constexpr int kStructuralRank = 0, kContourLinesRank = 1;
    struct LateFailure {
        int rank;
        std::exception_ptr error;
    };
    std::optional<LateFailure> late_;

    template <class F>
    void read_late(JsonPullParser& p, int rank, F&& f) {
        const size_t depth = p.depth();
        try {
            f();
        } catch (const JsonSyntaxError&) {
            throw;
        } catch (const std::exception&) {
            if (!late_ || rank < late_->rank) late_ = LateFailure{rank, std::current_exception()};
            p.recover_to(depth);
        }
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
        bool in_parallel = parallel_;
        while (p.next_element()) {
            read_raw_point(p, raw_, key2_, scratch_);
            pts.push_back(make_point(raw_.name, raw_.north, raw_.east, raw_.height, raw_.annotation));
            if (in_parallel) in_parallel = points_in_parallel(p);
        }
        file_points_ = pts.size();
        by_name_.add_range(0, pts.size());
    }

    // The rings' points are gathered first and matched to the point list
    // together, once the array is read or its reading fails (the rings
    // complete by then stay).
    void boundaries(JsonPullParser& p) {
        std::vector<std::vector<RawPoint>> rings;
        auto add_rings = [&] {
            std::vector<EastNorth> positions;
            for (const auto& r : rings)
                for (const RawPoint& rp : r) positions.push_back({rp.east, rp.north});
            const std::vector<size_t> found = match_boundary_positions(d_.scene.points, file_points_, positions);
            size_t k = 0;
            for (const auto& r : rings) {
                Boundary ring;
                ring.reserve(r.size());
                for (const RawPoint& rp : r) {
                    const size_t f = found[k++];
                    ring.push_back(f == SIZE_MAX ? new_point(rp) : d_.scene.points[f]);
                }
                d_.scene.completed_contours.push_back(std::move(ring));
            }
        };
        try {
            p.begin_array();
            while (p.next_element()) {
                if (!d_.replace_boundaries) {
                    d_.replace_boundaries = true;
                    d_.scene.completed_contours.clear();
                }
                std::vector<RawPoint> ring;
                p.begin_object();
                while (p.next_member(key_)) {
                    if (key_ != "points") {
                        p.skip_value();
                        continue;
                    }
                    p.begin_array();
                    while (p.next_element()) {
                        read_raw_point(p, raw_, key2_, scratch_);
                        ring.push_back(raw_);
                    }
                }
                if (!ring.empty()) rings.push_back(std::move(ring));
            }
        } catch (...) {
            add_rings();
            throw;
        }
        add_rings();
    }

    // The first point with the name; with `append`, a new point is made and
    // added to the list when there is none.
    PointRef by_name(const RawPoint& rp, bool append) {
        const size_t found = by_name_.find(rp.name);
        if (found != SIZE_MAX) return d_.scene.points[found];
        PointRef np = new_point(rp);
        if (append) {
            d_.scene.points.push_back(np);
            by_name_.add(d_.scene.points.size() - 1);
        }
        return np;
    }

    // A generated point of a structural line: the first point with its name,
    // unless that one lies elsewhere and a later point of the same name lies
    // exactly where the saved one did (two lines can carry the same
    // generated names, and each must get its own points back).
    PointRef generated_point(const RawPoint& rp) {
        const size_t first = by_name_.find(rp.name);
        if (first == SIZE_MAX) return by_name(rp, true);
        const PointRef& p = d_.scene.points[first];
        if (at_saved_place(*p, rp)) return p;
        if (!same_names_) {
            // Built once, on the first such mismatch: every point by name.
            same_names_.emplace();
            const PointList& pts = d_.scene.points;
            for (size_t i = 0; i < pts.size(); ++i) (*same_names_)[pts[i]->name].push_back(i);
        }
        auto it = same_names_->find(rp.name);
        if (it != same_names_->end())
            for (size_t i : it->second)
                if (at_saved_place(*d_.scene.points[i], rp)) return d_.scene.points[i];
        return p;
    }
    static bool at_saved_place(const Point& p, const RawPoint& rp) {
        return p.north == rp.north && p.east == rp.east && p.height == rp.height;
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
            const size_t found = by_name_.find(rp.name);
            if (found != SIZE_MAX) {
                p.skip_object_rest();
                return d_.scene.points[found];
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
        if (!bad.empty() && by_name_.find(rp.name) == SIZE_MAX) throw JsonKindError(bad);
        return by_name(rp, true);
    }

    void triangles(JsonPullParser& p) {
        bool in_parallel = parallel_;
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
                if (slot < 0) {
                    p.skip_value();
                    continue;
                }
                t[slot] = vertex(p);
            }
            if (!t.a || !t.b || !t.c) throw JsonKindError("a triangle lacks one of point_a, point_b, point_c");
            d_.scene.tin_triangles.push_back(std::move(t));
            if (in_parallel) in_parallel = triangles_in_parallel(p);
        }
    }

    // Long lists laid out one element per indented block, as this program
    // writes them (the points, the triangles), are read by several threads
    // at once, a window of the file at a time: the window is cut where one
    // element ends and the next begins at the same indentation, and
    // read_piece(piece, k) reads piece k as the elements it should hold,
    // take(k) appends them in order. Where a piece holds anything the
    // pieces are not meant for (for triangles: an unknown name, a vertex
    // whose name does not come first, a missing corner; text that is not
    // JSON, the end of the list), or the cuts did not fall between
    // elements, nothing of the window is taken and the reading goes on one
    // element at a time from there, as it always would. Called after an
    // element was read; false: go on that way to the end of the list.
    template <class ReadPiece, class Take>
    bool elements_in_parallel(JsonPullParser& p, ReadPiece&& read_piece, Take&& take) {
        constexpr size_t kWindow = size_t{16} << 20, kLeast = size_t{1} << 20;
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        if (threads < 2) return false;
        for (;;) {
            const std::string_view text = p.unread_text(kWindow);
            if (text.size() < kLeast || text[0] != ',' || text[1] != '\n') return false;
            size_t indent = 0;
            while (2 + indent < text.size() && text[2 + indent] == ' ') ++indent;
            if (indent == 0 || 2 + indent >= text.size() || text[2 + indent] != '{') return false;
            const std::string cut = "},\n" + std::string(indent, ' ') + "{";
            const size_t first = 2 + indent;  // the first element's '{'
            const size_t last = text.rfind(cut);
            if (last == std::string_view::npos || last < first + kLeast) return false;
            // Pieces: from a '{' to the '}' of a cut, the cuts near equal shares.
            std::vector<std::pair<size_t, size_t>> pieces;  // [begin, end)
            size_t begin = first;
            for (unsigned k = 1; k <= threads; ++k) {
                const size_t target = first + (last - first) * k / threads;
                size_t at = k == threads ? last : text.find(cut, std::max(target, begin));
                if (at == std::string_view::npos || at > last) at = last;
                if (at < begin) continue;
                pieces.emplace_back(begin, at + 1);
                begin = at + cut.size() - 1;
                if (at == last) break;
            }
            struct Lines {
                bool ok = false;
                size_t newlines = 0, last_newline = std::string_view::npos;  // within the piece
            };
            std::vector<Lines> lines(pieces.size());
            for_each_chunk(pieces.size(), [&](size_t k) {
                const std::string_view piece = text.substr(pieces[k].first, pieces[k].second - pieces[k].first);
                lines[k].ok = read_piece(piece, k);
                if (!lines[k].ok) return;
                lines[k].newlines = static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
                if (const void* nl = memrchr(piece.data(), '\n', piece.size()))
                    lines[k].last_newline = static_cast<size_t>(static_cast<const char*>(nl) - piece.data());
            });
            for (const Lines& l : lines)
                if (!l.ok) return false;
            // The window up to the last piece's end: its pieces and the cuts
            // between them (one line end each, and one before the first).
            size_t newlines = 1, last_newline = 1;
            for (size_t k = 0; k < pieces.size(); ++k) {
                if (k > 0) ++newlines, last_newline = pieces[k - 1].second + 1;
                newlines += lines[k].newlines;
                if (lines[k].last_newline != std::string_view::npos) last_newline = pieces[k].first + lines[k].last_newline;
            }
            for (size_t k = 0; k < pieces.size(); ++k) take(k);
            p.consume_text(pieces.back().second, newlines, last_newline);
        }
    }

    bool triangles_in_parallel(JsonPullParser& p) {
        std::vector<std::vector<TinTriangle>> out;
        auto read = [&](std::string_view piece, size_t k) { return read_triangles_piece(piece, out[k]); };
        auto take = [&](size_t k) {
            std::vector<TinTriangle>& all = d_.scene.tin_triangles;
            all.insert(all.end(), std::make_move_iterator(out[k].begin()), std::make_move_iterator(out[k].end()));
            std::vector<TinTriangle>().swap(out[k]);
        };
        out.resize(8);
        return elements_in_parallel(p, read, take);
    }

    bool points_in_parallel(JsonPullParser& p) {
        std::vector<PointList> out(8);
        auto read = [&](std::string_view piece, size_t k) {
            out[k].clear();
            return read_elements_piece(piece, [&](JsonPullParser& q, Scratch& sc) {
                read_raw_point(q, sc.raw, sc.key2, sc.text);
                out[k].push_back(make_point(sc.raw.name, sc.raw.north, sc.raw.east, sc.raw.height, sc.raw.annotation));
                return true;
            });
        };
        auto take = [&](size_t k) {
            PointList& all = d_.scene.points;
            all.insert(all.end(), std::make_move_iterator(out[k].begin()), std::make_move_iterator(out[k].end()));
            PointList().swap(out[k]);
        };
        return elements_in_parallel(p, read, take);
    }

    // A piece as a JSON array of its elements, each read by element(q, s)
    // (false: not for this way of reading); false for anything else.
    template <class Element>
    static bool read_elements_piece(std::string_view piece, Element&& element) {
        std::string text;
        text.reserve(piece.size() + 2);
        text += '[';
        text.append(piece);
        text += ']';
        try {
            JsonPullParser q(text);
            Scratch sc;
            q.begin_array();
            while (q.next_element())
                if (!element(q, sc)) return false;
            q.finish();
        } catch (...) {
            return false;
        }
        return true;
    }

    // One piece of a window: triangles whose corners are points of the list
    // by their names, written first.
    bool read_triangles_piece(std::string_view piece, std::vector<TinTriangle>& out) const {
        out.clear();
        // Names found lately in this piece (the corners of neighbouring
        // triangles are mostly the same points).
        struct Recent {
            size_t hash = 0;
            uint32_t index = 0;  // 1 + the point's index, 0: empty
        };
        std::vector<Recent> recent(4096);
        const PointList& points = d_.scene.points;
        auto find = [&](const std::string& name) {
            const size_t h = std::hash<std::string_view>{}(name);
            Recent& r = recent[(h >> 40) & 4095];
            if (r.index && r.hash == h && points[r.index - 1]->name == name) return size_t{r.index} - 1;
            const size_t found = by_name_.find_shared(name, h);
            if (found != SIZE_MAX) r = {h, static_cast<uint32_t>(found + 1)};
            return found;
        };
        return read_elements_piece(piece, [&](JsonPullParser& q, Scratch& sc) {
            std::string& key = sc.key;
            std::string& name = sc.key2;
            TinTriangle t;
            q.begin_object();
            while (q.next_member(key)) {
                const int slot = key == "point_a" ? 0 : key == "point_b" ? 1 : key == "point_c" ? 2 : -1;
                if (slot < 0) {
                    q.skip_value();
                    continue;
                }
                q.begin_object();
                if (!q.next_member(name) || name != "name" || q.peek_kind() != Kind::String) return false;
                q.read_string(name);
                const size_t found = find(name);
                if (found == SIZE_MAX) return false;
                q.skip_object_rest();
                t[slot] = points[found];
            }
            if (!t.a || !t.b || !t.c) return false;
            out.push_back(std::move(t));
            return true;
        });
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
                if (!base && key_ != "generated") {
                    p.skip_value();
                    continue;
                }
                p.begin_array();
                while (p.next_element()) {
                    read_raw_point(p, raw_, key2_, scratch_);
                    if (base)
                        sl.base.push_back(by_name(raw_, false));
                    else
                        sl.generated.push_back(generated_point(raw_));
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
            d_.scene.elevation_contours.push_back(read_contour_line(p, s_));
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
                    if (key_ == "east")
                        g.east = read_real(p, scratch_);
                    else if (key_ == "north")
                        g.north = read_real(p, scratch_);
                    else
                        p.skip_value();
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

    ProjectFileData& d_;
    std::string folder_;
    bool parallel_;
    Scratch s_;
    std::string& key_ = s_.key;
    std::string& key2_ = s_.key2;
    std::string& scratch_ = s_.text;
    RawPoint& raw_ = s_.raw;
    size_t file_points_ = 0;
    NameIndex by_name_{d_.scene.points};
    std::optional<std::unordered_map<std::string_view, std::vector<size_t>>> same_names_;
};

ProjectReadResult run(JsonPullParser& p, const std::string& folder, ProjectFileData& data, bool parallel = true) {
    ProjectReadResult result;
    Reader reader(data, folder, parallel);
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

ProjectReadResult read_project_stream(std::FILE* file, const std::string& file_folder, ProjectFileData& data,
                                      size_t chunk_size) {
    if (chunk_size == 0) {
        JsonPullParser p(file);
        return run(p, file_folder, data);
    }
    JsonPullParser p(file, chunk_size);
    return run(p, file_folder, data, false);
}

ProjectReadResult read_project_file(const std::filesystem::path& path, ProjectFileData& data) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {ProjectReadResult::Status::NotJson, file_error_text(path, errno)};
    ProjectReadResult r = read_project_stream(f, path.parent_path().string(), data);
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
    scene.locked_edges = std::move(s.locked_edges);  // empty when the file stores none
    scene.surface_contours.clear();
}

}  // namespace korvel
