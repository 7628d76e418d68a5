/*
 * Fills a scene and a file header given by the caller with a small fixed survey. The same points
 * are used again in the contour, the triangle and the structural line, so links between objects
 * are covered as well as plain values. The header gets fixed settings and a fixed timestamp, which
 * keeps the result independent of the clock.
 */
#pragma once
// Scenes shared by the project file tests.
#include "model/project_file_writer.h"

namespace project_test {

using namespace korvel;

// The scene of tests/data/project/small_expected.json.
inline void small_scene(Scene& s, ProjectFileHeader& h) {
    auto p1 = make_point("P1", 100.0, 200.5, 10.25, "забор");
    // The quotes, the non-Latin letters and the tiny height try out escaping and number
    // formatting.
    auto p2 = make_point("Угол \"2\"", 101.0, 201.0, 1e-05);
    auto p3 = make_point("P3", 102.0, 200.0, 11.0, "a\\b\tc");
    auto g1 = make_point("SL_1_0_1", 101.0, 200.25, 10.625);
    s.points = {p1, p2, p3, g1};
    s.completed_contours = {{p1, p2, p3}};
    s.tin_triangles = {{p1, p2, p3}};
    // Contour vertices are east first, while make_point takes north first: {200.5, 100.0} is the
    // position of P1.
    s.elevation_contours = {{10.5, {{{200.5, 100.0}, {201.0, 101.0}}}, false}};
    LinearSymbol cliff;
    cliff.upper = {make_point("u1", 1.0, 2.0, 3.0)};
    cliff.lower = {make_point("l1", 0.5, 2.0, 1.0)};
    cliff.strokes = {{2.0, 1.0, 2.0, 0.5}};
    StructuralLine sl;
    sl.base = {p1, p3};
    sl.generated = {g1};
    StructuralLine edge;
    edge.type = "cliff";
    edge.upper = cliff.upper;
    edge.lower = cliff.lower;
    s.structural_lines = {sl, edge};
    s.cliff_symbols = {cliff};
    LinearSymbol fort;
    fort.upper = {make_point("", -1.5, 0.0, 2.0)};
    fort.circles = {{1.5, 2.5, 0.25}};
    s.slope_fortified_symbols = {fort};
    s.grid_nodes = {{200.0, 100.0}};
    s.forest_areas = {{{make_point("f1", 0, 0, 0), make_point("f2", 0, 10, 0), make_point("f3", 10, 10, 0)}}};
    s.locked_edges = {make_locked_edge("P3", "P1"), make_locked_edge("P1", "Угол \"2\"")};
    h.project.project_name = "Участок 7";
    h.project.project_folder = "/data/projects";
    h.project.survey_scale = "500";
    h.project.contour_height = "0.25";
    h.project.thick_contour_step = "1";
    h.view.show_point_heights = true;
    h.view.show_symbols = false;
    h.settings.language = "English";
    h.timestamp = "2026-12-20 23:59:00";
}

}  // namespace project_test
