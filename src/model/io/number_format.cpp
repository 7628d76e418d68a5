/*
 * Turns a double into decimal text by taking the shortest round-trip digits from std::to_chars and
 * laying them out again. append_real splits the scientific form into sign, digits and exponent,
 * then picks a layout by exponent; format_real wraps it for callers wanting a new string.
 */
#include "model/io/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace korvel {

void append_real(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // Shortest round-trip digits in scientific form: "d.ddde±XX".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    size_t epos = sci.find('e');
    // atoi needs a terminated string, hence the copy; it accepts the sign in +02.
    int exponent = std::atoi(std::string(sci.substr(epos + 1)).c_str());
    bool negative = sci.front() == '-';
    std::string_view mant = sci.substr(negative ? 1 : 0, epos - (negative ? 1 : 0));
    // A shortest round-trip double has at most 17 digits, so 32 is enough.
    char digits[32];
    size_t nd = 0;
    for (char c : mant)
        if (c != '.') digits[nd++] = c;
    if (negative) out += '-';
    if (exponent < -4 || exponent >= 16) {
        // Scientific: mantissa digits, then e±XX with at least two exponent digits.
        out += digits[0];
        if (nd > 1) {
            out += '.';
            out.append(digits + 1, nd - 1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        int ax = std::abs(exponent);
        if (ax < 10) out += '0';
        out += std::to_string(ax);
        return;
    }
    if (exponent < 0) {
        out += "0.";
        // 2.5e-04 gets three zeros and then 25, giving 0.00025.
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits, nd);
        return;
    }
    // 1234.5 has exponent 3, so four digits precede the point; 100 has the single digit 1 and is
    // padded with two zeros.
    size_t int_digits = static_cast<size_t>(exponent) + 1;
    if (nd <= int_digits) {
        out.append(digits, nd);
        out.append(int_digits - nd, '0');
        out += ".0";
    } else {
        out.append(digits, int_digits);
        out += '.';
        out.append(digits + int_digits, nd - int_digits);
    }
}

std::string format_real(double value) {
    std::string s;
    append_real(s, value);
    return s;
}

}  // namespace korvel
