// Picking map symbols in widget pixels, and the deletion mode's choices.
#include <gtest/gtest.h>

#include "symbols/symbol_deletion.h"
#include "symbols/symbol_picking.h"

namespace korvel {
namespace {

// World 0…100 m both ways on 1100 × 1100 pixels: 10 pixels per metre,
// x = 50 + 10·east, y = 1050 − 10·north.
constexpr double kW = 1100, kH = 1100;
const Extent kExtent{0, 100, 0, 100};

PickView view_with_points() { return {ViewTransform(kExtent, kW, kH, {}), kW, kH, {}}; }
PickView view_without_points() { return {std::nullopt, kW, kH, {}}; }
double sx(double e) { return 50 + 10 * e; }
double sy(double n) { return 1050 - 10 * n; }

PointList line(std::initializer_list<std::pair<double, double>> en) {
    PointList out;
    for (auto [e, n] : en) out.push_back(make_point("p", n, e, 0));
    return out;
}

// Edges from east 20 to 80 at north 60 (upper) and 40 (lower), no strokes.
LinearSymbol band(double upper_n = 60, double lower_n = 40) {
    return {line({{20, upper_n}, {80, upper_n}}), line({{20, lower_n}, {80, lower_n}}), {}, {}};
}

TEST(SymbolPicking, LinearTolerancesAtTheirEdges) {
    // Clicks straight north of the upper edge, `d` pixels away.
    const std::vector<LinearSymbol> list = {band()};
    const struct {
        const char* what;
        std::optional<std::size_t> (*pick)(const std::vector<LinearSymbol>&, const PickView&, double, double);
        double tolerance;
    } cases[] = {
        {"cliff", pick_cliff_symbol, 30},
        {"rock", pick_rock_symbol, 48},
        {"slope", pick_slope_symbol, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.pick(list, view_with_points(), sx(50), sy(60) - c.tolerance), 0u);
        EXPECT_FALSE(c.pick(list, view_with_points(), sx(50), sy(60) - c.tolerance - 0.5));
        // Beyond the end of the edge the distance is to its end point.
        EXPECT_EQ(c.pick(list, view_with_points(), sx(80) + c.tolerance * 0.6, sy(60) - c.tolerance * 0.8), 0u);
        EXPECT_FALSE(c.pick({}, view_with_points(), sx(50), sy(60)));
    }
}

TEST(SymbolPicking, InsideTheBand) {
    // Far from every line (10 m = 100 px) but inside the band.
    const std::vector<LinearSymbol> wide = {band(70, 30)};
    EXPECT_EQ(pick_rock_symbol(wide, view_with_points(), sx(50), sy(50)), 0u);
    EXPECT_EQ(pick_slope_symbol(wide, view_with_points(), sx(50), sy(50)), 0u);
    EXPECT_FALSE(pick_cliff_symbol(wide, view_with_points(), sx(50), sy(50)));
    // An earlier rock with an edge nearer the click loses to the band.
    const std::vector<LinearSymbol> two = {band(85, 72), band(70, 30)};
    EXPECT_EQ(pick_rock_symbol(two, view_with_points(), sx(50), sy(68)), 1u);
    // A band needs two points on each edge.
    std::vector<LinearSymbol> thin = {band(70, 30)};
    thin[0].lower.resize(1);
    EXPECT_FALSE(pick_rock_symbol(thin, view_with_points(), sx(50), sy(50)));
}

TEST(SymbolPicking, StrokesCirclesAndTies) {
    LinearSymbol s = band();
    s.strokes.push_back({50, 20, 50, 10});  // far below the band
    EXPECT_EQ(pick_cliff_symbol({s}, view_with_points(), sx(50) + 25, sy(15)), 0u);
    LinearSymbol c = band();
    c.circles.push_back({50, 10, 1.0});  // radius 10 px
    EXPECT_EQ(pick_slope_symbol({c}, view_with_points(), sx(50) + 74, sy(10)), 0u);
    EXPECT_FALSE(pick_slope_symbol({c}, view_with_points(), sx(50) + 74.5, sy(10)));
    EXPECT_FALSE(pick_rock_symbol({c}, view_with_points(), sx(50) + 30, sy(10)));  // rocks measure no circles
    // Equal distances: the earlier symbol.
    EXPECT_EQ(pick_cliff_symbol({band(), band()}, view_with_points(), sx(50), sy(62)), 0u);
    // Nearer wins over earlier.
    EXPECT_EQ(pick_cliff_symbol({band(60, 40), band(64, 62)}, view_with_points(), sx(50), sy(61.4)), 1u);
}

TEST(SymbolPicking, WithoutScenePoints) {
    // The cliff and slope pickers span their own edge points: 20…80 east,
    // 40…60 north on 1100 × 1100 gives 1000 / 60 pixels per metre.
    const std::vector<LinearSymbol> list = {band()};
    const double scale = 1000.0 / 60.0;
    const double x = 50 + 30 * scale, y = 1100 - (50 + 20 * scale) - 20;
    EXPECT_EQ(pick_cliff_symbol(list, view_without_points(), x, y), 0u);
    EXPECT_EQ(pick_slope_symbol(list, view_without_points(), x, y), 0u);
    EXPECT_FALSE(pick_rock_symbol(list, view_without_points(), x, y));
    EXPECT_FALSE(
        pick_area_symbol(AreaKind::Forest, {{line({{0, 0}, {10, 0}, {10, 10}})}}, view_without_points(), x, y));
    // Edges of null points only: no extent, nothing to pick.
    const std::vector<LinearSymbol> empty_edges = {{{nullptr, nullptr}, {nullptr}, {}, {}}};
    EXPECT_FALSE(pick_cliff_symbol(empty_edges, view_without_points(), x, y));
}

TEST(SymbolPicking, AreasEdgeThenInside) {
    const AreaSymbol square{line({{10, 10}, {30, 10}, {30, 30}, {10, 30}})};
    const AreaSymbol inner{line({{15, 15}, {25, 15}, {25, 25}, {15, 25}})};
    const PickView v = view_with_points();
    for (AreaKind kind : kAreaKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        // 8 pixels outside the closing (west) edge, and just beyond.
        EXPECT_EQ(pick_area_symbol(kind, {square}, v, sx(10) - 8, sy(20)), 0u);
        EXPECT_FALSE(pick_area_symbol(kind, {square}, v, sx(10) - 8.5, sy(20)));
        // Inside, far from the edges.
        EXPECT_EQ(pick_area_symbol(kind, {square}, v, sx(12), sy(20)), 0u);
        // Overlapping areas: the earlier in the list ...
        EXPECT_EQ(pick_area_symbol(kind, {square, inner}, v, sx(20), sy(20)), 0u);
        // ... unless the click is within 8 pixels of the other's outline.
        EXPECT_EQ(pick_area_symbol(kind, {square, inner}, v, sx(15) + 5, sy(20)), 1u);
        EXPECT_FALSE(pick_area_symbol(kind, {}, v, sx(20), sy(20)));
    }
    // A two-point outline takes part in the edge pass of forest, grass and
    // bushes only.
    const AreaSymbol two{line({{40, 40}, {60, 40}})};
    EXPECT_EQ(pick_area_symbol(AreaKind::Forest, {two}, v, sx(50), sy(40) - 3), 0u);
    EXPECT_EQ(pick_area_symbol(AreaKind::Bushes, {two}, v, sx(50), sy(40) - 3), 0u);
    EXPECT_FALSE(pick_area_symbol(AreaKind::Lawn, {two}, v, sx(50), sy(40) - 3));
    EXPECT_FALSE(pick_area_symbol(AreaKind::Stones, {two}, v, sx(50), sy(40) - 3));
    // A degenerate three-point ring: only its outline can be hit.
    const AreaSymbol flat{line({{40, 40}, {60, 60}, {40, 40}})};
    EXPECT_EQ(pick_area_symbol(AreaKind::Lawn, {flat}, v, sx(50), sy(50)), 0u);
    EXPECT_FALSE(pick_area_symbol(AreaKind::Lawn, {flat}, v, sx(50) + 20, sy(50)));
}

TEST(SymbolPicking, PointInPolygonOfPoints) {
    const PointList sq = line({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(point_in_polygon(0, 0, sq));
    EXPECT_FALSE(point_in_polygon(10, 5, sq));
    PointList broken = sq;
    broken[2] = nullptr;
    EXPECT_FALSE(point_in_polygon(5, 5, broken));
    EXPECT_FALSE(point_in_polygon(5, 5, PointList{}));
}

TEST(SymbolDeletion, ModeByWhichKindsExist) {
    const AreaSymbol a{line({{0, 0}, {1, 0}, {1, 1}})};
    const struct {
        const char* what;
        void (*fill)(Scene&, const AreaSymbol&);
        std::optional<DeleteMode> mode;
    } cases[] = {
        {"nothing", [](Scene&, const AreaSymbol&) {}, std::nullopt},
        {"forest only", [](Scene& s, const AreaSymbol& x) { s.forest_areas = {x}; }, DeleteMode::Forest},
        {"forest and lawn", [](Scene& s, const AreaSymbol& x) { s.forest_areas = s.lawn_areas = {x}; },
         DeleteMode::Lawn},
        {"grass and forest", [](Scene& s, const AreaSymbol& x) { s.forest_areas = s.grass_areas = {x}; },
         DeleteMode::Grass},
        {"bushes", [](Scene& s, const AreaSymbol& x) { s.bush_areas = s.grass_areas = {x}; }, DeleteMode::Bushes},
        {"stones", [](Scene& s, const AreaSymbol& x) { s.stone_areas = s.bush_areas = {x}; }, DeleteMode::Stones},
        {"rock", [](Scene& s, const AreaSymbol& x) { s.stone_areas = {x}, s.rock_symbols.resize(1); },
         DeleteMode::Rock},
        {"cliff", [](Scene& s, const AreaSymbol&) { s.cliff_symbols.resize(1), s.rock_symbols.resize(1); },
         DeleteMode::Cliff},
        {"fortified slope",
         [](Scene& s, const AreaSymbol&) { s.slope_fortified_symbols.resize(1), s.cliff_symbols.resize(1); },
         DeleteMode::Slope},
        {"slope", [](Scene& s, const AreaSymbol&) { s.slope_symbols.resize(1); }, DeleteMode::Slope},
        {"lawn and slope", [](Scene& s, const AreaSymbol& x) { s.slope_symbols.resize(1), s.lawn_areas = {x}; },
         DeleteMode::Lawn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.fill(s, a);
        EXPECT_EQ(choose_delete_mode(s), c.mode);
    }
}

TEST(SymbolDeletion, TryOrders) {
    using K = SymbolKind;
    const std::vector<K> all_linear = {K::Cliff, K::Rock, K::Slope, K::SlopeFortified};
    auto tried = [](DeleteMode m, K k) {
        const auto o = delete_try_order(m);
        return std::find(o.begin(), o.end(), k) != o.end();
    };
    EXPECT_EQ(delete_try_order(DeleteMode::Lawn).size(), 9u);
    EXPECT_EQ(delete_try_order(DeleteMode::Lawn).front(), K::Lawn);
    EXPECT_EQ(delete_try_order(DeleteMode::Lawn).back(), K::Forest);
    EXPECT_EQ(delete_try_order(DeleteMode::Slope).front(), K::SlopeFortified);
    EXPECT_EQ(delete_try_order(DeleteMode::Slope)[1], K::Slope);
    EXPECT_EQ(delete_try_order(DeleteMode::Cliff)[1], K::SlopeFortified);
    EXPECT_EQ(delete_try_order(DeleteMode::Rock)[3], K::Cliff);
    EXPECT_EQ(delete_try_order(DeleteMode::Grass)[4], K::Bushes);
    // Stones, bushes and grass do not try fortified slopes; forest no linear kind.
    for (DeleteMode m : {DeleteMode::Stones, DeleteMode::Bushes, DeleteMode::Grass})
        EXPECT_FALSE(tried(m, K::SlopeFortified));
    for (K k : all_linear) EXPECT_FALSE(tried(DeleteMode::Forest, k));
    const std::vector<K> forest(delete_try_order(DeleteMode::Forest).begin(),
                                delete_try_order(DeleteMode::Forest).end());
    EXPECT_EQ(forest, (std::vector<K>{K::Forest, K::Grass, K::Stones, K::Bushes, K::Lawn}));
}

TEST(SymbolDeletion, LawnOverCliffAndSlopeOverCliff) {
    Scene s;
    s.cliff_symbols = {band()};
    s.slope_symbols = {band(61, 45)};
    s.lawn_areas = {{line({{40, 58}, {60, 58}, {60, 62}, {40, 62}})}};
    const PickView v = view_with_points();
    const double x = sx(50), y = sy(60);  // on the cliff's upper edge, inside the lawn and the slope's reach
    auto hit = pick_symbol_for_delete(*choose_delete_mode(s), s, v, x, y);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, SymbolKind::Lawn);
    s.lawn_areas.clear();
    ASSERT_EQ(choose_delete_mode(s), DeleteMode::Slope);
    hit = pick_symbol_for_delete(DeleteMode::Slope, s, v, x, y);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, SymbolKind::Slope);
    EXPECT_EQ(hit->index, 0u);
    // The cliff mode tries the cliff first.
    EXPECT_EQ(pick_symbol_for_delete(DeleteMode::Cliff, s, v, x, y)->kind, SymbolKind::Cliff);
    // Far from everything: nothing.
    EXPECT_FALSE(pick_symbol_for_delete(DeleteMode::Slope, s, v, sx(0), sy(100)));
}

}  // namespace
}  // namespace korvel
