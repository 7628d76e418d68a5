// The nine symbol kinds end to end on the sample survey: captured with real
// clicks, undone and redone, deleted through "Delete symbol" (each mode and
// its order), saved, reopened and compared.
#include <cmath>

#include "symbols/symbol_kinds.h"
#include "test_symbols_fixture.h"

namespace {

// The sample survey is a grid: row r (north) and column c (east) hold the
// point named r·20 + c + 1, about 10 m from its neighbours.
std::string at(int row, int col) { return std::to_string(row * 20 + col + 1); }

struct KindCase {
    const char* name;
    korvel::SymbolKind kind;
    void (MainWindow::*menu)();
    bool DrawingWidget::*capture_flag;
    int row, col;  // south-west corner of the symbol's block of the grid
};

// One block of 4 × 3 points per kind, 40 m apart.
const KindCase kKinds[] = {
    {"cliff", korvel::SymbolKind::Cliff, &MainWindow::menu_symbols_cliff, &DrawingWidget::cliff_mode, 0, 0},
    {"rock", korvel::SymbolKind::Rock, &MainWindow::menu_symbols_rock, &DrawingWidget::rock_mode, 0, 8},
    {"slope", korvel::SymbolKind::Slope, &MainWindow::menu_symbols_slope_unfortified, &DrawingWidget::slope_mode, 0,
     16},
    {"fortified slope", korvel::SymbolKind::SlopeFortified, &MainWindow::menu_symbols_slope_fortified,
     &DrawingWidget::slope_fort_mode, 6, 0},
    {"forest", korvel::SymbolKind::Forest, &MainWindow::menu_symbols_forest, &DrawingWidget::forest_contour_mode, 6, 8},
    {"grass", korvel::SymbolKind::Grass, &MainWindow::menu_symbols_grass, &DrawingWidget::grass_contour_mode, 6, 16},
    {"bushes", korvel::SymbolKind::Bushes, &MainWindow::menu_symbols_bushes, &DrawingWidget::bush_contour_mode, 12, 0},
    {"lawn", korvel::SymbolKind::Lawn, &MainWindow::menu_symbols_lawn, &DrawingWidget::lawn_contour_mode, 12, 8},
    {"stones", korvel::SymbolKind::Stones, &MainWindow::menu_symbols_stones, &DrawingWidget::stone_contour_mode, 12,
     16},
};

std::size_t count_of(const korvel::Scene& s, korvel::SymbolKind kind) {
    if (const auto linear = kind.linear()) return korvel::linear_symbols(s, *linear).size();
    return korvel::area_symbols(s, *kind.area()).size();
}

std::size_t cliff_records(const korvel::Scene& s) {
    std::size_t n = 0;
    for (const auto& line : s.structural_lines) n += line.is_cliff_record();
    return n;
}

std::vector<std::string> names_of(const korvel::PointList& points) {
    std::vector<std::string> names;
    for (const auto& p : points) names.push_back(p ? p->name : "<null>");
    return names;
}

struct SymbolsFlow : SymbolsTest {
    void SetUp() override {
        SymbolsTest::SetUp();
        // Room between the blocks: about 5.6 pixels per metre.
        canvas->resize(1600, 1200);
        canvas->fit_to_content();
    }

    // Captures the kind in its block by clicks: linear symbols along the
    // block's south row (upper edge, west to east) and its north row (lower
    // edge); areas around the block, closed on the first point.
    void capture(const KindCase& c) {
        boxes.clear();
        (w.get()->*c.menu)();
        if (c.kind.linear()) {
            click_all_names({at(c.row, c.col), at(c.row, c.col + 1), at(c.row, c.col + 2), at(c.row, c.col + 3)});
            menu("Завершить");
            click_all_names(
                {at(c.row + 2, c.col), at(c.row + 2, c.col + 1), at(c.row + 2, c.col + 2), at(c.row + 2, c.col + 3)});
            menu("Завершить");
        } else {
            click_all_names({at(c.row, c.col), at(c.row, c.col + 3), at(c.row + 2, c.col + 3), at(c.row + 2, c.col),
                             at(c.row, c.col)});
        }
    }
    void click_all_names(const std::vector<std::string>& names) {
        for (const auto& n : names) click(n);
    }
    // Where a click picks the kind's symbol: on the upper edge of a linear
    // symbol, well inside the outline of an area.
    QPoint target(const KindCase& c) const {
        const QPoint a = screen_of(at(c.row, c.col + 1)), b = screen_of(at(c.row, c.col + 2));
        if (c.kind.linear()) return (a + b) / 2;
        return (screen_of(at(c.row + 1, c.col + 1)) + screen_of(at(c.row + 1, c.col + 2))) / 2;
    }
};

}  // namespace

