/*
 * Turns a scene and a click into a deletion in three steps: choose a mode from the lists that have
 * content, walk that mode's kinds until a picker hits, then build the command for the kind and
 * index found. The mode sets priority between kinds, while the pickers decide between symbols of
 * one kind. Nothing here changes the scene; that is left to the returned command, which relies on
 * the index still naming the same symbol when it runs.
 */
#include "symbols/symbol_deletion.h"

#include <array>

#include "symbols/symbol_commands.h"

namespace korvel {

namespace {

using K = SymbolKind;
constexpr std::array kLawnOrder = {K::Lawn,   K::SlopeFortified, K::Slope, K::Cliff, K::Rock,
                                   K::Stones, K::Bushes,         K::Grass, K::Forest};
constexpr std::array kSlopeOrder = {K::SlopeFortified, K::Slope, K::Cliff, K::Rock,  K::Stones,
                                    K::Bushes,         K::Grass, K::Lawn,  K::Forest};
constexpr std::array kCliffOrder = {K::Cliff,  K::SlopeFortified, K::Slope, K::Rock,  K::Stones,
                                    K::Bushes, K::Grass,          K::Lawn,  K::Forest};
constexpr std::array kRockOrder = {K::Rock,   K::SlopeFortified, K::Slope, K::Cliff, K::Stones,
                                   K::Bushes, K::Grass,          K::Lawn,  K::Forest};
// The stones, bushes and grass orders leave out SlopeFortified. choose_delete_mode returns these
// modes only for a scene in which both slope lists are empty.
constexpr std::array kStonesOrder = {K::Stones, K::Slope, K::Cliff, K::Rock, K::Lawn, K::Bushes, K::Grass, K::Forest};
constexpr std::array kBushesOrder = {K::Bushes, K::Slope, K::Cliff, K::Rock, K::Stones, K::Lawn, K::Grass, K::Forest};
constexpr std::array kGrassOrder = {K::Grass, K::Slope, K::Cliff, K::Rock, K::Bushes, K::Stones, K::Lawn, K::Forest};
// Holds area kinds only, so no linear symbol can be picked in Forest mode.
constexpr std::array kForestOrder = {K::Forest, K::Grass, K::Stones, K::Bushes, K::Lawn};

}  // namespace

// The tests run from highest to lowest priority, so their order is the rule. One fortified slope
// and three forests give Slope, and the forests can still be hit because kSlopeOrder ends with
// Forest.
std::optional<DeleteMode> choose_delete_mode(const Scene& s) {
    if (!s.lawn_areas.empty()) return DeleteMode::Lawn;
    if (!s.slope_symbols.empty() || !s.slope_fortified_symbols.empty()) return DeleteMode::Slope;
    if (!s.cliff_symbols.empty()) return DeleteMode::Cliff;
    if (!s.rock_symbols.empty()) return DeleteMode::Rock;
    if (!s.stone_areas.empty()) return DeleteMode::Stones;
    if (!s.bush_areas.empty()) return DeleteMode::Bushes;
    if (!s.grass_areas.empty()) return DeleteMode::Grass;
    if (!s.forest_areas.empty()) return DeleteMode::Forest;
    return std::nullopt;
}

// The orders differ in length (nine, eight or five kinds), hence spans over the constants above,
// which have static storage and keep the returned span valid.
std::span<const SymbolKind> delete_try_order(DeleteMode mode) {
    // In the order of DeleteMode.
    static constexpr std::array<std::span<const SymbolKind>, 8> kOrders = {
        kLawnOrder, kSlopeOrder, kCliffOrder, kRockOrder, kStonesOrder, kBushesOrder, kGrassOrder, kForestOrder};
    // There is no range check: a new DeleteMode needs its own row at the matching position.
    return kOrders[static_cast<std::size_t>(mode)];
}

std::optional<std::size_t> pick_symbol(SymbolKind kind, const Scene& scene, const PickView& view, double x, double y) {
    if (const auto area = kind.area()) return pick_area_symbol(*area, area_symbols(scene, *area), view, x, y);
    // A SymbolKind that is not an area holds a LinearKind, so this dereference has a value.
    const LinearKind linear = *kind.linear();
    const std::vector<LinearSymbol>& list = linear_symbols(scene, linear);
    switch (linear) {
        case LinearKind::Cliff:
            return pick_cliff_symbol(list, view, x, y);
        case LinearKind::Rock:
            return pick_rock_symbol(list, view, x, y);
        case LinearKind::Slope:
        case LinearKind::SlopeFortified:
            break;
    }
    return pick_slope_symbol(list, view, x, y);
}

// Order beats distance: with a view transform set, a click inside a lawn in Lawn mode takes the
// lawn even when a cliff stroke lies right under the cursor.
std::optional<SymbolHit> pick_symbol_for_delete(DeleteMode mode, const Scene& scene, const PickView& view, double x,
                                                double y) {
    for (SymbolKind kind : delete_try_order(mode))
        if (const auto i = pick_symbol(kind, scene, view, x, y)) return SymbolHit{kind, *i};
    return std::nullopt;
}

CommandPtr make_symbol_delete_command(SymbolKind kind, Scene& scene, ProjectState& project, std::size_t index,
                                      std::function<void()> repaint) {
    if (const auto linear = kind.linear())
        return std::make_unique<LinearSymbolDeleteCommand>(*linear, scene, project, index, std::move(repaint));
    const AreaKind area = *kind.area();
    // The bounds are checked when the command is built, not when it runs.
    if (area != AreaKind::Forest && index >= area_symbols(scene, area).size()) return nullptr;
    return std::make_unique<AreaSymbolDeleteCommand>(area, scene, project, index, std::move(repaint));
}

}  // namespace korvel
