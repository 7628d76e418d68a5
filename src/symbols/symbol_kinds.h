#pragma once
// The nine kinds of map symbols in their two families, linear (between an
// upper and a lower edge) and area (in an outline), one table row per kind:
// the scene list that holds it, its texts in the three languages (the menu
// command, its boxes, its capture's status and menu) and its command names.
//
// Usage:
//   std::vector<korvel::LinearSymbol>& cliffs = korvel::linear_symbols(scene, korvel::LinearKind::Cliff);
//   std::vector<korvel::AreaSymbol>& lawns = korvel::area_symbols(scene, korvel::AreaKind::Lawn);
//   const char* name = korvel::linear_info(korvel::LinearKind::Rock).create_name;  // "Создать скалу"
//
// A table elsewhere keyed by a kind lists its rows in the order of the enum
// and checks it with `static_assert(korvel::rows_in_kind_order(table))`.
#include <array>
#include <cstddef>
#include <optional>
#include <variant>

#include "model/language.h"
#include "model/scene.h"
#include "symbols/area_patterns.h"
#include "symbols/linear_strokes.h"

namespace korvel {

struct LinearKindInfo {
    LinearKind kind;
    std::vector<LinearSymbol> Scene::*list;
    Text3 title;        // the menu command's box, its capture and its name for repeat
    Text3 upper_text;   // the box before the upper edge is captured
    Text3 status;       // the status line while the upper edge is captured
    Text3 lower_title;  // the box when the upper edge is finished
    Text3 lower_text;
    const char* create_name;  // the commands as the history names them
    const char* delete_name;
    const char* create_class;  // and as the command log names them
    const char* delete_class;
};

struct AreaKindInfo {
    AreaKind kind;
    std::vector<AreaSymbol> Scene::*list;
    Text3 title;             // the menu command's box, its capture, its name for repeat; `ru` names the add command
    Text3 text;              // the box of the menu command
    Text3 third_item;        // the capture menu's leaving entry
    const char* class_word;  // the command log's _Add{word} and _Del{word}
};

namespace kind_texts {
inline constexpr Text3 kUpperSlopeText{
    "Постройте верхнюю бровку откоса: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
    "Средняя кнопка — панорамирование.",
    "Build upper slope edge: LMB to pick points, RMB menu (Undo/Continue/Finish). MMB to pan.",
    "構建上邊緣：左鍵選點，右鍵菜單（撤銷/繼續/完成），中鍵平移。"};
inline constexpr Text3 kLowerSlopeText{
    "Постройте линию нижней бровки откоса: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
    "Средняя кнопка — панорамирование.",
    "Build the lower slope edge: LMB to pick points, RMB menu (Undo/Continue/Finish). MMB to pan.",
    "建立下邊緣：左鍵選點，右鍵菜單（撤銷/繼續/完成），中鍵平移。"};
inline constexpr Text3 kFortifiedTitle{"Откос укрепленный", "Fortified slope", "已加固坡"};
inline constexpr Text3 kMenuExit{"Выйти", "Exit", "退出"};
inline constexpr Text3 kMenuFinish{"Завершить", "Finish", "完成"};
}  // namespace kind_texts

// In the order of LinearKind.
inline constexpr std::array<LinearKindInfo, 4> kLinearKindInfo = {{
    {LinearKind::Cliff,
     &Scene::cliff_symbols,
     {"Обрыв", "Cliff", "懸崖"},
     {"Постройте верхнюю бровку обрыва: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
      "Средняя кнопка — панорамирование.",
      "Build upper cliff edge: LMB to pick points, RMB menu (Undo/Continue/Finish). MMB to pan.",
      "構建上邊緣：左鍵選點，右鍵菜單（撤銷/繼續/完成），中鍵平移。"},
     {"Режим Обрыв: постройте верхнюю бровку. ПКМ — меню.", "Cliff mode: build upper edge. RMB — menu.",
      "懸崖模式：建立上邊緣。右鍵菜單。"},
     {"Обрыв", "Cliff", "懸崖"},
     {"Постройте линию нижней бровки обрыва: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
      "Средняя кнопка — панорамирование.",
      "Build the lower cliff edge: LMB to pick points, RMB menu (Undo/Continue/Finish). MMB to pan.",
      "建立下邊緣：左鍵選點，右鍵菜單（撤銷/繼續/完成），中鍵平移。"},
     "Создать обрыв",
     "Удалить обрыв",
     "CliffCreateCommand",
     "CliffDeleteCommand"},
    {LinearKind::Rock,
     &Scene::rock_symbols,
     {"Скала", "Rock", "岩石"},
     {"Постройте верхнюю бровку скалы: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
      "Средняя кнопка — панорамирование.",
      "Build upper rock edge: LMB to pick points, RMB menu (Undo/Continue/Finish). MMB to pan.",
      "構建上邊緣：左鍵選點，右鍵菜單（撤銷/繼續/完成），中鍵平移。"},
     {"Режим Скала: постройте верхнюю бровку. ПКМ — меню.", "Rock mode: build upper edge. RMB — menu.",
      "岩石模式：建立上邊緣。右鍵菜單。"},
     {"Скала", "Rock", "岩石"},
     {"Постройте линию нижней бровки скалы: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
      "Средняя кнопка — панорамирование.",
      "Build the lower rock edge: LMB to pick points, RMB menu (Undo/Continue/Finish). MMB to pan.",
      "建立下邊緣：左鍵選點，右鍵菜單（撤銷/繼續/完成），中鍵平移。"},
     "Создать скалу",
     "Удалить скалу",
     "RockCreateCommand",
     "RockDeleteCommand"},
    {LinearKind::Slope,
     &Scene::slope_symbols,
     {"Откос неукрепленный", "Unfortified slope", "未加固坡"},
     kind_texts::kUpperSlopeText,
     {"Режим Откос: постройте верхнюю бровку. ПКМ — меню.", "Slope mode: build upper edge. RMB — menu.",
      "坡面模式：建立上邊緣。右鍵菜單。"},
     {"Откос", "Slope", "坡面"},
     kind_texts::kLowerSlopeText,
     "Создать откос",
     "Удалить откос",
     "SlopeCreateCommand",
     "SlopeDeleteCommand"},
    {LinearKind::SlopeFortified,
     &Scene::slope_fortified_symbols,
     kind_texts::kFortifiedTitle,
     kind_texts::kUpperSlopeText,
     {"Режим Откос укрепленный: постройте верхнюю бровку. ПКМ — меню.",
      "Fortified slope mode: build upper edge. RMB — menu.", "加固坡面模式：建立上邊緣。右鍵菜單。"},
     kind_texts::kFortifiedTitle,
     kind_texts::kLowerSlopeText,
     "Создать откос укреплённый",
     "Удалить откос укреплённый",
     "SlopeFortifiedCreateCommand",
     "SlopeFortifiedDeleteCommand"},
}};

// In the order of AreaKind.
inline constexpr std::array<AreaKindInfo, 5> kAreaKindInfo = {{
    {AreaKind::Forest,
     &Scene::forest_areas,
     {"Лес", "Forest", "森林"},
     {"Постройте контур условного знака: выбирайте точки ЛКМ. ПКМ — меню: Отменить/Продолжить/Выйти.",
      "Build the symbol boundary: pick points with LMB. RMB menu: Undo/Continue/Exit.",
      "構建符號邊界：左鍵選點。右鍵菜單：撤銷/繼續/退出。"},
     kind_texts::kMenuExit,
     "Forest"},
    {AreaKind::Grass,
     &Scene::grass_areas,
     {"Трава", "Grass", "草地"},
     {"Постройте контур знака Трава: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Выйти). Замкните на "
      "первую точку для завершения.",
      "Build grass symbol boundary: LMB to pick points, RMB menu (Undo/Continue/Exit). Close on the first point to "
      "finish.",
      "構建草地符號邊界：左鍵選點。右鍵菜單：撤銷/繼續/退出。"},
     kind_texts::kMenuExit,
     "Grass"},
    {AreaKind::Bushes,
     &Scene::bush_areas,
     {"Кусты", "Bushes", "灌木"},
     {"Постройте контур знака Кусты: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
      "первую точку для завершения.",
      "Build bushes boundary: LMB to pick points, RMB menu (Undo/Continue/Finish). Close on the first point to "
      "finish.",
      "構建灌木邊界：左鍵選點。右鍵菜單：撤銷/繼續/完成。"},
     kind_texts::kMenuFinish,
     "Bush"},
    {AreaKind::Lawn,
     &Scene::lawn_areas,
     {"Газон", "Lawn", "草坪"},
     {"Постройте контур знака Газон: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
      "первую точку для завершения.",
      "Build lawn boundary: LMB to pick points, RMB menu (Undo/Continue/Finish). Close on the first point to finish.",
      "構建草坪邊界：左鍵選點。右鍵菜單：撤銷/繼續/完成。"},
     kind_texts::kMenuFinish,
     "Lawn"},
    {AreaKind::Stones,
     &Scene::stone_areas,
     {"Камни", "Stones", "石頭"},
     {"Постройте контур знака Камни: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
      "первую точку для завершения.",
      "Build stones boundary: LMB to pick points, RMB menu (Undo/Continue/Finish). Close on the first point to "
      "finish.",
      "構建石頭邊界：左鍵選點。右鍵菜單：撤銷/繼續/完成。"},
     kind_texts::kMenuFinish,
     "Stone"},
}};

// True when every row of a table keyed by a kind enum sits at the index of
// its `kind`.
template <class Table>
constexpr bool rows_in_kind_order(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].kind) != i) return false;
    return true;
}
static_assert(rows_in_kind_order(kLinearKindInfo) && rows_in_kind_order(kAreaKindInfo));

