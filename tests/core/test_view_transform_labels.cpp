// The text beside a point on the plan.
#include <gtest/gtest.h>

#include "canvas/point_label.h"

using namespace korvel;

// Enabled parts are joined by " | " in the order name, height, annotation. An empty annotation is
// dropped together with its separator, but an empty name keeps its place.
TEST(PointLabel, Composition) {
    struct Case {
        const char* what;
        Point point;
        // The toggles stand in the order name, height, annotation; default values show the name
        // only.
        LabelParts parts;
        const char* label;
    };
    // Heights are rounded from the stored binary value: 2.675 is held slightly below the half and
    // gives 2.67, while 0.125 is exact and goes to the even digit.
    const Case cases[] = {
        {"name only (the defaults)", {"P1", 1, 2, 7, "well"}, {}, "P1"},
        {"all toggles off", {"P1", 1, 2, 7, "well"}, {false, false, false}, ""},
        {"height only, whole number", {"P1", 1, 2, 7, ""}, {false, true, false}, "7.00"},
        {"height rounds to two decimals", {"P1", 1, 2, 12.345, ""}, {false, true, false}, "12.35"},
        {"negative height", {"P1", 1, 2, -0.5, ""}, {false, true, false}, "-0.50"},
        {"binary value below the half", {"P1", 1, 2, 2.675, ""}, {false, true, false}, "2.67"},
        {"exact tie rounds to even", {"P1", 1, 2, 0.125, ""}, {false, true, false}, "0.12"},
        {"large height", {"P1", 1, 2, 1e20, ""}, {false, true, false}, "100000000000000000000.00"},
        {"tiny negative", {"P1", 1, 2, -0.001, ""}, {false, true, false}, "-0.00"},
        {"all three", {"P1", 1, 2, 150.1, "well"}, {true, true, true}, "P1 | 150.10 | well"},
        {"empty annotation adds nothing", {"P1", 1, 2, 3, ""}, {true, true, true}, "P1 | 3.00"},
        {"name and annotation", {"Репер 5", 1, 2, 3, "колодец"}, {true, false, true}, "Репер 5 | колодец"},
        {"annotation alone", {"P1", 1, 2, 3, "x"}, {false, false, true}, "x"},
        {"an empty name is still a part", {"", 1, 2, 3, ""}, {true, true, false}, " | 3.00"},
    };
    // Shared by all cases, so it enters each call holding earlier text: compose_point_label must
    // replace the contents, even when the label is empty.
    std::string reused = "old contents";
    for (const auto& c : cases) {
        EXPECT_EQ(point_label(c.point, c.parts), c.label) << c.what;
        compose_point_label(c.point, c.parts, reused);
        EXPECT_EQ(reused, c.label) << c.what;
    }
}
