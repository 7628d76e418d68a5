#pragma once
// The whole plan as an AutoCAD R2010 (AC1024) drawing in world coordinates
// (x east, y north, z height, metres), each kind on its own layer: the
// boundaries, TIN faces, smoothed contours, points with their labels,
// structural lines, area outlines and patterns (the stone pattern cut
// exactly by its outline), linear symbols with their bands, strokes and
// circles, and the grid crosses. A complete drawing: HEADER, CLASSES, the
// nine tables, BLOCKS, ENTITIES with handles and owners, OBJECTS; text in
// UTF-8.
//
//   std::string error = korvel::write_dxf(scene, options, "plan.dxf");  // empty: written
#include <filesystem>
#include <string>

#include "export/export_options.h"
#include "model/scene.h"

namespace korvel {

std::string write_dxf(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path);

}  // namespace korvel
