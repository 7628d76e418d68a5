#pragma once
// Height labels along the index contours, placed once for every output: the
// canvas, the plan sheet and the DXF drawing read the same list.
//
//   korvel::ContourLabelSettings settings = korvel::contour_label_settings(project);
//   korvel::ContourLabels labels = korvel::place_contour_labels(scene, settings);
//   for (const korvel::ContourLabel& l : labels.labels) ... l.text at (l.east, l.north), turned by l.angle
//
// A label sits on its line, turned along it and kept upright, every 15 cm of
// paper at the survey scale and at least once on every line longer than three
// label widths. It never covers another label, a point or a point's label as
// the DXF drawing writes them (name, height, description); a position that
// would is passed over for the next one along the line.
#include <cstddef>
#include <string>
#include <vector>

#include "model/scene.h"

namespace korvel {

struct ContourLabelSettings {
    double scale = 1000.0;     // survey scale denominator S
    double interval = 0.5;     // contour interval: the most decimals a label shows
    double index_step = 5.0;   // index step: the decimals the index heights need
};
// S as the label sizes read it (1000 for a text that is not a positive
// number), the interval and index step as the contour regeneration reads them.
ContourLabelSettings contour_label_settings(const std::string& survey_scale, const std::string& contour_height,
                                            const std::string& thick_contour_step);
inline ContourLabelSettings contour_label_settings(const ProjectState& p) {
    return contour_label_settings(p.survey_scale, p.contour_height, p.thick_contour_step);
}
template <class Options>
    requires requires(const Options& o) { o.thick_contour_step; }
ContourLabelSettings contour_label_settings(const Options& o) {
    return contour_label_settings(o.survey_scale, o.contour_height, o.thick_contour_step);
}

struct ContourLabel {
    std::size_t contour = 0;  // record in elevation_contours
    std::size_t line = 0;     // polyline of that record
    double elevation = 0.0;
    std::string text;
    double east = 0.0, north = 0.0;  // the middle of the text, on the line
    double angle = 0.0;              // degrees counter-clockwise from east, in (-90, 90]
    double width = 0.0;              // of the text, metres
};

struct ContourLabels {
    double text_height = 1.6;  // h = 1.6 S / 1000 metres
    std::vector<ContourLabel> labels;
    // Half the length and half the height of the rectangle in which the
    // line is interrupted under a label, and that no other label enters.
    double gap_half_length(const ContourLabel& l) const { return l.width / 2 + 0.5 * text_height; }
    double gap_half_height() const { return 0.7 * text_height; }
};

ContourLabels place_contour_labels(const Scene& scene, const ContourLabelSettings& settings);

// The width of a text of height h in the faces the outputs use (an upper
// bound for digits, a fair estimate for other text), metres.
double estimated_text_width(const std::string& text, double h);

// The label text of an elevation: `decimals` places, trailing zeros kept.
std::string contour_label_text(double elevation, int decimals);
// The fewest decimals, at most those of the interval, that write every index
// contour height of the list exactly.
int contour_label_decimals(const std::vector<ElevationContour>& contours, double interval);

// The parts of a line outside the gap rectangles of the given labels.
std::vector<Polyline> cut_under_labels(const Polyline& line, const std::vector<const ContourLabel*>& labels,
                                       const ContourLabels& all);

// The lines of every contour record with the gaps of its labels cut out;
// `gapped[k]` is false (and `lines[k]` empty) for a record without a label.
struct GappedContours {
    std::vector<std::vector<Polyline>> lines;
    std::vector<char> gapped;
};
// `source[k]` are the lines of record k to cut (the stored ones, or their
// smoothed form), polyline for polyline.
GappedContours cut_contours_under_labels(const std::vector<std::vector<Polyline>>& source,
                                         const ContourLabels& labels);
GappedContours cut_contours_under_labels(const std::vector<ElevationContour>& contours,
                                         const ContourLabels& labels);

}  // namespace korvel
