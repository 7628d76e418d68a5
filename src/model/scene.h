#pragma once
// The in-memory plan: the surveyed points and everything built on them.
// Every collection owns its records; records share Points by reference.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/point.h"

namespace korvel {

// A coordinate pair stored without a Point: (east, north), in that order.
struct EastNorth {
    double east = 0.0;
    double north = 0.0;
    bool operator==(const EastNorth& o) const { return east == o.east && north == o.north; }
};
using Polyline = std::vector<EastNorth>;

struct TinTriangle {
    PointRef a, b, c;
    const PointRef& operator[](int i) const { return i == 0 ? a : (i == 1 ? b : c); }
    PointRef& operator[](int i) { return i == 0 ? a : (i == 1 ? b : c); }
};

// A closed ring of point references; the first point is not repeated at the end.
using Boundary = PointList;

// An ordinary structural line (`type` empty: `base` and `generated`) or the
// edge record of a cliff (`type` "cliff": `upper` and `lower`, the same points
// as the cliff symbol's edges). Consumers that expect a structural line read
// a cliff record as one with empty `base` and `generated`.
struct StructuralLine {
    std::string type;
    PointList base;
    PointList generated;
    PointList upper;
    PointList lower;
    bool is_cliff_record() const { return type == "cliff"; }
};

struct ElevationContour {
    double elevation = 0.0;
    std::vector<Polyline> polylines;
    bool thick = false;
};

struct Stroke {
    double e1 = 0.0, n1 = 0.0, e2 = 0.0, n2 = 0.0;
};

struct SlopeCircle {
    double e = 0.0, n = 0.0, r = 0.0;
};

struct LinearSymbol {
    PointList upper;
    PointList lower;
    std::vector<Stroke> strokes;
    std::vector<SlopeCircle> circles;  // fortified slopes only
};

struct AreaSymbol {
    PointList contour;  // closed implicitly, at least 3 points
};

// Unordered pair of point names, held as (smaller, larger) in text order.
using LockedEdge = std::pair<std::string, std::string>;
inline LockedEdge make_locked_edge(const std::string& a, const std::string& b) {
    return a < b ? LockedEdge{a, b} : LockedEdge{b, a};
}

struct BoundaryLogRecord {
    std::vector<std::string> points;
    std::string creation_time;  // local time, ISO 8601
};

// Derived data that other layers keep beside the scene to save work (never
// saved, never compared). A copy of the scene starts without it.
class SceneCache {
public:
    SceneCache() = default;
    SceneCache(const SceneCache&) {}
    SceneCache& operator=(const SceneCache&) {
        slot.reset();
        return *this;
    }
    SceneCache(SceneCache&&) noexcept = default;
    SceneCache& operator=(SceneCache&&) noexcept = default;
    std::shared_ptr<void> slot;
};

// All scene collections in one place. The main window owns one Scene; the
// boundaries (`completed_contours`) are kept here too so that the project
// file, the TIN build and the batch tool see one struct.
struct Scene {
    PointList points;
    std::vector<TinTriangle> tin_triangles;
    std::set<LockedEdge> locked_edges;
    std::vector<ElevationContour> elevation_contours;
    std::vector<StructuralLine> structural_lines;
    std::vector<LinearSymbol> cliff_symbols;
    std::vector<LinearSymbol> rock_symbols;
    std::vector<LinearSymbol> slope_symbols;
    std::vector<LinearSymbol> slope_fortified_symbols;
    std::vector<AreaSymbol> forest_areas;
    std::vector<AreaSymbol> grass_areas;
    std::vector<AreaSymbol> bush_areas;
    std::vector<AreaSymbol> lawn_areas;
    std::vector<AreaSymbol> stone_areas;
    std::vector<EastNorth> grid_nodes;
    std::vector<BoundaryLogRecord> surface_contours;
    std::vector<Boundary> completed_contours;
    // Where the contour levels came from (surface/contour_update.h).
    SceneCache contour_levels;

    // Empties every collection (New and Close).
    void clear() { *this = Scene{}; }
};

// The reserved name of a project that has not been named yet (the same
// Russian text in every interface language).
inline const char* const kReservedProjectName = "Новый проект";

struct ProjectState {
    std::string project_name = kReservedProjectName;
    std::string project_folder;
    std::string survey_scale = "1000";
    std::string contour_height = "0.5";
    std::string thick_contour_step = "5";
    bool project_dirty = false;

    // A project is open when it has a real name and a folder.
    bool is_open() const {
        return !project_name.empty() && project_name != kReservedProjectName && !project_folder.empty();
    }
    // The defaults of a project that has not been named; the dirty flag
    // stays as it is.
    void reset_properties() {
        ProjectState defaults;
        defaults.project_dirty = project_dirty;
        *this = std::move(defaults);
    }
};

}  // namespace korvel
