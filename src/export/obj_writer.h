#pragma once
// The TIN as a Wavefront OBJ mesh: the comment line, one "v east north
// height" line per distinct corner triple in order of first use, then one
// "f i j k" line per triangle in list order (numbers from 1). Triangles with
// a missing corner are skipped; nothing else of the plan is written.
//
//   std::string error = korvel::write_obj(scene, options, "tin.obj");  // empty: written
#include <filesystem>
#include <string>

#include "export/export_options.h"
#include "model/scene.h"

namespace korvel {

std::string write_obj(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path);

}  // namespace korvel
