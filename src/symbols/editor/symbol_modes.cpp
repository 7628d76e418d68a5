// The texts of the symbol kinds (one row per kind, in the order of the kind
// enums), the capture menu and the glue to the core's pickers and commands.
#include "symbols/editor/symbol_modes.h"

#include <QMenu>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"

korvel::PickView pick_view_of(const DrawingWidget& canvas) {
    return {canvas.current_transform(), static_cast<double>(canvas.width()), static_cast<double>(canvas.height()),
            canvas.view_state()};
}

std::optional<CaptureMenuEntry> run_capture_menu(DrawingWidget& canvas, const QPoint& pos, const korvel::Text3& third) {
    const MainWindow* window = canvas.parent_window;
    QMenu menu(&canvas);
    menu.setStyleSheet(korvel_modes::themed_menu_style_sheet(canvas.is_dark()));
    QAction* undo = menu.addAction(in_language(window, kMenuUndo));
    QAction* resume = menu.addAction(in_language(window, kMenuContinue));
    QAction* last = menu.addAction(in_language(window, third));
    QAction* chosen = canvas.exec_menu(menu, pos);
    if (chosen == undo) return CaptureMenuEntry::undo;
    if (chosen == resume) return CaptureMenuEntry::resume;
    if (chosen == last) return CaptureMenuEntry::third;
    return std::nullopt;
}

namespace {

constexpr korvel::Text3 kUpperSlopeText{
    "Постройте верхнюю бровку откоса: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
    "Средняя кнопка — панорамирование.",
    "Build upper slope edge: LMB to pick points, RMB menu (Undo/Continue/Finish). MMB to pan.",
    "構建上邊緣：左鍵選點，右鍵菜單（撤銷/繼續/完成），中鍵平移。"};
constexpr korvel::Text3 kLowerSlopeText{
    "Постройте линию нижней бровки откоса: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). "
    "Средняя кнопка — панорамирование.",
    "Build the lower slope edge: LMB to pick points, RMB menu (Undo/Continue/Finish). MMB to pan.",
    "建立下邊緣：左鍵選點，右鍵菜單（撤銷/繼續/完成），中鍵平移。"};
constexpr korvel::Text3 kFortifiedTitle{"Откос укрепленный", "Fortified slope", "已加固坡"};

// In the order of TwoEdgeKind.
constexpr std::array<TwoEdgeKindInfo, 4> kTwoEdgeInfo = {{
    {TwoEdgeKind::cliff,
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
     true},
    {TwoEdgeKind::rock,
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
     true},
    {TwoEdgeKind::slope,
     {"Откос неукрепленный", "Unfortified slope", "未加固坡"},
     kUpperSlopeText,
     {"Режим Откос: постройте верхнюю бровку. ПКМ — меню.", "Slope mode: build upper edge. RMB — menu.",
      "坡面模式：建立上邊緣。右鍵菜單。"},
     {"Откос", "Slope", "坡面"},
     kLowerSlopeText,
     false},
    {TwoEdgeKind::slope_fort,
     kFortifiedTitle,
     kUpperSlopeText,
     {"Режим Откос укрепленный: постройте верхнюю бровку. ПКМ — меню.",
      "Fortified slope mode: build upper edge. RMB — menu.", "加固坡面模式：建立上邊緣。右鍵菜單。"},
     kFortifiedTitle,
     kLowerSlopeText,
     false},
}};

static_assert(rows_in_kind_order(kTwoEdgeInfo));

constexpr korvel::Text3 kMenuExit{"Выйти", "Exit", "退出"};

// In the order of OutlineKind.
constexpr std::array<OutlineKindInfo, 5> kOutlineInfo = {{
    {OutlineKind::forest,
     {"Лес", "Forest", "森林"},
     {"Постройте контур условного знака: выбирайте точки ЛКМ. ПКМ — меню: Отменить/Продолжить/Выйти.",
      "Build the symbol boundary: pick points with LMB. RMB menu: Undo/Continue/Exit.",
      "構建符號邊界：左鍵選點。右鍵菜單：撤銷/繼續/退出。"},
     kMenuExit,
     {0, 200, 0}},
    {OutlineKind::grass,
     {"Трава", "Grass", "草地"},
     {"Постройте контур знака Трава: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Выйти). Замкните на "
      "первую точку для завершения.",
      "Build grass symbol boundary: LMB to pick points, RMB menu (Undo/Continue/Exit). Close on the first point to "
      "finish.",
      "構建草地符號邊界：左鍵選點。右鍵菜單：撤銷/繼續/退出。"},
     kMenuExit,
     {0, 200, 0}},
    {OutlineKind::lawn,
     {"Газон", "Lawn", "草坪"},
     {"Постройте контур знака Газон: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
      "первую точку для завершения.",
      "Build lawn boundary: LMB to pick points, RMB menu (Undo/Continue/Finish). Close on the first point to finish.",
      "構建草坪邊界：左鍵選點。右鍵菜單：撤銷/繼續/完成。"},
     kMenuFinish,
     {0, 200, 0}},
    {OutlineKind::stone,
     {"Камни", "Stones", "石頭"},
     {"Постройте контур знака Камни: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
      "первую точку для завершения.",
      "Build stones boundary: LMB to pick points, RMB menu (Undo/Continue/Finish). Close on the first point to "
      "finish.",
      "構建石頭邊界：左鍵選點。右鍵菜單：撤銷/繼續/完成。"},
     kMenuFinish,
     {128, 128, 128}},
    {OutlineKind::bush,
     {"Кусты", "Bushes", "灌木"},
     {"Постройте контур знака Кусты: ЛКМ — выбирать точки, ПКМ — меню (Отменить/Продолжить/Завершить). Замкните на "
      "первую точку для завершения.",
      "Build bushes boundary: LMB to pick points, RMB menu (Undo/Continue/Finish). Close on the first point to "
      "finish.",
      "構建灌木邊界：左鍵選點。右鍵菜單：撤銷/繼續/完成。"},
     kMenuFinish,
     {0, 150, 0}},
}};

static_assert(rows_in_kind_order(kOutlineInfo));

}  // namespace

const TwoEdgeKindInfo& two_edge_info(TwoEdgeKind kind) { return kTwoEdgeInfo[static_cast<std::size_t>(kind)]; }
const OutlineKindInfo& outline_info(OutlineKind kind) { return kOutlineInfo[static_cast<std::size_t>(kind)]; }
