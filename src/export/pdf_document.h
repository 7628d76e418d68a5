#pragma once
// A PDF document written through cairo into an open file: both PDF writers
// (the one-page export and the plan sheets) open, check and finish it alike.
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace korvel::pdf {

// Writes a document of pages `width` x `height` points into `file` (the
// writer's temporary file for `path`): `draw` paints the pages on the
// context and shows each one itself. The title and the creator go into the
// metadata. A failure of cairo throws with `path` and cairo's reason; one of
// the file throws FileWriteError.
void write_pdf_document(std::FILE* file, const std::filesystem::path& path, double width, double height,
                        const std::string& title, const std::function<void(cairo_t*)>& draw);

}  // namespace korvel::pdf
