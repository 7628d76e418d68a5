#pragma once
// Shortest decimal text of a double that reads back to the same value, always
// with a fraction or an exponent: 100.0, 0.25, 1e-05, 1e+16, -0.0, nan, inf.
#include <string>

namespace korvel {

std::string format_real(double value);
// Appends to `out` without a temporary string (hot paths of the writers).
void append_real(std::string& out, double value);

}  // namespace korvel
