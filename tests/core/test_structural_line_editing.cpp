// Finishing, creating, deleting and picking structural lines; the deletion
// of a line whose generated names another line shares.
#include <gtest/gtest.h>

#include "model/command.h"
#include "surface/structural_line_editing.h"

namespace korvel {
namespace {

struct Plan {
    Scene scene;
    ProjectState project;
    CommandHistory history;
    PointRef a = make_point("A", 0, 0, 10), b = make_point("B", 0, 5, 15), c = make_point("C", 20, 0, 0),
             d = make_point("D", 20, 5, 5);
    Plan() {
        scene.points = {a, b, c, d};
        history.mark_dirty = [this] { project.project_dirty = true; };
    }
    // Finishes and creates a line through the points; the created record.
    const StructuralLine& line(const PointList& clicked) {
        auto finished = finish_structural_line(scene, project, clicked);
        EXPECT_TRUE(finished.error.empty());
        EXPECT_TRUE(finished.command);
        EXPECT_TRUE(history.execute_command(std::move(finished.command)));
        return scene.structural_lines.back();
    }
    bool remove(std::size_t at) {
        return history.execute_command(std::make_unique<DeleteStructuralLineCommand>(scene, project, at));
    }
};

std::vector<std::string> names(const PointList& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p ? p->name : "-");
    return out;
}

TEST(StructuralLineEditing, FinishNeedsTwoPointsAndNumbersAfterTheRecords) {
    Plan plan;
    EXPECT_FALSE(finish_structural_line(plan.scene, plan.project, {}).command);
    EXPECT_FALSE(finish_structural_line(plan.scene, plan.project, {plan.a}).command);
    EXPECT_TRUE(plan.scene.structural_lines.empty());

    // A cliff record counts for n; a scale that is not a number spaces 2 m.
    StructuralLine cliff;
    cliff.type = "cliff";
    plan.scene.structural_lines.push_back(cliff);
    plan.project.survey_scale = "abc";
    auto finished = finish_structural_line(plan.scene, plan.project, {plan.a, plan.b});
    ASSERT_TRUE(finished.command);
    const StructuralLine& line = finished.command->line();
    EXPECT_EQ(line.base, (PointList{plan.a, plan.b}));
    EXPECT_EQ(names(line.generated), (std::vector<std::string>{"SL_2_0_1", "SL_2_0_2"}));
    EXPECT_DOUBLE_EQ(line.generated[1]->east, 4.0);
    EXPECT_DOUBLE_EQ(line.generated[1]->height, 14.0);

    // A line too long for its spacing is refused with a reason.
    auto far = make_point("far", 0, 1e12, 0);
    plan.project.survey_scale = "50";
    auto refused = finish_structural_line(plan.scene, plan.project, {plan.a, far});
    EXPECT_FALSE(refused.command);
    EXPECT_FALSE(refused.error.empty());
}

TEST(StructuralLineEditing, CreateUndoRedo) {
    Plan plan;
    plan.project.survey_scale = "500";  // 1 m
    const StructuralLine& created = plan.line({plan.a, plan.b});
    EXPECT_EQ(plan.history.undo_stack.back()->name(), "Создать структурную линию");
    const PointList generated = created.generated;
    ASSERT_EQ(generated.size(), 4u);
    ASSERT_EQ(plan.scene.points.size(), 8u);
    EXPECT_EQ(PointList(plan.scene.points.begin() + 4, plan.scene.points.end()), generated);
    EXPECT_TRUE(plan.project.project_dirty);

    ASSERT_TRUE(plan.history.undo_last_action());
    EXPECT_TRUE(plan.scene.structural_lines.empty());
    EXPECT_EQ(plan.scene.points, (PointList{plan.a, plan.b, plan.c, plan.d}));
    ASSERT_TRUE(plan.history.redo_last_action());
    ASSERT_EQ(plan.scene.structural_lines.size(), 1u);
    EXPECT_EQ(plan.scene.structural_lines[0].generated, generated);  // the very same points
    EXPECT_EQ(PointList(plan.scene.points.begin() + 4, plan.scene.points.end()), generated);
}

TEST(StructuralLineEditing, DeletionUndoPutsEveryPointBackWhereItWas) {
    Plan plan;
    const PointList first = plan.line({plan.a, plan.b}).generated;  // SL_1_0_1, SL_1_0_2
    auto later = make_point("later", 50, 50, 0);
    plan.scene.points.push_back(later);  // created after the line
    const PointList before = plan.scene.points;
    ASSERT_TRUE(plan.remove(0));
    EXPECT_TRUE(plan.scene.structural_lines.empty());
    EXPECT_EQ(plan.scene.points, (PointList{plan.a, plan.b, plan.c, plan.d, later}));
    ASSERT_TRUE(plan.history.undo_last_action());
    ASSERT_EQ(plan.scene.structural_lines.size(), 1u);
    EXPECT_EQ(plan.scene.structural_lines[0].generated, first);
    EXPECT_EQ(plan.scene.points, before);  // in the middle again, not at the end
    ASSERT_TRUE(plan.history.redo_last_action());
    EXPECT_TRUE(plan.scene.structural_lines.empty());
    EXPECT_EQ(plan.scene.points.size(), 5u);
}

TEST(StructuralLineEditing, TwoLinesWithEqualGeneratedNames) {
    Plan plan;
    plan.line({plan.a, plan.b});                                     // line 1: SL_1_...
    const PointList second = plan.line({plan.c, plan.d}).generated;  // line 2: SL_2_...
    ASSERT_TRUE(plan.remove(0));                                     // only line 2 is left
    // The next line is numbered after the one record left: its names repeat line 2's.
    const PointList third = plan.line({plan.a, plan.c}).generated;
    ASSERT_EQ(names(third).front(), "SL_2_0_1");
    ASSERT_EQ(names(second), (std::vector<std::string>{"SL_2_0_1", "SL_2_0_2"}));
    const PointList before = plan.scene.points;

    // Deleting the new line leaves line 2 and its points alone.
    ASSERT_TRUE(plan.remove(1));
    ASSERT_EQ(plan.scene.structural_lines.size(), 1u);
    EXPECT_EQ(plan.scene.structural_lines[0].generated, second);
    for (const PointRef& p : second)
        EXPECT_NE(std::find(plan.scene.points.begin(), plan.scene.points.end(), p), plan.scene.points.end());
    for (const PointRef& p : third)
        EXPECT_EQ(std::find(plan.scene.points.begin(), plan.scene.points.end(), p), plan.scene.points.end());
    ASSERT_TRUE(plan.history.undo_last_action());
    EXPECT_EQ(plan.scene.points, before);
    EXPECT_EQ(plan.scene.structural_lines.size(), 2u);

    // Deleting line 2 leaves the new line's points alone as well.
    ASSERT_TRUE(plan.remove(0));
    EXPECT_EQ(plan.scene.structural_lines[0].generated, third);
    for (const PointRef& p : third)
        EXPECT_NE(std::find(plan.scene.points.begin(), plan.scene.points.end(), p), plan.scene.points.end());
    ASSERT_TRUE(plan.history.undo_last_action());
    EXPECT_EQ(plan.scene.points, before);
}

TEST(StructuralLineEditing, CopiesOfGeneratedPointsGoWithTheLineButSharedPointsStay) {
    // As a file with duplicated names reads back: line 2 holds line 1's
    // points (matched by name) while its own copies stand unheld in the list.
    Plan plan;
    const PointList first = plan.line({plan.a, plan.b}).generated;
    StructuralLine second;
    second.base = {plan.c, plan.d};
    second.generated = first;
    plan.scene.structural_lines.push_back(second);
    auto copy1 = make_point("SL_1_0_1", 20, 2, 0), copy2 = make_point("SL_1_0_2", 20, 4, 0);
    auto named_base = make_point("SL_1_0_1", 30, 0, 0);  // a surveyed point of that name, a base point
    plan.scene.points.insert(plan.scene.points.begin() + 1, copy1);
    plan.scene.points.push_back(copy2);
    plan.scene.points.push_back(named_base);
    plan.scene.structural_lines[1].base.push_back(named_base);
    const PointList before = plan.scene.points;

    ASSERT_TRUE(plan.remove(1));
    const PointList& after = plan.scene.points;
    for (const PointRef& p : first) EXPECT_NE(std::find(after.begin(), after.end(), p), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), copy1), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), copy2), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), named_base), after.end());
    ASSERT_TRUE(plan.history.undo_last_action());
    EXPECT_EQ(plan.scene.points, before);
}

