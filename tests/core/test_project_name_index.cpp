// The reader's name index: the first point with a name wins, also after the
// table grows and for names added later.
#include <gtest/gtest.h>

#include "model/project_reader_parts.h"

namespace {

using korvel::project_reader::NameIndex;

TEST(ProjectNameIndex, FirstPointWithANameWins) {
    korvel::PointList pts;
    NameIndex index(pts);
    for (int i = 0; i < 5000; ++i) {
        pts.push_back(korvel::make_point(std::to_string(i % 1000), i, 0, 0));
        index.add(pts.size() - 1);
    }
    for (int k = 0; k < 1000; ++k) EXPECT_EQ(index.find(std::to_string(k)), static_cast<size_t>(k));
    EXPECT_EQ(index.find("missing"), SIZE_MAX);
    pts.push_back(korvel::make_point("", 0, 0, 0));
    index.add(pts.size() - 1);
    EXPECT_EQ(index.find(""), pts.size() - 1);
    korvel::PointList none;
    EXPECT_EQ(NameIndex(none).find("x"), SIZE_MAX);
}

}  // namespace
