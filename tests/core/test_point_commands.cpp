// The point commands: creation, the two deletions and the height change,
// each executed, undone and redone through the history; the one-pass removal
// and its inverse; the points inside a world rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "model/command.h"
#include "surface/point_commands.h"
#include "surface/point_tools.h"

namespace korvel {
namespace {

// Point i is named i + 1 and lies at north i, east 10 * i, height i, so scene_of(3) ends with
// point "3" at 2, 20, 2. No two points coincide.
Scene scene_of(int n) {
    Scene s;
    for (int i = 0; i < n; ++i) s.points.push_back(make_point(std::to_string(i + 1), i, 10.0 * i, i));
    return s;
}

std::vector<std::string> names(const PointList& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p->name);
    return out;
}

TEST(PointRemoval, RemovesInOnePassAndRestoresEveryPointAtItsPlace) {
    struct Case {
        const char* what;
        std::vector<int> doomed;  // positions in a list of 6
    } cases[] = {
        {"nothing", {}},          {"the first", {0}},   {"the last", {5}},       {"every point", {0, 1, 2, 3, 4, 5}},
        {"scattered", {1, 3, 4}}, {"a run", {2, 3, 4}}, {"given twice", {2, 2}},
    };
    for (const auto& c : cases) {
        Scene s = scene_of(6);
        const PointList before = s.points;
        std::unordered_set<const Point*> set;
        // The set keys on addresses, so {2, 2} collapses to one entry and one removal is expected.
        // The handles in before keep the removed objects alive for the comparison after restoring.
        for (int i : c.doomed) set.insert(before[i].get());
        RemovedPoints removed = remove_points_by_identity(s.points, set);
        EXPECT_EQ(removed.size(), set.size()) << c.what;
        EXPECT_EQ(s.points.size(), before.size() - set.size()) << c.what;
        for (const auto& p : s.points) EXPECT_FALSE(set.count(p.get())) << c.what;
        // Records ascend strictly by index, so no place occurs twice. Starting at 1 also covers an
        // empty result, where the loop does not run.
        for (std::size_t i = 1; i < removed.size(); ++i) EXPECT_LT(removed[i - 1].index, removed[i].index);
        restore_removed_points(s.points, removed);
        EXPECT_EQ(s.points, before) << c.what;  // the very objects, in their order
    }
}

TEST(PointRemoval, IdentityNotCoordinatesOrNames) {
    Scene s;
    // Equal in name and all coordinates, these two differ only in address. A removal by value
    // would take both, or the first one instead of twin.
    auto a = make_point("7", 1, 1, 1), twin = make_point("7", 1, 1, 1);
    s.points = {a, twin};
    remove_points_by_identity(s.points, {twin.get()});
    ASSERT_EQ(s.points.size(), 1u);
    EXPECT_EQ(s.points[0], a);
}

TEST(PointCommands, CreateUndoRedo) {
    Scene s = scene_of(2);
    CommandHistory history;
    int repaints = 0;
    auto p = make_point("3", 5, 5, 1.5);
    ASSERT_TRUE(history.execute_command(std::make_unique<CreatePointCommand>(s, p, [&] { ++repaints; })));
    EXPECT_EQ(history.undo_stack.back()->name(), "Создать точку 3");
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points.back(), p);
    ASSERT_TRUE(history.undo_last_action());
    EXPECT_EQ(names(s.points), (std::vector<std::string>{"1", "2"}));
    ASSERT_TRUE(history.redo_last_action());
    EXPECT_EQ(s.points.back(), p);  // the same object again
    // One execute, one undo and one redo have run by now, giving three calls; building the command
    // must not call back.
    EXPECT_EQ(repaints, 3);
    // Undo of a point that is no longer there changes nothing.
    s.points.pop_back();
    // The undo still reports success. Blindly dropping the last point would take "2" and leave one
    // point, so the size of 2 shows that the command looks for its own point.
    ASSERT_TRUE(history.undo_last_action());
    EXPECT_EQ(s.points.size(), 2u);
}