TEST_F(SymbolsFlow, EveryKindIsCapturedUndoneAndRedone) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        capture(c);
        ASSERT_EQ(count_of(w->scene, c.kind), 1u);
        EXPECT_FALSE((*canvas).*c.capture_flag);  // the capture has ended
        EXPECT_TRUE(w->project.project_dirty);
        ASSERT_FALSE(w->history.undo_stack.empty());
        const std::string undo_name = w->history.undo_stack.back()->name();
        if (const auto linear = c.kind.linear()) {
            const korvel::LinearSymbol& s = korvel::linear_symbols(w->scene, *linear).back();
            EXPECT_EQ(names_of(s.upper), std::vector<std::string>({at(c.row, c.col), at(c.row, c.col + 1),
                                                                   at(c.row, c.col + 2), at(c.row, c.col + 3)}));
            EXPECT_EQ(s.lower.size(), 4u);
            EXPECT_EQ(s.upper[0], point(at(c.row, c.col)));  // the survey point itself
            // About 30 m of upper edge at 1:1000: a hachure every 2 m.
            EXPECT_GE(s.strokes.size(), 15u);
            EXPECT_LE(s.strokes.size(), 17u);
            EXPECT_EQ(s.circles.empty(), c.kind != korvel::SymbolKind::SlopeFortified);
        } else {
            const korvel::AreaSymbol& a = korvel::area_symbols(w->scene, *c.kind.area()).back();
            EXPECT_EQ(names_of(a.contour), std::vector<std::string>({at(c.row, c.col), at(c.row, c.col + 3),
                                                                     at(c.row + 2, c.col + 3), at(c.row + 2, c.col)}));
            // The closed ring registers the kind's plain Russian name for repeat.
            ASSERT_TRUE(w->last_command_name);
            EXPECT_EQ(w->last_command_name->toStdString(), undo_name);
        }
        const std::size_t records = cliff_records(w->scene);
        EXPECT_EQ(records, 1u);  // the cliff's, captured first, and no other kind's
        w->undo_last_action();
        EXPECT_EQ(count_of(w->scene, c.kind), 0u);
        if (c.kind == korvel::SymbolKind::Cliff) EXPECT_EQ(cliff_records(w->scene), 0u);
        w->redo_last_action();
        EXPECT_EQ(count_of(w->scene, c.kind), 1u);
        EXPECT_EQ(cliff_records(w->scene), records);
    }
    EXPECT_EQ(w->history.undo_stack.size(), 9u);
}

