/*
 * Turns a scene and its project header into one JSON document, either as a string in memory or
 * straight into an open file. Both routes go through write_document, which walks the scene once
 * and emits members in a fixed order, so the nesting of begin, key and end calls on the shared
 * writer decides the layout. The two long lists, points and triangles, are formatted in chunks and
 * joined in order; the rest is written directly. The scene is only read and must not change during
 * the call. A save hands the streaming route to replace_file as a callback, while the small
 * helpers at the end check the project name, build the path and format the time stamp.
 */
#include "model/project_file_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include "model/file_replace.h"
#include "model/ordered_chunks.h"
#include "model/io/json_stream_writer.h"

namespace korvel {

namespace {

// Full carries all five members, Short leaves out the annotation, and Boundary also leaves it out
// and puts the coordinates ahead of the name.
enum class PointForm { Full, Boundary, Short };

void write_point(JsonStreamWriter& w, const Point& p, PointForm form) {
    w.begin_object();
    if (form == PointForm::Boundary) {
        w.member("north", p.north);
        w.member("east", p.east);
        w.member("height", p.height);
        w.member("name", p.name);
    } else {
        w.member("name", p.name);
        w.member("north", p.north);
        w.member("east", p.east);
        w.member("height", p.height);
        if (form == PointForm::Full) {
            w.member("annotation", p.annotation);
        }
    }
    w.end_object();
}

// Point references may be null, but the format has no way to write a missing point, so the
// exception ends the document part-way instead of leaving a gap in a list.
const Point& deref(const PointRef& p) {
    if (!p) throw std::runtime_error("a record refers to no point");
    return *p;
}

void write_point_list(JsonStreamWriter& w, std::string_view key, const PointList& list, PointForm form) {
    w.key(key);
    w.begin_array();
    for (const auto& p : list) write_point(w, deref(p), form);
    w.end_array();
}

// The elements of a long array, made in chunks on several threads and
// taken in order: element(f, i) writes element i into the chunk's writer.
template <class Element>
void write_elements_in_chunks(JsonStreamWriter& w, size_t count, size_t per_chunk, Element&& element) {
    // The nesting depth is taken from the main writer, so call this between begin_array and
    // end_array. The chunk writers start at that depth and their text fits in as it is.
    const size_t depth = w.depth();
    // Rounds up so that a partial last chunk is counted: 40000 elements at 16384 per chunk give 3
    // chunks, the last covering 32768 to 39999. A count of 0 gives no chunks and the array stays
    // empty.
    const size_t chunks = (count + per_chunk - 1) / per_chunk;
    format_in_order(
        chunks,
        [&](size_t k, std::string& text) {
            // Only chunk 0 is told that it opens the array; later chunks continue after elements
            // already written.
            JsonStreamWriter f = JsonStreamWriter::elements(depth, k == 0);
            const size_t from = k * per_chunk, to = std::min(count, from + per_chunk);
            // Runs on several threads at once, so element may read shared data but must write only
            // to the f it is given.
            for (size_t i = from; i < to; ++i) element(f, i);
            text = f.text();
        },
        [&](const std::string& text) { w.raw_elements(text); });
}

void write_linear_symbols(JsonStreamWriter& w, std::string_view key, const std::vector<LinearSymbol>& list,
                          bool with_circles) {
    // An empty list returns before the key is written, so the member is absent rather than an
    // empty array.
    if (list.empty()) return;
    w.key(key);
    w.begin_array();
    for (const auto& s : list) {
        w.begin_object();
        write_point_list(w, "upper", s.upper, PointForm::Short);
        write_point_list(w, "lower", s.lower, PointForm::Short);
        w.key("strokes");
        w.begin_array();
        for (const auto& st : s.strokes) {
            w.begin_object();
            w.member("e1", st.e1);
            w.member("n1", st.n1);
            w.member("e2", st.e2);
            w.member("n2", st.n2);
            w.end_object();
        }
        w.end_array();
        // Without with_circles the key is left out altogether, even if a symbol holds circles.
        if (with_circles) {
            w.key("circles");
            w.begin_array();
            for (const auto& c : s.circles) {
                w.begin_object();
                w.member("e", c.e);
                w.member("n", c.n);
                w.member("r", c.r);
                w.end_object();
            }
            w.end_array();
        }
        w.end_object();
    }
    w.end_array();
}

void write_areas(JsonStreamWriter& w, std::string_view key, const std::vector<AreaSymbol>& list) {
    if (list.empty()) return;
    w.key(key);
    w.begin_array();
    for (const auto& a : list) {
        w.begin_object();
        write_point_list(w, "contour", a.contour, PointForm::Short);
        w.end_object();
    }
    w.end_array();
}

void write_document(JsonStreamWriter& w, const Scene& scene, const ProjectFileHeader& h) {
    w.begin_object();

    w.key("project_info");
    w.begin_object();
    w.member("name", h.project.project_name);
    w.member("folder", h.project.project_folder);
    w.member("survey_scale", h.project.survey_scale);
    w.member("contour_height", h.project.contour_height);
    w.member("thick_contour_step", h.project.thick_contour_step);
    w.member("created_date", h.timestamp);
    w.member("modified_date", h.timestamp);
    w.member("version", kProjectFileVersion);
    w.end_object();

    w.key("graphics");
    w.begin_object();
    w.key("points");
    w.begin_array();
    // The scene's own point list is written in Full form, so annotations of boundary and symbol
    // points, which use shorter forms, are not repeated there.
    write_elements_in_chunks(w, scene.points.size(), 1 << 14,
                             [&](JsonStreamWriter& f, size_t i) { write_point(f, deref(scene.points[i]), PointForm::Full); });
    w.end_array();
    // These seven keys are always written with empty arrays; nothing from the scene goes into
    // them.
    for (const char* unused : {"lines", "polylines", "polygons", "arcs", "circles", "fills", "texts"})
        w.empty_array(unused);
    w.key("contours");
    w.begin_array();
    for (const auto& ring : scene.completed_contours) {
        w.begin_object();
        write_point_list(w, "points", ring, PointForm::Boundary);
        w.end_object();
    }
    w.end_array();
    w.key("tin_triangles");
    w.begin_array();
    // Each triangle repeats its three vertices as complete points, not as indices, so an element
    // is about three times the size of a point and the chunks hold 4096 instead of 16384.
    write_elements_in_chunks(w, scene.tin_triangles.size(), 1 << 12, [&](JsonStreamWriter& f, size_t i) {
        const TinTriangle& t = scene.tin_triangles[i];
        f.begin_object();
        f.key("point_a");
        write_point(f, deref(t.a), PointForm::Full);
        f.key("point_b");
        write_point(f, deref(t.b), PointForm::Full);
        f.key("point_c");
        write_point(f, deref(t.c), PointForm::Full);
        f.end_object();
    });
    w.end_array();
    w.key("contour_lines");
    w.begin_array();
    for (const auto& c : scene.elevation_contours) {
        w.begin_object();
        w.member("elevation", c.elevation);
        w.key("polylines");
        w.begin_array();
        for (const auto& line : c.polylines) {
            w.begin_array();
            for (const auto& en : line) {
                // A vertex is a bare pair with east first, the reverse of the north, east order in
                // point objects. Swapping the two would still give valid JSON but mirrored lines.
                w.begin_array();
                w.value(en.east);
                w.value(en.north);
                w.end_array();
            }
            w.end_array();
        }
        w.end_array();
        w.key("thick");
        w.value_bool(c.thick);
        w.end_object();
    }
    w.end_array();
    if (!scene.structural_lines.empty()) {
        w.key("structural_lines");
        w.begin_array();
        static const PointList kNone;
        for (const auto& sl : scene.structural_lines) {
            // A cliff record keeps its place in the array but gets two empty lists. With three
            // records and a cliff in the middle, three entries are written and the second has no
            // points.
            const bool cliff = sl.is_cliff_record();
            w.begin_object();
            write_point_list(w, "base", cliff ? kNone : sl.base, PointForm::Short);
            write_point_list(w, "generated", cliff ? kNone : sl.generated, PointForm::Short);
            w.end_object();
        }
        w.end_array();
    }
    write_linear_symbols(w, "cliff_symbols", scene.cliff_symbols, false);
    write_linear_symbols(w, "rock_symbols", scene.rock_symbols, false);
    write_linear_symbols(w, "slope_symbols", scene.slope_symbols, false);
    write_linear_symbols(w, "slope_fortified_symbols", scene.slope_fortified_symbols, true);
    // Written even when there are no nodes, unlike the symbol and area lists around it.
    w.key("grid_nodes");
    w.begin_array();
    for (const auto& g : scene.grid_nodes) {
        w.begin_object();
        w.member("east", g.east);
        w.member("north", g.north);
        w.end_object();
    }
    w.end_array();
    write_areas(w, "forest_areas", scene.forest_areas);
    write_areas(w, "grass_areas", scene.grass_areas);
    write_areas(w, "lawn_areas", scene.lawn_areas);
    write_areas(w, "stone_areas", scene.stone_areas);
    write_areas(w, "bush_areas", scene.bush_areas);
    w.end_object();

    const ViewSettings& v = h.view;
    w.key("view_settings");
    w.begin_object();
    // The table pairs each key with a pointer to a flag of ViewSettings, so a flag added to the
    // table is saved without a change here.
    for (const ViewSettingsKey& k : kViewSettingsKeys) {
        w.key(k.key);
        w.value_bool(v.*k.flag);
    }
    // Written only when the labels are off; with labels shown the key is absent.
    if (!v.show_contour_labels) {
        w.key(kContourLabelsKey);
        w.value_bool(false);
    }
    w.end_object();

    w.key("settings");
    w.begin_object();
    w.member("autosave_path", h.settings.autosave_path);
    w.key("autosave_interval");
    w.value_int(h.settings.autosave_interval);
    w.key("cursor_size");
    w.value_int(h.settings.cursor_size);
    w.member("language", h.settings.language);
    w.end_object();

    // The operator's locked edges, so that a rebuild after reopening keeps
    // the flips; absent when there are none, and readers that do not know
    // the member pass over it.
    if (!scene.locked_edges.empty()) {
        w.key("locked_edges");
        w.begin_array();
        for (const LockedEdge& e : scene.locked_edges) {
            w.begin_array();
            w.value(e.first);
            w.value(e.second);
            w.end_array();
        }
        w.end_array();
    }

    w.end_object();
    w.finish();
}

}  // namespace

// Local time in whole seconds, with no zone in the text. localtime_r fills a caller-owned struct,
// so no static buffer is shared between threads.
std::string project_timestamp(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

std::string project_timestamp_now() { return project_timestamp(std::chrono::system_clock::now()); }

// Returns an empty string for a usable name, otherwise the message to show. Backslashes are
// refused as well as slashes, even where the file system would allow them.
std::string project_file_name_problem(std::string_view name) {
    if (name.empty()) return "the project name is empty";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return "the project name '" + std::string(name) + "' contains a path separator";
    if (name.find('\0') != std::string_view::npos) return "the project name contains a NUL character";
    if (name == "." || name == "..") return "the project name '" + std::string(name) + "' is not a file name";
    return {};
}

// Does not check the name. A name starting with a slash would make the right side absolute and the
// folder would be dropped, so run project_file_name_problem first. An empty folder gives a
// relative path.
std::filesystem::path project_file_path(const std::string& folder, const std::string& project_name) {
    return std::filesystem::path(folder) / (project_name + kProjectFileExtension);
}

// Holds the whole document in memory; write_project_json gives the same content through a file.
std::string project_to_json(const Scene& scene, const ProjectFileHeader& header) {
    JsonStreamWriter w;
    write_document(w, scene, header);
    return w.text();
}

void write_project_json(std::FILE* file, const Scene& scene, const ProjectFileHeader& header) {
    JsonStreamWriter w(file);
    write_document(w, scene, header);
}

// The returned string is the one from replace_file, which supplies the open file that the callback
// fills.
std::string save_project_file(const std::filesystem::path& path, const Scene& scene, const ProjectFileHeader& header) {
    return replace_file(path, [&](std::FILE* f) { write_project_json(f, scene, header); });
}

}  // namespace korvel
