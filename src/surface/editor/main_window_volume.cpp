// Surface → "Volume against a level": the dialog over the TIN shown.
#include <QMessageBox>

#include "app/editor/main_window.h"
#include "surface/editor/volume_dialog.h"
#include "surface/volume_plan.h"

void MainWindow::menu_surface_volume() {
    if (!check_project_exists()) return;
    if (scene.tin_triangles.empty()) {
        const korvel::UserMessage m = korvel::volume_no_tin_message();
        const korvel::Language lang = current_language();
        QMessageBox box(QMessageBox::Warning, QString::fromStdString(m.title.in(lang)),
                        QString::fromStdString(m.text.in(lang)), QMessageBox::Ok, this);
        run_message_box(box);
        return;
    }
    VolumeDialog dialog(scene, current_language(), is_dark_theme, this);
    run_dialog(dialog);
}
