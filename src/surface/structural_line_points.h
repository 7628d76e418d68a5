#pragma once
// Densification of a structural line: points generated along each base
// segment at a spacing that follows the survey scale.
//
// Usage (finishing a line):
//   double spacing = korvel::structural_line_spacing(project.survey_scale);
//   auto gen = korvel::generate_structural_line_points(clicked, scene.structural_lines.size() + 1, spacing);
//   if (!gen.error.empty()) { report gen.error; } else { line.generated = gen.points; ... }
#include <cstddef>
#include <string>

#include "model/scene.h"

namespace korvel {

// max(0.1, S / 500) metres with S the scale denominator (1000 when the text is
// not a finite number): 2 m at 1:1000, 1 m at 1:500.
double structural_line_spacing(const std::string& survey_scale);

struct StructuralLinePoints {
    PointList points;   // segment by segment, then by distance from the segment's start
    std::string error;  // non-empty when nothing was generated because the line is unusable
};

// Upper bound of the points one line may generate; a longer line is refused
// with an error instead of exhausting memory.
inline constexpr std::size_t kMaxStructuralLinePoints = 5'000'000;

// Points at k x spacing along each base segment i (k = 1, 2, ..., never on the
// segment's end), heights interpolated linearly, named "SL_{n}_{i}_{k}".
// Segments shorter than 1e-9 m, or with coordinates that are not finite,
// generate nothing but keep their index.
StructuralLinePoints generate_structural_line_points(const PointList& base, std::size_t line_number, double spacing);

}  // namespace korvel
