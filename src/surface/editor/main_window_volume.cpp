// Surface → "Volume against a level": the dialog over the TIN shown.
#include <QMessageBox>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "surface/editor/volume_dialog.h"
#include "surface/volume_plan.h"

// Opens the volume dialog over the scene's TIN, or shows a warning when there are no triangles.
// The dialog lives on the stack, so it is gone once run_dialog returns.
void MainWindow::menu_surface_volume() {
    if (!check_project_exists()) return;
    if (scene.tin_triangles.empty()) {
        const korvel::UserMessage m = korvel::volume_no_tin_message();
        show_box(*this, QMessageBox::Warning, in_language(*this, m.title), in_language(*this, m.text));
        return;
    }
    VolumeDialog dialog(scene, current_language(), is_dark_theme, this);
    run_dialog(dialog);
}
