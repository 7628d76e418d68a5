// Construction of the main window, the project helpers, the window title,
// the enabled state of the File menu and the exit path.
#include "app/editor/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>

#include "app/editor/data_folders.h"
#include "canvas/editor/drawing_widget.h"

namespace {

// Sets the window up in a fixed order and serves its project check, title, File menu state and
// exit. The constructor loads the settings before the autosave timer takes its interval from them,
// and creates the menus before it connects their Map actions to the canvas. Exit from the menu and
// closing the window share one question, and the settings are saved once it lets them go on.
// Boxes, context menus and dialogs pass through the run functions, where a hook can answer in
// place of a modal loop.
const char* const kBaseTitle = "Korvel - Surface creator v.2.0";

// Draws the SVG logo once at 48 by 48 pixels. An unreadable file gives a null icon, which the
// About boxes test for before they show a picture.
QIcon render_window_icon() {
    QSvgRenderer renderer(korvel_shell::data_file(QStringLiteral("icons/logo.svg")));
    if (!renderer.isValid()) return {};
    QPixmap pixmap(48, 48);
    // A new pixmap has undefined contents, so without this fill the area around the logo could
    // show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // 1. Title.
    setWindowTitle(kBaseTitle);

    // 2. State defaults (the members' initialisers hold most of them).
    is_dark_theme = false;
    debug_mode = false;
    project = korvel::ProjectState{};
    scene = korvel::Scene{};
    cross_cursor_size = 15;
    // The history knows nothing of the project; this callback lets it set the flag that
    // confirm_exit reads.
    history.mark_dirty = [this] { project.project_dirty = true; };
    history.trace = [](const std::string& line) { korvel::append_line_to_file("edgeflip_debug.log", line); };

    // 3. Settings.
    load_settings();

    // 4. Start folder of the file dialogs (created here when missing).
    get_initial_directory();

    // 5. Autosave timer.
    setup_autosave_timer(autosave_interval);

    // 6. The whole desktop.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The virtual size spans all screens of the desktop: two screens of 1920 by 1080 side by
        // side give 3840 by 1080.
        const QSize desktop = screen->virtualSize();
        setGeometry(0, 0, desktop.width(), desktop.height());
    }

    // 7. Menu bar and window icon.
    menu_bar = menuBar();
    setWindowIcon(render_window_icon());

