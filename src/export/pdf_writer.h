#pragma once
// The plan on one A4 portrait page as a vector PDF: the extent of the
// points and boundaries fitted inside 36-point margins, the layers the View
// toggles show, each in its print colour and width, the point labels in an
// embedded face that has their glyphs (a Helvetica-like face for Latin
// text), document title "Korvel Export".
//
//   std::string error = korvel::write_pdf(scene, options, "plan.pdf");  // empty: written
#include <filesystem>
#include <string>

#include "export/export_options.h"
#include "model/scene.h"

namespace korvel {

std::string write_pdf(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path);

// Page geometry, in PDF points (y upwards from the bottom of the page).
struct PdfPageMap {
    static constexpr double kWidth = 595.2756, kHeight = 841.8898, kMargin = 36.0;
    double minx = 0.0, miny = 0.0, scale = 1.0;  // points per metre
    double x(double east) const { return kMargin + (east - minx) * scale; }
    double y(double north) const { return kMargin + (north - miny) * scale; }
};
// The extent of the points and boundaries (0..100 m without either) fitted
// to the page.
PdfPageMap pdf_page_map(const Scene& scene);

}  // namespace korvel