TEST(PointCommands, DeletionsKeepTheOtherRecordsAndUndoRestoresThePlaces) {
    struct Case {
        const char* what;
        bool in_rect;
        std::vector<int> given;
        const char* name;
    } cases[] = {
        {"picked", false, {3, 0}, "Удалить 2 выбранных точек"},
        {"in a rectangle", true, {1, 2, 3}, "Удалить 3 точек в контуре"},
        {"one already gone", false, {4}, "Удалить 1 выбранных точек"},
    };
    for (const auto& c : cases) {
        Scene s = scene_of(5);
        const PointList before = s.points;
        s.tin_triangles = {{before[0], before[1], before[2]}, {before[1], before[3], before[2]}};
        s.completed_contours = {{before[0], before[1], before[3]}};
        StructuralLine line;
        line.base = {before[0], before[3]};
        s.structural_lines = {line};
        PointList given;
        for (int i : c.given) given.push_back(before[i]);
        PointList expected_after = before;
        // Works out the expected list independently of the command, by comparing handles. For {3,
        // 0}, given out of list order, the points named "2", "3" and "5" remain.
        for (int i : c.given) std::erase(expected_after, before[i]);
        // The given point leaves the list before the command is built, so executing finds nothing
        // to remove. Undo must then return to start with its four points, not to before with five.
        if (std::string(c.what) == "one already gone") {
            s.points.erase(s.points.begin() + 4);  // deleted by an earlier command
        }
        const PointList start = s.points;
        CommandHistory history;
        // Both branches are wrapped in CommandPtr because the conditional operator needs one
        // common type, and the two make_unique calls return different ones.
        CommandPtr cmd = c.in_rect ? CommandPtr(std::make_unique<DeletePointsInRectCommand>(s, given))
                                   : CommandPtr(std::make_unique<DeleteSelectedPointsCommand>(s, given));
        // Read before std::move empties cmd. The name counts the points given, so the third case
        // says 1 although its point is already gone.
        EXPECT_EQ(cmd->name(), c.name) << c.what;
        ASSERT_TRUE(history.execute_command(std::move(cmd)));
        EXPECT_EQ(s.points, expected_after) << c.what;
        // Triangles, boundaries and lines keep their references.
        EXPECT_EQ(s.tin_triangles[0].a, before[0]);
        EXPECT_EQ(s.tin_triangles[1].b, before[3]);
        EXPECT_EQ(s.completed_contours[0], (PointList{before[0], before[1], before[3]}));
        EXPECT_EQ(s.structural_lines[0].base, (PointList{before[0], before[3]}));
        ASSERT_TRUE(history.undo_last_action());
        EXPECT_EQ(s.points, start) << c.what;
        ASSERT_TRUE(history.redo_last_action());
        EXPECT_EQ(s.points, expected_after) << c.what;
        // A second undo after the redo: the command must be able to restore its points more than
        // once.
        ASSERT_TRUE(history.undo_last_action());
        EXPECT_EQ(s.points, start) << c.what;
    }
}

TEST(PointCommands, HeightEditAndItsUndo) {
    auto p = make_point("1", 0, 0, 4.25);
    auto q = make_point("2", 0, 1, 0), r = make_point("3", 1, 0, 0);
    std::vector<TinTriangle> tin = {{p, q, r}};
    CommandHistory history;
    ASSERT_TRUE(history.execute_command(std::make_unique<EditPointHeightCommand>(p, -12.5)));
    EXPECT_EQ(history.undo_stack.back()->name(), "Изменить высоту");
    // The command gets only the point, not the triangle. The triangle holds the same object, so it
    // needs no update of its own.
    EXPECT_EQ(tin[0].a->height, -12.5);  // the triangle sees the change at once
    ASSERT_TRUE(history.undo_last_action());
    EXPECT_EQ(p->height, 4.25);
    ASSERT_TRUE(history.redo_last_action());
    EXPECT_EQ(p->height, -12.5);
}

TEST(PointTools, PointsInAWorldRectangle) {
    Scene s;
    // Each outsider fails in its own way: 10.001 is just past the north bound of 10, east -1 is
    // below 0, and every ordered comparison with NaN is false. A check written as "not below and
    // not above" would let the NaN point in. The expected names also follow the order of this
    // list.
    s.points = {make_point("in", 5, 5, 0),   make_point("corner", 10, 0, 0), make_point("north of it", 10.001, 5, 0),
                make_point("edge", 0, 7, 0), make_point("west", 5, -1, 0),   make_point("nan", NAN, 5, 0)};
    // Corners in any order; bounds included.
    for (auto [n1, e1, n2, e2] :
         {std::tuple{0.0, 0.0, 10.0, 10.0}, std::tuple{10.0, 10.0, 0.0, 0.0}, std::tuple{0.0, 10.0, 10.0, 0.0}})
        EXPECT_EQ(names(points_in_world_rect(s.points, n1, e1, n2, e2)),
                  (std::vector<std::string>{"in", "corner", "edge"}));
    // A rectangle of no size still holds the point lying exactly there.
    EXPECT_EQ(names(points_in_world_rect(s.points, 10, 0, 10, 0)), (std::vector<std::string>{"corner"}));
    EXPECT_TRUE(points_in_world_rect(s.points, 20, 20, 30, 30).empty());
}

}  // namespace
}  // namespace korvel
