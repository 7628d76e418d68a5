#pragma once
// The fixed parts of the drawing around its entities: HEADER, CLASSES, the
// nine TABLES, BLOCKS with the model and paper space blocks, and OBJECTS
// with the root dictionary and the two layouts.
#include <cstdint>

#include "export/dxf_sink.h"

namespace korvel::dxf {

// One layer of the plan.
struct LayerDef {
    const char* name;
    int color;
    int lineweight;
};

// 0.1 mm is not one of the lineweights DXF readers accept (they take 0.09
// and 0.13 around it); 0.09 mm is the nearest.
inline constexpr int kThin = 9;

inline constexpr LayerDef kLayers[] = {
    {"Boundary", 1, kThin},
    {"TIN_surface", 8, kThin},
    {"Contour_line", 33, 25},
    {"Index_contours", 33, 40},
    {"Elevation_points", 7, 0},
    {"Elevation_points_num", 5, 0},
    {"Elevation_points_hight", 7, 0},
    {"Elevation_points_txt", 3, 0},
    {"Structural_line", 6, kThin},
    {"Structural_line_point", 7, 0},
    {"Structural_line_point_hight", 7, 0},
    {"Structural_line_point_num", 7, 0},
    {"Vegetation", 7, kThin},
    {"Stones", 7, kThin},
    {"Cliff", 7, 25},
    {"Rock", 7, 25},
    {"Slope", 7, 25},
    {"Grid", 3, kThin},
    {"Contour_labels", 33, 0},
};

// The drawing's extent, for the header and the initial view.
struct Extent {
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
    bool empty = true;
    void add(double x, double y);
};

void write_head(TextSink& out, const Extent& extent, uint64_t handle_seed);  // HEADER to BLOCKS, ENTITIES opened
void write_tail(TextSink& out);                                              // ENTITIES closed, OBJECTS, EOF

}  // namespace korvel::dxf