TEST_F(SymbolsFlow, DeleteSymbolArmsTheModeOfTheKindsPresentAndDeletesEachKind) {
    for (const KindCase& c : kKinds) capture(c);
    struct Step {
        const char* kind;
        bool DrawingWidget::*armed;
    };
    // Deleted in this order, each through the mode the remaining kinds arm.
    const Step steps[] = {
        {"lawn", &DrawingWidget::lawn_delete_mode},     {"fortified slope", &DrawingWidget::slope_delete_mode},
        {"slope", &DrawingWidget::slope_delete_mode},   {"cliff", &DrawingWidget::cliff_delete_mode},
        {"rock", &DrawingWidget::rock_delete_mode},     {"stones", &DrawingWidget::stone_delete_mode},
        {"bushes", &DrawingWidget::bush_delete_mode},   {"grass", &DrawingWidget::grass_delete_mode},
        {"forest", &DrawingWidget::forest_delete_mode},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.kind);
        const KindCase& c = *std::find_if(std::begin(kKinds), std::end(kKinds),
                                          [&](const KindCase& k) { return std::string(k.name) == step.kind; });
        boxes.clear();
        w->menu_symbols_delete_symbol();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Удалить условный знак");
        EXPECT_TRUE((*canvas).*step.armed);
        EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
        ASSERT_TRUE(w->last_command_name);
        EXPECT_EQ(*w->last_command_name, "Удалить условный знак");

        // A click far from every symbol keeps the mode armed.
        click_at(screen_of(at(18, 12)));
        EXPECT_TRUE((*canvas).*step.armed);
        EXPECT_EQ(count_of(w->scene, c.kind), 1u);

        const auto before = w->scene.structural_lines.size();
        click_at(target(c));
        EXPECT_EQ(count_of(w->scene, c.kind), 0u);
        EXPECT_FALSE((*canvas).*step.armed);
        EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
        if (c.kind == korvel::SymbolKind::Cliff) EXPECT_EQ(w->scene.structural_lines.size(), before - 1);

        // Undo brings the very record back; redo removes it again; the
        // next step deletes for good.
        w->undo_last_action();
        EXPECT_EQ(count_of(w->scene, c.kind), 1u);
        EXPECT_EQ(w->scene.structural_lines.size(), before);
        w->redo_last_action();
        EXPECT_EQ(count_of(w->scene, c.kind), 0u);
    }
    boxes.clear();
    w->menu_symbols_delete_symbol();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Нет участков для удаления.");
}

TEST_F(SymbolsFlow, RightClickLeavesTheDeletionModeAndUndoKeepsTheIndex) {
    capture(kKinds[4]);  // forest
    capture(kKinds[4]);
    capture(kKinds[5]);  // grass
    ASSERT_EQ(w->scene.forest_areas.size(), 2u);
    w->menu_symbols_delete_symbol();
    EXPECT_TRUE(canvas->grass_delete_mode);
    click_at(target(kKinds[4]), Qt::RightButton);
    EXPECT_FALSE(canvas->grass_delete_mode);
    EXPECT_EQ(w->scene.forest_areas.size(), 2u);

    // The two forests share their outline: the click picks the first; undo
    // puts it back in front of the other one.
    const korvel::AreaSymbol first = w->scene.forest_areas[0];
    w->scene.forest_areas[1].contour = {point(at(6, 8)), point(at(6, 9)), point(at(7, 9))};
    w->menu_symbols_delete_symbol();
    click_at(target(kKinds[4]));
    ASSERT_EQ(w->scene.forest_areas.size(), 1u);
    w->undo_last_action();
    ASSERT_EQ(w->scene.forest_areas.size(), 2u);
    EXPECT_EQ(w->scene.forest_areas[0].contour, first.contour);
}

TEST_F(SymbolsFlow, ALawnOverACliffGoesFirstAndASlopeOverACliffToo) {
    // A cliff on rows 0 to 2 and a lawn on rows 2 to 4 sharing the cliff's
    // lower edge: a click on that edge reaches both.
    const KindCase cliff = kKinds[0];
    capture(cliff);
    w->menu_symbols_lawn();
    click_all_names({at(2, 0), at(2, 3), at(4, 3), at(4, 0), at(2, 0)});
    ASSERT_EQ(w->scene.lawn_areas.size(), 1u);
    const QPoint shared = (screen_of(at(2, 1)) + screen_of(at(2, 2))) / 2;
    ASSERT_TRUE(canvas->_pick_cliff_symbol_at(shared));
    ASSERT_TRUE(canvas->_pick_lawn_area_at(shared));
    w->menu_symbols_delete_symbol();
    EXPECT_TRUE(canvas->lawn_delete_mode);
    click_at(shared);
    EXPECT_TRUE(w->scene.lawn_areas.empty());
    EXPECT_EQ(w->scene.cliff_symbols.size(), 1u);

    // No lawn now: a slope whose upper edge is the cliff's lower edge.
    w->menu_symbols_slope_unfortified();
    click_all_names({at(2, 0), at(2, 1), at(2, 2), at(2, 3)});
    menu("Завершить");
    click_all_names({at(4, 0), at(4, 1), at(4, 2), at(4, 3)});
    menu("Завершить");
    ASSERT_EQ(w->scene.slope_symbols.size(), 1u);
    ASSERT_TRUE(canvas->_pick_cliff_symbol_at(shared));
    w->menu_symbols_delete_symbol();
    EXPECT_TRUE(canvas->slope_delete_mode);
    click_at(shared);
    EXPECT_TRUE(w->scene.slope_symbols.empty());
    EXPECT_EQ(w->scene.cliff_symbols.size(), 1u);
}

