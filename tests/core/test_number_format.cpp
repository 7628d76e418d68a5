/*
 * Checks the text form of doubles: the shortest digits that read back to the same value, with a
 * point or an exponent in every finite result. Fixed tables pin the layout and the non-finite
 * words, and a seeded random run checks the round trip through std::from_chars.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "model/io/number_format.h"

using korvel::format_real;

// The rows fix where the notation changes: 0.0001 and 1e15 are written out, 1e-05 and 1e16 take an
// exponent of at least two digits.
TEST(NumberFormat, WritesShortestFormWithFractionOrExponent) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {100.0, "100.0"},
        {0.25, "0.25"},
        {1e-05, "1e-05"},
        {1e16, "1e+16"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1.5, "1.5"},
        {-2.0, "-2.0"},
        {0.0001, "0.0001"},
        {123456.789, "123456.789"},
        {1e15, "1000000000000000.0"},
        {1.2345e-7, "1.2345e-07"},
        {6000000.123, "6000000.123"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.30000000000000004, "0.30000000000000004"},
        {123e20, "1.23e+22"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_real(c.value), c.text) << c.text;
}

TEST(NumberFormat, NonFiniteValues) {
    EXPECT_EQ(format_real(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(format_real(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(format_real(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(NumberFormat, EveryValueReadsBackUnchanged) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> coord(-1e7, 1e7);
    std::uniform_int_distribution<int> exp(-300, 300);
    for (int i = 0; i < 20000; ++i) {
        // Odd steps test plain coordinates; even ones scale by a power of two from -100 to 100.
        double v = (i % 2) ? coord(rng) : std::ldexp(coord(rng), exp(rng) / 3);
        std::string s = format_real(v);
        double back = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), back);
        // Reaching the end proves that the whole text was consumed, not just a valid prefix.
        ASSERT_EQ(r.ptr, s.data() + s.size()) << s;
        ASSERT_EQ(back, v) << s;
        ASSERT_NE(s.find_first_of(".e"), std::string::npos) << s;
    }
}
