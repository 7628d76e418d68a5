/*
 * Switches a canvas between two recorded views: both commands hold absolute values from before and
 * after, so execute() and undo() assign rather than add a difference, and repeating either does
 * not accumulate.
 */
#include "canvas/editor/view_commands.h"

#include "canvas/editor/drawing_widget.h"

PanCommand::PanCommand(DrawingWidget* canvas_, double old_x, double old_y, double new_x, double new_y)
    : korvel::Command("Панорамирование"),
      canvas(canvas_),
      old_offset_x(old_x),
      old_offset_y(old_y),
      new_offset_x(new_x),
      new_offset_y(new_y) {}

void PanCommand::execute() {
    // The QPointer becomes null once the widget is destroyed, so a command that outlives its
    // canvas does nothing.
    if (!canvas) return;
    canvas->offset_x = new_offset_x;
    canvas->offset_y = new_offset_y;
    canvas->refresh_view_only();
}

void PanCommand::undo() {
    if (!canvas) return;
    // Only the offsets are written back; the zoom stays as it is now.
    canvas->offset_x = old_offset_x;
    canvas->offset_y = old_offset_y;
    canvas->refresh_view_only();
}

ZoomCommand::ZoomCommand(DrawingWidget* canvas_, double old_zoom_, double old_x, double old_y, double new_zoom_,
                         double new_x, double new_y)
    : korvel::Command("Масштабирование"),
      canvas(canvas_),
      old_zoom(old_zoom_),
      old_offset_x(old_x),
      old_offset_y(old_y),
      new_zoom(new_zoom_),
      new_offset_x(new_x),
      new_offset_y(new_y) {}

void ZoomCommand::execute() {
    if (!canvas) return;
    canvas->set_view_state({new_zoom, new_offset_x, new_offset_y});
    canvas->refresh_view_only();
}

void ZoomCommand::undo() {
    if (!canvas) return;
    // The offsets go back together with the zoom, since the command may have changed all three.
    canvas->set_view_state({old_zoom, old_offset_x, old_offset_y});
    canvas->refresh_view_only();
}
