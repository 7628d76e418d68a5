#pragma once
// Point names read as whole numbers: what the next free numeric name of a
// new point is made from (the point tools and the column import share it).
#include <string>

namespace korvel {

// The digits of a whole decimal number named by `text` (without sign and
// leading zeros, "0" for zero) and whether it is negative; false when the
// text is not a whole number. Blanks around it and `_` between digits are
// allowed.
bool read_whole_number(const std::string& text, std::string& digits, bool& negative);

// Compares two digit strings without leading zeros.
bool digits_less(const std::string& a, const std::string& b);

// The digit string of the number one greater.
std::string digits_plus_one(std::string digits);

}  // namespace korvel
