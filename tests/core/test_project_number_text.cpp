// The project writer's fast path for reals writes exactly what
// append_real writes, for random values of every magnitude.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "model/io/json_stream_writer.h"
#include "model/io/number_format.h"

namespace {

TEST(ProjectNumberText, FastPathEqualsAppendReal) {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> coord(-1e7, 1e7);
    std::uniform_int_distribution<int> exp10(-8, 18);
    auto check = [](double v) {
        std::string a, b;
        korvel::append_json_real(a, v);
        korvel::append_real(b, v);
        ASSERT_EQ(a, b) << v;
    };
    for (int i = 0; i < 300000; ++i) {
        check(coord(rng));
        check(std::round(coord(rng) * 1000.0) / 1000.0);  // survey coordinates in millimetres
        check(coord(rng) * std::pow(10.0, exp10(rng)) / 1e7);
        uint64_t bits = rng();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) check(any);
    }
    for (double v : {0.0, -0.0, 1e-4, 9.999999999999999e-05, 1e15, 999999999999999.9, 1e16, 0.1, 100.0, -5.0,
                     123456789.125, 2.5e-05, 4503599627370497.0})
        check(v);
}

}  // namespace