    // 8. Toolbar.
    toolbar = new QToolBar(QStringLiteral("Main Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("Main Toolbar"));
    toolbar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, toolbar);

    // 9. Theme.
    apply_theme();

    // 10. Status bar.
    create_status_bar();

    // 11. Menus.
    create_menus();

    // 12. Toolbar items.
    init_toolbar();

    // 13. Canvas.
    drawing_widget = new DrawingWidget(this, this);
    setCentralWidget(drawing_widget);

    // 14. The Map menu reaches the canvas.
    connect(zoom_in_action, &QAction::triggered, drawing_widget, [this] { drawing_widget->zoom_in_view(); });
    // The canvas is the context object of these connections, so Qt drops them when it is
    // destroyed.
    connect(zoom_out_action, &QAction::triggered, drawing_widget, [this] { drawing_widget->zoom_out_view(); });
    connect(zoom_window_action, &QAction::triggered, this, &MainWindow::menu_map_zoom_window);
    connect(fit_view_action_menu, &QAction::triggered, drawing_widget, [this] { drawing_widget->fit_to_content(); });

    // 15. Enabled state, labels in the interface language, coordinates.
    update_menu_state();
    _refresh_menu_translations();
    update_statusbar_coords();
    // Comes last, because the menus, toolbar, status bar and canvas whose texts it may touch have
    // been created by now.
    update_ui_language();
}

MainWindow::~MainWindow() = default;

// Returns only once the box is answered, so callers can keep the box on the stack and use the
// result at once.
int MainWindow::run_message_box(QMessageBox& box) {
    if (message_box_hook) return message_box_hook(box);
    return box.exec();
}

QAction* MainWindow::run_context_menu(QMenu& menu, const QPoint& global_pos) {
    if (context_menu_hook) {
        QAction* chosen = context_menu_hook(menu);
        // A chosen entry fires as it would from the open menu.
        if (chosen && chosen->isEnabled()) chosen->trigger();
        // A disabled choice is returned too although it did not fire, so a non-null result does
        // not prove that a handler ran.
        return chosen;
    }
    return menu.exec(global_pos);
}

int MainWindow::run_dialog(QDialog& dialog) {
    if (dialog_hook) return dialog_hook(dialog);
    return dialog.exec();
}

// Silent when a project is open; otherwise it warns and returns false, on which the calling
// command has to stop.
bool MainWindow::check_project_exists() {
    if (project.is_open()) return true;
    QMessageBox box(QMessageBox::Warning, _tr("Проект не открыт", "Project not open", "未打開項目"),
                    _tr("Сначала нужно создать новый проект или открыть существующий.\n\n"
                        "Используйте команды:\n• Файл → Новый\n• Файл → Открыть",
                        "You need to create a new project or open an existing one first.\n\n"
                        "Use commands:\n• File → New\n• File → Open",
                        "請先創建新項目或打開現有項目。\n\n使用命令：\n• 文件 → 新建\n• 文件 → 打開"),
                    QMessageBox::Ok, this);
    run_message_box(box);
    return false;
}

// Takes the first folder that works: the open project's folder if it still exists, then "Project"
// under the current directory, created if needed, then Documents in the home folder. The last one
// is returned without a test that it exists.
QString MainWindow::get_initial_directory() {
    const QString folder = QString::fromStdString(project.project_folder);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    const QString project_dir = QDir::current().absoluteFilePath(QStringLiteral("Project"));
    if (QFileInfo(project_dir).isDir()) return project_dir;
    if (QDir().mkpath(project_dir) && QFileInfo(project_dir).isDir()) return project_dir;
    return QDir::home().filePath(QStringLiteral("Documents"));
}

void MainWindow::update_menu_state() {
    const bool open = project.is_open();
    for (QAction* action : {close_action, save_action, save_dxf_action, export_action, print_plan_action})
        if (action) action->setEnabled(open);
    // Save As also serves points that belong to no project: with three points and no open project
    // it is enabled while Save stays disabled.
    if (save_as_action) save_as_action->setEnabled(open || !scene.points.empty());
}

void MainWindow::update_window_title() {
    QString title = QString::fromUtf8(kBaseTitle);
    if (project.is_open()) title += QStringLiteral(" - ") + QString::fromStdString(project.project_name);
    setWindowTitle(title);
}

void MainWindow::menu_map_zoom_window() {
    if (drawing_widget) drawing_widget->start_zoom_window();
}

namespace {

// The exit question; true when the user chose to go on (Yes or No).
bool confirm_exit(MainWindow& w) {
    // The question appears only if all three hold: unsaved changes, at least one point and an open
    // project. Otherwise the exit goes on at once.
    if (!(w.project.project_dirty && !w.scene.points.empty() && w.project.is_open())) return true;
    const QString name = QString::fromStdString(w.project.project_name);
    QMessageBox box(QMessageBox::Question, w._tr("Сохранить изменения?", "Save changes?", "保存更改？"),
                    w._tr("Сохранить изменения в проекте '%1' перед выходом?",
                          "Save changes to project '%1' before exit?", "在退出前保存項目 '%1' 的更改？")
                        .arg(name),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &w);
    box.setDefaultButton(QMessageBox::Yes);
    const int answer = w.run_message_box(box);
    if (answer == QMessageBox::Yes) {
        w.save_project();
        return true;
    }
    // Cancel gives false, and so does closing the box with Escape, which Qt reports as Cancel.
    return answer == QMessageBox::No;
}

}  // namespace

void MainWindow::exit_application() {
    if (!confirm_exit(*this)) return;
    save_settings();
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!confirm_exit(*this)) {
        // An ignored close event keeps the window open; the settings are not saved in that case.
        event->ignore();
        return;
    }
    save_settings();
    event->accept();
}
