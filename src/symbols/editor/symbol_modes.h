#pragma once
// What the symbol modes of the editor share: the texts of each kind's menu
// command, capture and capture menu (one row per kind: the two families,
// linear symbols between two edges and area symbols in an outline, share
// one capture procedure each, and these rows are all that differs), the
// capture menu itself, and the glue to the core's pickers and commands.
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "app/editor/editor_support.h"
#include "canvas/editor/mode_state.h"
#include "symbols/symbol_kinds.h"
#include "symbols/symbol_picking.h"

class DrawingWidget;
class MainWindow;
class QPoint;

struct TwoEdgeKindInfo {
    TwoEdgeKind kind;
    korvel::Text3 title;        // the menu command's box and its name for repeat
    korvel::Text3 upper_text;   // box shown before the upper edge is captured
    korvel::Text3 status;       // status line while the upper edge is captured
    korvel::Text3 lower_title;  // box shown when the upper edge is finished
    korvel::Text3 lower_text;
    // Cliffs and rocks take the same point again when it is clicked twice in
    // a row; slopes ignore such a repeat.
    bool takes_repeated_point;
};

struct OutlineKindInfo {
    OutlineKind kind;
    korvel::Text3 title;  // the menu command's box, its name for repeat
    korvel::Text3 text;
    korvel::Text3 third_item;  // the capture menu's leaving entry
    int preview_rgb[3];        // pen of the capture in progress
};

// True when every row of a table indexed by a kind enum sits at the index
// of its `kind`.
template <class Table>
constexpr bool rows_in_kind_order(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].kind) != i) return false;
    return true;
}

const TwoEdgeKindInfo& two_edge_info(TwoEdgeKind kind);
const OutlineKindInfo& outline_info(OutlineKind kind);

// The items of every capture menu but the outline captures' third one.
inline constexpr korvel::Text3 kMenuUndo{"Отменить", "Undo", "撤銷"};
inline constexpr korvel::Text3 kMenuContinue{"Продолжить", "Continue", "繼續"};
inline constexpr korvel::Text3 kMenuFinish{"Завершить", "Finish", "完成"};

// The capture menu at a widget position: Undo, Continue and `third`, in the
// theme's style. The entry chosen, or nothing when the menu was closed.
enum class CaptureMenuEntry { undo, resume, third };
std::optional<CaptureMenuEntry> run_capture_menu(DrawingWidget& canvas, const QPoint& pos, const korvel::Text3& third);

// The view of a click for the core pickers: the canvas's transform of the
// scene's points (absent without points), its size and view numbers.
korvel::PickView pick_view_of(const DrawingWidget& canvas);

// Runs the delete command of the symbol of `kind` at `index` of its list,
// when there is one to run.
void run_symbol_delete(MainWindow& window, korvel::SymbolKind kind, std::size_t index);
