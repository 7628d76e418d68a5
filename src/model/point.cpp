/*
 * Reads decimal text into coordinates, builds and prints points, and keeps one process-wide count
 * of height changes. Point::from_text passes its three texts through parse_real, which reports bad
 * input as an empty optional, and turns the first refusal into an exception. The count moves only
 * through note_point_height_change, so code that edits a height has to call it.
 */
#include "model/point.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "model/io/number_format.h"

namespace korvel {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::optional<double> parse_real(std::string_view text, bool finite_only) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // from_chars takes no leading '+'; a decimal number may have one.
    if (text.front() == '+') {
        text.remove_prefix(1);
        // from_chars accepts a minus by itself, so without this test "+-5" would read as -5.
        if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    }
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ptr != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero (as strtod does).
        bool negative = text.front() == '-';
        // On a range error from_chars leaves value untouched, so the result is rebuilt from the
        // text: "1e-400" has a minus after the e and gives 0, "-1e400" gives negative infinity.
        bool tiny = text.find_first_of("eE") != std::string_view::npos &&
                    text.find('-', text.find_first_of("eE")) != std::string_view::npos;
        value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    // Comes after the range handling, so with finite_only an overflow such as "1e400" is refused
    // too.
    if (finite_only && !std::isfinite(value)) return std::nullopt;
    return value;
}

Point Point::from_text(std::string name, std::string_view north, std::string_view east, std::string_view height,
                       std::string annotation) {
    auto n = parse_real(north), e = parse_real(east), h = parse_real(height);
    if (!n || !e || !h) {
        std::string_view bad = !n ? north : (!e ? east : height);
        throw std::invalid_argument("could not convert string to float: '" + std::string(bad) + "'");
    }
    return Point(std::move(name), *n, *e, *h, std::move(annotation));
}

std::string Point::to_string() const {
    return name + ": N=" + format_real(north) + ", E=" + format_real(east) + ", H=" + format_real(height) +
           ", Ann=" + annotation;
}

namespace {
std::atomic<std::uint64_t> height_changes{0};
}

// Relaxed order keeps the count itself exact across threads but does not publish the height
// written next to it.
std::uint64_t point_height_changes() { return height_changes.load(std::memory_order_relaxed); }
void note_point_height_change() { height_changes.fetch_add(1, std::memory_order_relaxed); }

}  // namespace korvel
