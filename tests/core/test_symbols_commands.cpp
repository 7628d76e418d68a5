// Creating and deleting map symbols: execute, undo and redo compared as
// whole scene states.
#include <gtest/gtest.h>

#include "symbols/symbol_commands.h"
#include "symbols/symbol_deletion.h"

namespace korvel {
namespace {

// Everything the symbol commands may touch, with points by identity.
struct State {
    // One inner list per linear kind, holding the two edges and the numbers of strokes and
    // circles. The strokes and circles themselves are not compared.
    std::vector<std::vector<std::tuple<PointList, PointList, std::size_t, std::size_t>>> linear;
    std::vector<std::vector<PointList>> areas;
    // Type, base, upper and lower of each structural line, in scene order, so a record put back at
    // another place counts as a difference.
    std::vector<std::tuple<std::string, PointList, PointList, PointList>> lines;
    bool operator==(const State&) const = default;
};

State state_of(const Scene& s) {
    State st;
    for (LinearKind k : {LinearKind::Cliff, LinearKind::Rock, LinearKind::Slope, LinearKind::SlopeFortified}) {
        // An entry is added even for a kind without symbols, so the position in the list tells the
        // kind and two snapshots line up.
        st.linear.emplace_back();
        for (const LinearSymbol& l : linear_symbols(s, k))
            st.linear.back().emplace_back(l.upper, l.lower, l.strokes.size(), l.circles.size());
    }
    for (AreaKind k : kAreaKinds) {
        st.areas.emplace_back();
        for (const AreaSymbol& a : area_symbols(s, k)) st.areas.back().push_back(a.contour);
    }
    for (const StructuralLine& l : s.structural_lines) st.lines.emplace_back(l.type, l.base, l.upper, l.lower);
    return st;
}

// A row of points 10 apart along one northing. Each call makes new points, so two calls with the
// same arguments give lists that differ by identity. Tests that need the same edge twice keep the
// result.
PointList edge(double n, int count = 3) {
    PointList out;
    for (int i = 0; i < count; ++i) out.push_back(make_point("p" + std::to_string(i), n, 10.0 * i, 0));
    return out;
}

// The upper edge lies 5 north of the lower one. Different n give separate symbols of one kind that
// can be told apart.
LinearSymbol symbol(LinearKind kind, double n) {
    auto s = make_linear_symbol(kind, edge(n + 5), edge(n), 1.0);
    EXPECT_TRUE(s);
    return *s;
}

// The history is declared after the scene and the project, so it is destroyed before them, along
// with the commands that were built on them.
struct Fixture : ::testing::Test {
    Scene scene;
    ProjectState project;
    int repaints = 0;
    CommandHistory history;
    std::function<void()> repaint = [this] { ++repaints; };

