#pragma once
// The whole plan as one GeoJSON FeatureCollection in plane coordinates
// (metres; no coordinate reference member): points, boundaries, contours,
// the TIN, structural lines, area outlines with their patterns expanded into
// features, linear symbols with their strokes and the grid crosses. Every
// feature but a survey point carries a `layer` property (and mostly a
// `symbol`) for styling. Two-space indentation, one member or element per
// line, `[]` for empty arrays, UTF-8 as is, reals in their shortest
// round-trip form with a fraction.
//
//   std::string error = korvel::write_geojson(scene, options, "plan.geojson");  // empty: written
#include <filesystem>
#include <string>

#include "export/export_options.h"
#include "model/scene.h"

namespace korvel {

std::string write_geojson(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path);

}  // namespace korvel
