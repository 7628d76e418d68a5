/*
 * Checks how points are built from text, printed and compared, and when a project state counts as
 * open. Parsing is tried through Point::from_text, which throws std::invalid_argument on a bad
 * number, and through parse_real, which returns an empty optional instead. Each test builds its
 * own objects, so none depends on another.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/point.h"
#include "model/scene.h"

using korvel::Point;

TEST(Point, ConstructsFromDecimalText) {
    Point p = Point::from_text("P1", "6000000.5", " 400000.25 ", "-3", "wall");
    EXPECT_EQ(p.name, "P1");
    EXPECT_DOUBLE_EQ(p.north, 6000000.5);
    EXPECT_DOUBLE_EQ(p.east, 400000.25);
    EXPECT_DOUBLE_EQ(p.height, -3.0);
    EXPECT_EQ(p.annotation, "wall");
}

TEST(Point, RefusesTextThatIsNotANumber) {
    for (const char* bad : {"", "abc", "1,5", "1.5m", "--1", "1e"})
        EXPECT_THROW(Point::from_text("x", bad, "1", "1"), std::invalid_argument) << bad;
}

TEST(Point, ParseRealFiniteOnlyRefusesNanAndInf) {
    EXPECT_TRUE(korvel::parse_real("nan").has_value());
    EXPECT_FALSE(korvel::parse_real("nan", true).has_value());
    EXPECT_FALSE(korvel::parse_real("-inf", true).has_value());
    EXPECT_FALSE(korvel::parse_real("1e999", true).has_value());
    EXPECT_EQ(*korvel::parse_real("+2.5"), 2.5);
    // Underflow is not a failure: a value too small for a double reads as zero, while the
    // overflowing 1e999 is refused when only finite values are wanted.
    EXPECT_EQ(*korvel::parse_real("1e-400"), 0.0);
}

TEST(Point, TextFormUsesShortestRoundTripReals) {
    Point p("A7", 100.0, 0.25, 12.345);
    EXPECT_EQ(p.to_string(), "A7: N=100.0, E=0.25, H=12.345, Ann=");
}

TEST(Point, IdentityNotCoordinatesDecidesSameness) {
    auto a = korvel::make_point("1", 1, 2, 3);
    auto b = korvel::make_point("1", 1, 2, 3);
    korvel::PointList list{a};
    EXPECT_NE(std::find(list.begin(), list.end(), a), list.end());
    EXPECT_EQ(std::find(list.begin(), list.end(), b), list.end());
    // Two corners share a; b has equal values but is a separate object, so its height stays 3.
    korvel::TinTriangle t{a, b, a};
    a->height = 9;  // a height edit is seen by every element holding the point
    EXPECT_EQ(t.a->height, 9);
    EXPECT_EQ(t.b->height, 3);
}

TEST(ProjectState, ReservedNameIsNotAnOpenProject) {
    korvel::ProjectState s;
    EXPECT_FALSE(s.is_open());
    s.project_folder = "/tmp";
    EXPECT_FALSE(s.is_open());
    s.project_name = "New project";
    EXPECT_TRUE(s.is_open());
    s.project_name = "";
    EXPECT_FALSE(s.is_open());
}
