// The writers' real numbers: the same shortest round-trip text as the
// project file's format_real, by the fast path for values of at most three
// decimals and by the general one.
#include <cmath>
#include <cstring>
#include <random>

#include "export/export_support.h"
#include "model/io/number_format.h"
#include "test_export_support.h"

using namespace export_test;

// Each value has to pass two checks: its text must equal that of format_real, and strtod must read
// that text back as the same double. Since -0.0 == 0.0 holds in C++, the second check can't tell
// the two zeros apart; only the text comparison does.
TEST(ExportNumbers, TheWritersRealsAreTheShortestRoundTripText) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  100.0,
                                  0.25,
                                  1e-05,
                                  1e+16,
                                  1e15,
                                  1e12,
                                  -1e12,
                                  0.001,
                                  -0.001,
                                  0.0015,
                                  0.0001,
                                  0.00012,
                                  123.456,
                                  0.1,
                                  0.7,
                                  400000.015,
                                  6000000.0,
                                  1e-3 * 3,
                                  2.675,
                                  999999999999.999,
                                  1e-320,
                                  1.7e308,
                                  -123456.7891,
                                  5e-324,
                                  0.30000000000000004};
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> wide(-1e7, 1e7);
    for (int i = 0; i < 200000; ++i) {
        // Rounding to thousandths feeds the path for at most three decimals: 1234.56789 becomes
        // 1234567.89, then 1234568, then 1234.568.
        const double mm = std::round(wide(rng) * 1000.0) / 1000.0;  // survey millimetres
        values.push_back(mm);
        values.push_back(wide(rng));
        // The remainder is cast to int before 100 is subtracted, because unsigned arithmetic would
        // wrap below zero. The exponents run from -100 to 99.
        values.push_back(std::ldexp(wide(rng), static_cast<int>(rng() % 200) - 100));
        uint64_t bits = rng();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        // Random bits can also spell an infinity or a NaN. A NaN is unequal even to itself, so the
        // read-back check could not hold for it.
        if (std::isfinite(any)) values.push_back(any);
    }
    for (double v : values) {
        std::string got;
        append_export_real(got, v);
        ASSERT_EQ(got, format_real(v)) << v;
        ASSERT_EQ(std::strtod(got.c_str(), nullptr), v);
    }
}
