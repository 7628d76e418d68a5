// Project files: reading from memory and through a file in chunks of any
// size give the same result; every number read is finite, so the scene
// always writes; a scene that reads (also the part read before a value of
// the wrong kind) is saved and reads back with the same counts, names and
// coordinates, triangle corners, generated points in the point list and
// locked edges.
//
// Through the open and save calls of the editor and the batch tool, saving
// is stable from the first save on, but for the rules that match points of
// the file to the point list: a boundary point goes to the first listed
// point within 1 mm, a structural line's base point to the first of its
// name. A point of its own saved beside (or with the name of) a point that
// joined the list later (a triangle corner, a generated point), or a
// boundary point with an earlier listed one within 1 mm of it, comes back as
// that point. So from the first save on, another open and save changes
// nothing but such points, each to an earlier listed point, and repeating it
// reaches a file that stays as it is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "app/project_document.h"
#include "fuzz_support.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace {

using korvel::ProjectFileData;
using korvel::ProjectReadResult;

korvel::ProjectSettings settings_of(const ProjectFileData& d) {
    korvel::ProjectSettings s;
    if (d.settings) {
        if (d.settings->autosave_path) s.autosave_path = *d.settings->autosave_path;
        if (d.settings->autosave_interval) s.autosave_interval = *d.settings->autosave_interval;
        if (d.settings->cursor_size) s.cursor_size = *d.settings->cursor_size;
        if (d.settings->language) s.language = *d.settings->language;
    }
    return s;
}

// The whole of what was read, as the writer's text (it throws on a number
// that is not finite), with the reader's progress flags and warnings.
std::string fingerprint(const ProjectFileData& d) {
    korvel::ProjectFileHeader h{d.project, d.view, settings_of(d), "2000-01-01 00:00:00"};
    std::string s = korvel::project_to_json(d.scene, h);
    s += d.started ? "S" : "-";
    s += d.info_read ? "I" : "-";
    s += d.graphics_read ? "G" : "-";
    s += d.replace_boundaries ? "B" : "-";
    s += d.replace_triangles ? "T" : "-";
    s += d.replace_contour_lines ? "C" : "-";
    s += d.view_read ? "V" : "-";
    s += d.settings ? "P" : "-";
    for (const std::string& w : d.warnings) s += "\n" + w;
    return s;
}

void check_points_finite(const korvel::PointList& pts) {
    for (const auto& p : pts) {
        FUZZ_CHECK(p);
        FUZZ_CHECK(std::isfinite(p->north) && std::isfinite(p->east) && std::isfinite(p->height));
    }
}

struct Counts {
    size_t points, boundaries, ring_points, triangles, structural, linear, areas, grid, contour_lines, locked;
    bool operator==(const Counts&) const = default;
};

Counts counts(const korvel::Scene& s) {
    Counts c{s.points.size(),
             s.completed_contours.size(),
             0,
             s.tin_triangles.size(),
             s.structural_lines.size(),
             0,
             0,
             s.grid_nodes.size(),
             s.elevation_contours.size(),
             s.locked_edges.size()};
    for (const auto& b : s.completed_contours) c.ring_points += b.size();
    for (auto* l : {&s.cliff_symbols, &s.rock_symbols, &s.slope_symbols, &s.slope_fortified_symbols})
        c.linear += l->size();
    for (auto* l : {&s.forest_areas, &s.grass_areas, &s.bush_areas, &s.lawn_areas, &s.stone_areas})
        c.areas += l->size();
    return c;
}

// What the reader promises of the scene it made.
void check_scene(const korvel::Scene& s) {
    check_points_finite(s.points);
    std::unordered_set<const korvel::Point*> listed;
    for (const auto& p : s.points) listed.insert(p.get());
    for (const auto& b : s.completed_contours) {
        FUZZ_CHECK(!b.empty());
        check_points_finite(b);
    }
    for (const auto& t : s.tin_triangles)
        for (const auto* p : {&t.a, &t.b, &t.c}) FUZZ_CHECK(*p && listed.count(p->get()));
    for (const auto& l : s.structural_lines) {
        check_points_finite(l.base);
        for (const auto& p : l.generated) FUZZ_CHECK(p && listed.count(p.get()));
    }
    for (const auto& a : {&s.forest_areas, &s.grass_areas, &s.bush_areas, &s.lawn_areas, &s.stone_areas})
        for (const auto& area : *a) FUZZ_CHECK(area.contour.size() >= 3);
    for (const auto& c : s.elevation_contours) {
        FUZZ_CHECK(std::isfinite(c.elevation));
        for (const auto& line : c.polylines)
            for (const auto& v : line) FUZZ_CHECK(std::isfinite(v.east) && std::isfinite(v.north));
    }
    for (const auto& g : s.grid_nodes) FUZZ_CHECK(std::isfinite(g.east) && std::isfinite(g.north));
}

