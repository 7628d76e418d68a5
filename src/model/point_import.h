#pragma once
// Reading surveyed points from a plain text file.
//
//   std::string error;
//   auto text = korvel::read_point_text_file("survey.txt", &error);   // decoded UTF-8
//   if (text) korvel::PointList pts = korvel::parse_points_from_text(*text);
//
// One point per line: name, north, east, height and an optional annotation
// (its first 20 characters are kept), separated by any run of commas,
// semicolons and white space. Blank lines, lines starting with "#" and lines
// with fewer than four fields are skipped silently; a line whose number does
// not read (including "nan" and "inf") is skipped with one line
// "Warning: Invalid line {n}: {line} - {error}" on `diagnostics`.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "model/point.h"

namespace korvel {

inline constexpr size_t kMaxAnnotationChars = 20;

PointList parse_points_from_text(std::string_view text);
PointList parse_points_from_text(std::string_view text, std::ostream& diagnostics);

// Reads the whole file and decodes it (UTF-8, else Windows-1251, else
// ISO 8859-1; every line end becomes LF). Nothing, with the system's error
// text in `error`, when the file cannot be read.
std::optional<std::string> read_point_text_file(const std::string& path, std::string* error = nullptr);

// Reads a whole file as bytes; nothing (and the error text) on failure.
std::optional<std::string> read_file_bytes(const std::string& path, std::string* error = nullptr);

}  // namespace korvel