constexpr const LinearKindInfo& linear_info(LinearKind k) { return kLinearKindInfo[static_cast<std::size_t>(k)]; }
constexpr const AreaKindInfo& area_info(AreaKind k) { return kAreaKindInfo[static_cast<std::size_t>(k)]; }

inline std::vector<LinearSymbol>& linear_symbols(Scene& s, LinearKind k) { return s.*linear_info(k).list; }
inline const std::vector<LinearSymbol>& linear_symbols(const Scene& s, LinearKind k) { return s.*linear_info(k).list; }
inline std::vector<AreaSymbol>& area_symbols(Scene& s, AreaKind k) { return s.*area_info(k).list; }
inline const std::vector<AreaSymbol>& area_symbols(const Scene& s, AreaKind k) { return s.*area_info(k).list; }

// The modes of "Delete symbol"; each tries the kinds in an order of its own
// (symbols/symbol_deletion.h).
enum class DeleteMode { Lawn, Slope, Cliff, Rock, Stones, Bushes, Grass, Forest };

// Any one of the nine: a kind of either family.
class SymbolKind {
public:
    constexpr SymbolKind(LinearKind k) : kind_(k) {}  // NOLINT: every linear kind is a symbol kind
    constexpr SymbolKind(AreaKind k) : kind_(k) {}    // NOLINT: and so is every area kind
    // The kind in its family; nothing for the other family.
    constexpr std::optional<LinearKind> linear() const {
        if (const LinearKind* k = std::get_if<LinearKind>(&kind_)) return *k;
        return std::nullopt;
    }
    constexpr std::optional<AreaKind> area() const {
        if (const AreaKind* k = std::get_if<AreaKind>(&kind_)) return *k;
        return std::nullopt;
    }
    friend constexpr bool operator==(const SymbolKind&, const SymbolKind&) = default;

    static const SymbolKind Forest, Grass, Bushes, Lawn, Stones, Cliff, Rock, Slope, SlopeFortified;

private:
    std::variant<LinearKind, AreaKind> kind_;
};
inline constexpr SymbolKind SymbolKind::Forest{AreaKind::Forest};
inline constexpr SymbolKind SymbolKind::Grass{AreaKind::Grass};
inline constexpr SymbolKind SymbolKind::Bushes{AreaKind::Bushes};
inline constexpr SymbolKind SymbolKind::Lawn{AreaKind::Lawn};
inline constexpr SymbolKind SymbolKind::Stones{AreaKind::Stones};
inline constexpr SymbolKind SymbolKind::Cliff{LinearKind::Cliff};
inline constexpr SymbolKind SymbolKind::Rock{LinearKind::Rock};
inline constexpr SymbolKind SymbolKind::Slope{LinearKind::Slope};
inline constexpr SymbolKind SymbolKind::SlopeFortified{LinearKind::SlopeFortified};

}  // namespace korvel