    // The scene starts with one ordinary structural line. The record of a first cliff therefore
    // lands at index 1, and the line counts in the tests include this one.
    void SetUp() override {
        StructuralLine ordinary;
        ordinary.base = edge(-50, 2);
        scene.structural_lines.push_back(ordinary);
    }
    // Runs the command through the history and checks undo and redo
    // against the states before and after.
    void run_and_check(CommandPtr cmd) {
        const State before = state_of(scene);
        // The flag is cleared before execute and again before undo, so each has to set it by
        // itself. The helper ends on a redo, which leaves the command applied for the caller's
        // next checks.
        project.project_dirty = false;
        ASSERT_TRUE(history.execute_command(std::move(cmd)));
        EXPECT_TRUE(project.project_dirty);
        const State after = state_of(scene);
        project.project_dirty = false;
        ASSERT_TRUE(history.undo_last_action());
        EXPECT_TRUE(project.project_dirty);
        EXPECT_EQ(state_of(scene), before);
        ASSERT_TRUE(history.redo_last_action());
        EXPECT_EQ(state_of(scene), after);
    }
};

using LinearSymbolCommands = Fixture;
using AreaSymbolCommands = Fixture;

TEST_F(LinearSymbolCommands, CreateAndDeleteEveryKind) {
    for (LinearKind kind : {LinearKind::Cliff, LinearKind::Rock, LinearKind::Slope, LinearKind::SlopeFortified}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Three symbols, so that the one deleted at index 1 has a neighbour on both sides and a
        // wrong place after undo would show.
        for (double n : {0.0, 20.0, 40.0})
            run_and_check(std::make_unique<LinearSymbolCreateCommand>(kind, scene, project, symbol(kind, n), repaint));
        ASSERT_EQ(linear_symbols(scene, kind).size(), 3u);
        // Copied before the deletion. Comparing it later by point identity proves that undo brings
        // back the same points and not equal ones.
        const PointList middle_upper = linear_symbols(scene, kind)[1].upper;
        run_and_check(std::make_unique<LinearSymbolDeleteCommand>(kind, scene, project, 1, repaint));
        ASSERT_EQ(linear_symbols(scene, kind).size(), 2u);
        // Undo puts the very same symbol back at its index.
        history.undo_last_action();
        EXPECT_EQ(linear_symbols(scene, kind)[1].upper, middle_upper);
        history.redo_last_action();
    }
    EXPECT_GT(repaints, 0);
}

TEST_F(LinearSymbolCommands, CliffKeepsItsEdgeRecord) {
    auto cmd = std::make_unique<CliffCreateCommand>(scene, project, symbol(LinearKind::Cliff, 0), repaint);
    // Copied while cmd still owns the command: after the move below, cmd is null.
    const LinearSymbol sym = cmd->symbol();
    history.execute_command(std::move(cmd));
    ASSERT_EQ(scene.structural_lines.size(), 2u);
    // A reference into the vector, read before the commands further down run, since a line added
    // to the list could invalidate it.
    const StructuralLine& rec = scene.structural_lines[1];
    EXPECT_EQ(rec.type, "cliff");
    EXPECT_EQ(rec.upper, sym.upper);
    EXPECT_EQ(rec.lower, sym.lower);
    EXPECT_TRUE(rec.base.empty() && rec.generated.empty());
    // Rocks and slopes add no record.
    history.execute_command(std::make_unique<RockCreateCommand>(scene, project, symbol(LinearKind::Rock, 9)));
    history.execute_command(std::make_unique<SlopeCreateCommand>(scene, project, symbol(LinearKind::Slope, 9)));
    EXPECT_EQ(scene.structural_lines.size(), 2u);
}

// Deleting the second of three cliffs removes its own edge record, and undo
// puts both back where they were (an ordinary line stays in between).
TEST_F(LinearSymbolCommands, DeletingACliffTakesItsOwnRecordAndUndoRestoresTheOrder) {
    for (double n : {0.0, 20.0, 40.0})
        history.execute_command(std::make_unique<CliffCreateCommand>(scene, project, symbol(LinearKind::Cliff, n)));
    StructuralLine ordinary;
    ordinary.base = edge(-60, 2);
    // Put in directly, without a command. The list is now ordinary, cliff 0, ordinary, cliff 20,
    // cliff 40, so the second cliff's record sits at index 3 and cannot be found by counting from
    // the symbol's index.
    scene.structural_lines.insert(scene.structural_lines.begin() + 2, ordinary);
    const LinearSymbol second = scene.cliff_symbols[1];
    const State before = state_of(scene);
    history.execute_command(std::make_unique<CliffDeleteCommand>(scene, project, 1));
    ASSERT_EQ(scene.structural_lines.size(), 4u);
    // Compares the edges by point identity, so this looks for the record of that very cliff. Four
    // lines remain of five.
    for (const StructuralLine& r : scene.structural_lines) EXPECT_FALSE(r.upper == second.upper);
    history.undo_last_action();
    EXPECT_EQ(state_of(scene), before);
}

TEST_F(LinearSymbolCommands, CliffReadFromAFileHasNoRecordToTake) {
    // After a project is read, the edge records are empty structural lines.
    scene.cliff_symbols.push_back(symbol(LinearKind::Cliff, 0));
    // This record has no edges that could match the cliff, so the deletion takes the symbol alone.
    // Both lines stay: the fixture's ordinary one and this empty one.
    scene.structural_lines.push_back(StructuralLine{});
    run_and_check(std::make_unique<CliffDeleteCommand>(scene, project, 0));
    EXPECT_TRUE(scene.cliff_symbols.empty());
    EXPECT_EQ(scene.structural_lines.size(), 2u);
}

TEST_F(LinearSymbolCommands, IndexOutsideTheListChangesNothing) {
    history.execute_command(std::make_unique<CliffCreateCommand>(scene, project, symbol(LinearKind::Cliff, 0)));
    for (LinearKind kind : {LinearKind::Cliff, LinearKind::Rock, LinearKind::Slope, LinearKind::SlopeFortified}) {
        const State before = state_of(scene);
        // The command reports success and enters the history although it changes nothing. If it
        // were not recorded, the undo below would take back the creation of the cliff, and the
        // state would differ.
        EXPECT_TRUE(
            history.execute_command(std::make_unique<LinearSymbolDeleteCommand>(kind, scene, project, 7, repaint)));
        EXPECT_EQ(state_of(scene), before);
        history.undo_last_action();
        EXPECT_EQ(state_of(scene), before);
    }
}

TEST_F(LinearSymbolCommands, FortifiedDeleteReportsOnStandardOutput) {
    // Two symbols, so that deleting index 0 leaves the one that the message reports as remaining.
    scene.slope_fortified_symbols = {symbol(LinearKind::SlopeFortified, 0), symbol(LinearKind::SlopeFortified, 9)};
    ::testing::internal::CaptureStdout();
    SlopeFortifiedDeleteCommand(scene, project, 0).execute();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "DEBUG: SlopeFortifiedDeleteCommand removed index=0; remaining=1\n");
}

TEST_F(LinearSymbolCommands, Names) {
    const struct {
        LinearKind kind;
        const char *create, *del;
    } cases[] = {
        {LinearKind::Cliff, "Создать обрыв", "Удалить обрыв"},
        {LinearKind::Rock, "Создать скалу", "Удалить скалу"},
        {LinearKind::Slope, "Создать откос", "Удалить откос"},
        {LinearKind::SlopeFortified, "Создать откос укреплённый", "Удалить откос укреплённый"},
    };
    for (const auto& c : cases) {
        // The name depends on the kind alone, so an empty symbol is enough, and these commands are
        // not executed.
        LinearSymbolCreateCommand cr(c.kind, scene, project, {});
        LinearSymbolDeleteCommand de(c.kind, scene, project, 0);
        EXPECT_EQ(cr.name(), c.create);
        EXPECT_EQ(de.name(), c.del);
    }
    // The names stand in the order of kAreaKinds and are read by the same index, so a new area
    // kind needs its name added here at the matching place.
    const char* add[] = {"Лес", "Трава", "Кусты", "Газон", "Камни"};
    for (std::size_t i = 0; i < kAreaKinds.size(); ++i) {
        EXPECT_EQ(AreaSymbolAddCommand(kAreaKinds[i], scene, project, {}).name(), add[i]);
        // Unlike the linear kinds, the area kinds share one name for deletion.
        EXPECT_EQ(AreaSymbolDeleteCommand(kAreaKinds[i], scene, project, 0).name(), "Удалить условный знак");
    }
}

TEST_F(AreaSymbolCommands, AddAndDeleteEveryKind) {
    for (AreaKind kind : kAreaKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        for (double n : {0.0, 30.0, 60.0})
            run_and_check(std::make_unique<AreaSymbolAddCommand>(kind, scene, project, AreaSymbol{edge(n)}, repaint));
        const PointList middle = area_symbols(scene, kind)[1].contour;
        run_and_check(std::make_unique<AreaSymbolDeleteCommand>(kind, scene, project, 1, repaint));
        // The undo is for looking at the restored area, and the redo after it deletes the area
        // again, so the history and the scene stay in step for the next kind.
        history.undo_last_action();
        EXPECT_EQ(area_symbols(scene, kind)[1].contour, middle);
        history.redo_last_action();
        // An index outside the list changes nothing.
        const State before = state_of(scene);
        // Run outside the history, so that undo is called directly on a command whose execute
        // found nothing to remove. It must not insert an area.
        AreaSymbolDeleteCommand far(kind, scene, project, 9);
        far.execute();
        far.undo();
        EXPECT_EQ(state_of(scene), before);
    }
}

// Undoing an add removes that area even when another area of the same kind
// was added after it; the search runs from the end of the list.
TEST_F(AreaSymbolCommands, UndoOfAnAddFindsItsOwnArea) {
    // Kept in a variable because first and again must hold the same points. Two calls of edge(0)
    // would not match by identity.
    const PointList ring = edge(0);
    AreaSymbolAddCommand first(AreaKind::Grass, scene, project, AreaSymbol{ring});
    AreaSymbolAddCommand later(AreaKind::Grass, scene, project, AreaSymbol{edge(30)});
    first.execute();
    later.execute();
    AreaSymbolAddCommand again(AreaKind::Grass, scene, project, AreaSymbol{ring});
    again.execute();  // the same ring twice: the last one goes first
    // The list is ring, edge(30), ring. The search from the end meets the copy at index 2 first,
    // so what is left is ring, edge(30), which the checks below expect.
    first.undo();
    ASSERT_EQ(scene.grass_areas.size(), 2u);
    EXPECT_EQ(scene.grass_areas[0].contour, ring);
    EXPECT_NE(scene.grass_areas[1].contour, ring);
}

TEST_F(AreaSymbolCommands, DeleteCommandForAPickedKind) {
    // The symbols are added directly, so the cliff has no edge record and its deletion below
    // leaves the structural lines alone.
    scene.forest_areas.push_back({edge(0)});
    scene.lawn_areas.push_back({edge(0)});
    scene.cliff_symbols.push_back(symbol(LinearKind::Cliff, 0));
    EXPECT_TRUE(make_symbol_delete_command(SymbolKind::Lawn, scene, project, 0));
    // For the lawn and stones kinds an index past the end gives no command at all: the lawn list
    // has one entry and the stones list is empty. A caller has to check the result before running
    // it.
    EXPECT_FALSE(make_symbol_delete_command(SymbolKind::Lawn, scene, project, 1));
    EXPECT_FALSE(make_symbol_delete_command(SymbolKind::Stones, scene, project, 0));
    // Forest and the linear kinds always give a command; it changes nothing.
    EXPECT_TRUE(make_symbol_delete_command(SymbolKind::Forest, scene, project, 5));
    EXPECT_TRUE(make_symbol_delete_command(SymbolKind::Rock, scene, project, 5));
    auto cmd = make_symbol_delete_command(SymbolKind::Cliff, scene, project, 0);
    run_and_check(std::move(cmd));
    EXPECT_TRUE(scene.cliff_symbols.empty());
}

}  // namespace
}  // namespace korvel
