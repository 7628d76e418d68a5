#pragma once
// The nine kinds of map symbols and the scene list that holds each.
//
// Usage:
//   std::vector<korvel::LinearSymbol>& cliffs = korvel::linear_symbols(scene, korvel::LinearKind::Cliff);
//   std::vector<korvel::AreaSymbol>& lawns = korvel::area_symbols(scene, korvel::AreaKind::Lawn);
#include "model/scene.h"
#include "symbols/area_patterns.h"
#include "symbols/linear_strokes.h"

namespace korvel {

// All nine, as the deletion mode names them.
enum class SymbolKind { Forest, Grass, Bushes, Lawn, Stones, Cliff, Rock, Slope, SlopeFortified };

inline std::vector<LinearSymbol>& linear_symbols(Scene& s, LinearKind k) {
    switch (k) {
        case LinearKind::Cliff:
            return s.cliff_symbols;
        case LinearKind::Rock:
            return s.rock_symbols;
        case LinearKind::Slope:
            return s.slope_symbols;
        case LinearKind::SlopeFortified:
            break;
    }
    return s.slope_fortified_symbols;
}
inline const std::vector<LinearSymbol>& linear_symbols(const Scene& s, LinearKind k) {
    return linear_symbols(const_cast<Scene&>(s), k);
}

inline std::vector<AreaSymbol>& area_symbols(Scene& s, AreaKind k) {
    switch (k) {
        case AreaKind::Forest:
            return s.forest_areas;
        case AreaKind::Grass:
            return s.grass_areas;
        case AreaKind::Bushes:
            return s.bush_areas;
        case AreaKind::Lawn:
            return s.lawn_areas;
        case AreaKind::Stones:
            break;
    }
    return s.stone_areas;
}
inline const std::vector<AreaSymbol>& area_symbols(const Scene& s, AreaKind k) {
    return area_symbols(const_cast<Scene&>(s), k);
}

// The linear or area kind of a symbol kind; nothing for the other family.
inline std::optional<LinearKind> as_linear(SymbolKind k) {
    switch (k) {
        case SymbolKind::Cliff:
            return LinearKind::Cliff;
        case SymbolKind::Rock:
            return LinearKind::Rock;
        case SymbolKind::Slope:
            return LinearKind::Slope;
        case SymbolKind::SlopeFortified:
            return LinearKind::SlopeFortified;
        default:
            return std::nullopt;
    }
}
inline std::optional<AreaKind> as_area(SymbolKind k) {
    switch (k) {
        case SymbolKind::Forest:
            return AreaKind::Forest;
        case SymbolKind::Grass:
            return AreaKind::Grass;
        case SymbolKind::Bushes:
            return AreaKind::Bushes;
        case SymbolKind::Lawn:
            return AreaKind::Lawn;
        case SymbolKind::Stones:
            return AreaKind::Stones;
        default:
            return std::nullopt;
    }
}

}  // namespace korvel