TEST(StructuralLineEditing, UndoBringsBackOnlyWhatTheDeletionRemoved) {
    Plan plan;
    const PointList generated = plan.line({plan.a, plan.b}).generated;
    // One generated point is deleted on its own first.
    std::erase(plan.scene.points, generated[0]);
    const PointList before = plan.scene.points;
    ASSERT_TRUE(plan.remove(0));
    ASSERT_TRUE(plan.history.undo_last_action());
    EXPECT_EQ(plan.scene.points, before);  // the point deleted earlier stays deleted

    // A position outside the list deletes nothing.
    ASSERT_TRUE(plan.remove(7));
    EXPECT_EQ(plan.scene.structural_lines.size(), 1u);
    ASSERT_TRUE(plan.history.undo_last_action());
    EXPECT_EQ(plan.scene.structural_lines.size(), 1u);
    EXPECT_EQ(plan.scene.points, before);
}

TEST(StructuralLineEditing, PickingMeasuresScreenDistanceToTheBase) {
    // Pixels are metres here: x = east, y = north.
    ScreenProjector identity = [](const Point& p) {
        return std::optional<std::pair<double, double>>{{p.east, p.north}};
    };
    auto p = [](double n, double e) { return make_point("", n, e, 0); };
    std::vector<StructuralLine> lines(4);
    lines[0].type = "cliff";  // no base: never picked
    lines[1].base = {p(0, 0), p(0, 100)};
    lines[2].base = {p(20, 0), p(20, 50), p(40, 50)};
    lines[3].base = {p(0, 0), p(0, 100)};  // the same as line 1
    lines[0].upper = {p(5, 0), p(5, 100)};
    struct Case {
        double x, y;
        std::optional<std::size_t> found;
    } cases[] = {
        {50, 10, 1},                // 10 pixels: within reach
        {50, 10.5, 2},              // nearer to line 2 (9.5 pixels)
        {50, -10.5, std::nullopt},  // too far
        {60, 30, 2},                // the second segment of line 2
        {-8, 0, 1},                 // beyond the end: clamped to it
        {50, 0, 1},                 // on lines 1 and 3: the earlier wins
        {50, 5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_nearest_structural_line_index(lines, true, identity, c.x, c.y), c.found) << c.x << "," << c.y;
    EXPECT_FALSE(find_nearest_structural_line_index(lines, false, identity, 50, 0));
    EXPECT_FALSE(find_nearest_structural_line_index({}, true, identity, 50, 0));
    std::vector<StructuralLine> single(1);
    single[0].base = {p(0, 0)};
    EXPECT_FALSE(find_nearest_structural_line_index(single, true, identity, 0, 0));
}

}  // namespace
}  // namespace korvel