TEST_F(SymbolsFlow, SavedSymbolsComeBackWithTheirRecords) {
    for (const KindCase& c : kKinds) capture(c);
    const korvel::Scene saved = w->scene;
    ASSERT_TRUE(w->save_project());
    w->project.project_dirty = false;
    w->close_project();
    ASSERT_EQ(count_of(w->scene, korvel::SymbolKind::Cliff), 0u);
    chosen.push_back(path("symbols.json"));
    w->open_project();
    const korvel::Scene& back = w->scene;
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(count_of(back, c.kind), 1u);
        auto same_points = [](const korvel::PointList& a, const korvel::PointList& b) {
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i]->name, b[i]->name);
                EXPECT_EQ(a[i]->north, b[i]->north);
                EXPECT_EQ(a[i]->east, b[i]->east);
                EXPECT_EQ(a[i]->height, b[i]->height);
            }
        };
        if (const auto linear = c.kind.linear()) {
            const korvel::LinearSymbol& a = korvel::linear_symbols(saved, *linear)[0];
            const korvel::LinearSymbol& b = korvel::linear_symbols(back, *linear)[0];
            same_points(a.upper, b.upper);
            same_points(a.lower, b.lower);
            ASSERT_EQ(a.strokes.size(), b.strokes.size());
            for (std::size_t i = 0; i < a.strokes.size(); ++i) {
                EXPECT_EQ(a.strokes[i].e1, b.strokes[i].e1);
                EXPECT_EQ(a.strokes[i].n1, b.strokes[i].n1);
                EXPECT_EQ(a.strokes[i].e2, b.strokes[i].e2);
                EXPECT_EQ(a.strokes[i].n2, b.strokes[i].n2);
            }
            ASSERT_EQ(a.circles.size(), b.circles.size());
            for (std::size_t i = 0; i < a.circles.size(); ++i) {
                EXPECT_EQ(a.circles[i].e, b.circles[i].e);
                EXPECT_EQ(a.circles[i].n, b.circles[i].n);
                EXPECT_EQ(a.circles[i].r, b.circles[i].r);
            }
        } else {
            same_points(korvel::area_symbols(saved, *c.kind.area())[0].contour,
                        korvel::area_symbols(back, *c.kind.area())[0].contour);
        }
    }
    // The cliff's edge record is stored as an empty structural line.
    EXPECT_EQ(back.structural_lines.size(), saved.structural_lines.size());

    // The reopened symbols are picked and deleted like the captured ones.
    w->menu_symbols_delete_symbol();
    click_at(target(kKinds[7]));  // lawn
    EXPECT_TRUE(w->scene.lawn_areas.empty());
}

TEST_F(SymbolsFlow, TheGeneralMenuRepeatsTheLastSymbolCommand) {
    // A right click without a mode: the repeat runs after the menu has closed.
    auto repeat = [&](const char* entry) {
        menu(entry);
        QApplication::processEvents();
    };
    capture(kKinds[0]);  // cliff: the menu command stays the one to repeat
    repeat("Повторить: Обрыв");
    EXPECT_TRUE(canvas->cliff_mode);
    canvas->stop_cliff_mode();
    capture(kKinds[7]);  // lawn: the closed ring registers "Газон"
    repeat("Повторить: Газон");
    EXPECT_TRUE(canvas->lawn_contour_mode);
    canvas->stop_lawn_contour_mode();
    w->menu_symbols_delete_symbol();
    click_at(QPoint(5, 5), Qt::RightButton);  // leaves the mode
    EXPECT_FALSE(canvas->lawn_delete_mode);
    repeat("Повторить: Удалить условный знак");
    EXPECT_TRUE(canvas->lawn_delete_mode);
}
