/*
 * Handles whole numbers as strings of decimal digits, so their length is not bound by an integer
 * type. read_whole_number strips sign, underscores and leading zeros, the form digits_less relies
 * on and digits_plus_one keeps.
 */
#include "model/point_names.h"

namespace korvel {

namespace {

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool read_whole_number(const std::string& text, std::string& digits, bool& negative) {
    std::size_t i = 0, end = text.size();
    while (i < end && is_blank(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && is_blank(static_cast<unsigned char>(text[end - 1]))) --end;
    negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= end) return false;
    std::string raw;
    // True right after a digit. An underscore needs a digit on both sides: "1_000" reads as 1000,
    // while "_1", "1__0" and "1_" are refused.
    bool last_digit = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            raw.push_back(c);
            last_digit = true;
        } else if (c == '_' && last_digit && i + 1 < end && text[i + 1] >= '0' && text[i + 1] <= '9') {
            last_digit = false;
        } else {
            return false;
        }
    }
    std::size_t nz = raw.find_first_not_of('0');
    digits = nz == std::string::npos ? "0" : raw.substr(nz);
    // "-0" and "-000" both come out as plain zero.
    if (digits == "0") negative = false;
    return true;
}

bool digits_less(const std::string& a, const std::string& b) {
    // Without leading zeros the longer number is the greater: "9" is less than "10", though plain
    // text order says otherwise.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::string digits_plus_one(std::string d) {
    int i = static_cast<int>(d.size()) - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    // Below zero when every digit was 9: "999" has become "000" and gets a leading 1, while "199"
    // stops at its 1 and gives "200".
    if (i < 0)
        d.insert(d.begin(), '1');
    else
        ++d[i];
    return d;
}

}  // namespace korvel