// A folder of the process's own for the files of the open and save chain.
const std::filesystem::path& work_folder() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("korvel-fuzz-project-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What an open and save may still change from the first save on left out:
// the points of the boundaries and the base points of structural lines
// (their numbers stay).
std::string without_late_matches(const korvel::ProjectDocument& d) {
    korvel::Scene s = d.scene;
    std::string sizes;
    for (korvel::Boundary& ring : s.completed_contours) {
        sizes += std::to_string(ring.size()) + ",";
        ring.clear();
    }
    for (korvel::StructuralLine& line : s.structural_lines) {
        sizes += std::to_string(line.base.size()) + ";";
        line.base.clear();
    }
    return korvel::project_to_json(s, korvel::ProjectFileHeader{d.project, d.view, d.settings, "2000-01-01 00:00:00"}) +
           sizes;
}

// The file opened and saved again as the batch tool does; `doc` is what it opened.
std::string open_and_save(const std::filesystem::path& in, const std::filesystem::path& out,
                          korvel::ProjectDocument& doc) {
    const ProjectReadResult r = korvel::open_project_document(in, doc);
    FUZZ_CHECK(r.ok());
    FUZZ_CHECK(korvel::save_project_document(out, doc, "2000-01-01 00:00:00").empty());
    return file_text(out);
}

// Where each point of `a` stands in the point list of `doc` (or nowhere).
std::unordered_map<const korvel::Point*, size_t> list_index(const korvel::Scene& s) {
    std::unordered_map<const korvel::Point*, size_t> index;
    for (size_t i = 0; i < s.points.size(); ++i) index.emplace(s.points[i].get(), i);
    return index;
}

// From the first save on: an open and save changes nothing but boundary
// points (each to the same or an earlier listed point within 1 mm) and
// structural-line base points (a point of its own to the listed point of
// its name), and it reaches a file that stays as it is.
void check_stable_from_the_first_save(std::string_view input) {
    namespace fs = std::filesystem;
    const fs::path dir = work_folder();
    {
        std::ofstream(dir / "f.json", std::ios::binary) << input;
    }
    korvel::ProjectDocument first;
    const ProjectReadResult r = korvel::open_project_document(dir / "f.json", first);
    if (!r.ok()) return;  // neither tool saves what it could not open
    FUZZ_CHECK(first.project.project_folder == dir.string());
    if (korvel::save_project_document(dir / "t.json", first, "2000-01-01 00:00:00") != "") return;
    korvel::ProjectDocument before;
    std::string text = open_and_save(dir / "t.json", dir / "u.json", before);
    fs::rename(dir / "u.json", dir / "t.json");
    const std::string fixed = without_late_matches(before);
    for (size_t round = 0;; ++round) {
        korvel::ProjectDocument after;
        const std::string again = open_and_save(dir / "t.json", dir / "u.json", after);
        FUZZ_CHECK(without_late_matches(after) == fixed);
        const korvel::Scene &a = before.scene, &b = after.scene;
        const auto index_a = list_index(a), index_b = list_index(b);
        for (size_t k = 0; k < a.completed_contours.size(); ++k) {
            const korvel::Boundary &ra = a.completed_contours[k], &rb = b.completed_contours[k];
            for (size_t i = 0; i < ra.size(); ++i) {
                FUZZ_CHECK(std::fabs(ra[i]->north - rb[i]->north) < korvel::kBoundaryMatchTolerance);
                FUZZ_CHECK(std::fabs(ra[i]->east - rb[i]->east) < korvel::kBoundaryMatchTolerance);
                const auto ia = index_a.find(ra[i].get()), ib = index_b.find(rb[i].get());
                if (ia != index_a.end()) FUZZ_CHECK(ib != index_b.end() && ib->second <= ia->second);
                if (ib == index_b.end()) FUZZ_CHECK(ia == index_a.end() && ra[i]->name == rb[i]->name);
            }
        }
        for (size_t k = 0; k < a.structural_lines.size(); ++k) {
            const korvel::PointList &ba = a.structural_lines[k].base, &bb = b.structural_lines[k].base;
            for (size_t i = 0; i < ba.size(); ++i) {
                FUZZ_CHECK(ba[i]->name == bb[i]->name);
                if (index_a.count(ba[i].get())) FUZZ_CHECK(index_b.at(bb[i].get()) == index_a.at(ba[i].get()));
            }
        }
        if (again == text) break;  // stays as it is from here on
        FUZZ_CHECK(round <= a.points.size());
        text = again;
        before = std::move(after);
        fs::rename(dir / "u.json", dir / "t.json");
    }
}

// Locked edges between the scene's point names, for a scene that has none.
void fill_locked_edges(korvel::Scene& scene) {
    if (!scene.locked_edges.empty()) return;
    for (size_t i = 0; i + 1 < scene.points.size() && i < 6; ++i)
        if (scene.points[i]->name != scene.points[i + 1]->name)
            scene.locked_edges.insert(korvel::make_locked_edge(scene.points[i]->name, scene.points[i + 1]->name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    ProjectFileData mem;
    const ProjectReadResult r = korvel::read_project_text(text, "/folder", mem);
    if (r.ok())
        FUZZ_CHECK(r.error.empty());
    else
        FUZZ_CHECK(!r.error.empty());
    const std::string expected = fingerprint(mem);

    // Through a file, in chunks of 1 to 64 bytes.
    size_t h = size;
    for (size_t i = 0; i < size; ++i) h = h * 31 + data[i];
    const size_t chunk = 1 + h % 64;
    fuzz::MemoryFile file(text);
    std::FILE* f = std::fopen(file.path().c_str(), "rb");
    FUZZ_CHECK(f);
    ProjectFileData chunked;
    const ProjectReadResult rc = korvel::read_project_stream(f, "/folder", chunked, chunk);
    std::fclose(f);
    FUZZ_CHECK(rc.status == r.status);
    FUZZ_CHECK(rc.error == r.error);
    FUZZ_CHECK(fingerprint(chunked) == expected);

    if (r.status == ProjectReadResult::Status::NotJson) return 0;
    check_scene(mem.scene);

    // Into a scene as Open does, saved, and read again.
    korvel::Scene scene;
    korvel::ProjectState project;
    const korvel::ViewSettings view = mem.view;
    const korvel::ProjectSettings settings = settings_of(mem);
    korvel::apply_project_file_data(std::move(mem), scene, project);
    fill_locked_edges(scene);
    const std::string saved =
        korvel::project_to_json(scene, korvel::ProjectFileHeader{project, view, settings, "2000-01-01 00:00:00"});
    ProjectFileData back;
    const ProjectReadResult rb = korvel::read_project_text(saved, "/other", back);
    FUZZ_CHECK(rb.ok());
    check_scene(back.scene);
    FUZZ_CHECK(counts(back.scene) == counts(scene));
    FUZZ_CHECK(back.project.project_name == project.project_name);
    FUZZ_CHECK(back.project.project_folder == project.project_folder);
    FUZZ_CHECK(back.project.survey_scale == project.survey_scale);
    FUZZ_CHECK(back.project.contour_height == project.contour_height);
    FUZZ_CHECK(back.project.thick_contour_step == project.thick_contour_step);
    FUZZ_CHECK(back.view == view);
    FUZZ_CHECK(settings_of(back) == settings);
    for (size_t i = 0; i < scene.points.size(); ++i) {
        const korvel::Point &a = *scene.points[i], &b = *back.scene.points[i];
        FUZZ_CHECK(a.name == b.name && a.annotation == b.annotation);
        FUZZ_CHECK(a.north == b.north && a.east == b.east && a.height == b.height);
    }
    for (size_t i = 0; i < scene.completed_contours.size(); ++i)
        for (size_t k = 0; k < scene.completed_contours[i].size(); ++k) {
            const korvel::Point &a = *scene.completed_contours[i][k], &b = *back.scene.completed_contours[i][k];
            FUZZ_CHECK(std::fabs(a.north - b.north) < korvel::kBoundaryMatchTolerance);
            FUZZ_CHECK(std::fabs(a.east - b.east) < korvel::kBoundaryMatchTolerance);
        }
    for (size_t i = 0; i < scene.tin_triangles.size(); ++i) {
        const auto &a = scene.tin_triangles[i], &b = back.scene.tin_triangles[i];
        FUZZ_CHECK(a.a->name == b.a->name && a.b->name == b.b->name && a.c->name == b.c->name);
    }
    FUZZ_CHECK(back.scene.locked_edges == scene.locked_edges);

    check_stable_from_the_first_save(text);
    return 0;
}
