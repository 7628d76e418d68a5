#pragma once
// What the symbol modes of the editor share: the capture menu and the glue
// to the core's pickers and commands. The two families, linear symbols
// between two edges and area symbols in an outline, share one capture
// procedure each; the kinds' texts stand in their rows of the core
// (symbols/symbol_kinds.h).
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

// The first two items of every capture menu (the third: kind_texts::kMenuFinish
// or the area kind's `third_item`).
inline constexpr korvel::Text3 kMenuUndo{"Отменить", "Undo", "撤銷"};
inline constexpr korvel::Text3 kMenuContinue{"Продолжить", "Continue", "繼續"};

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
