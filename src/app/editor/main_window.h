#pragma once
// The one main window. It owns the scene, the project state, the settings
// and the command history; the canvas is its central widget. Members are
// declared here once, grouped by subsystem; each group is defined in the
// folder of the subsystem that owns it (see the file named in each banner).
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <optional>

#include "model/command.h"
#include "model/io/column_import.h"
#include "model/language.h"
#include "model/scene.h"
#include "surface/contour_label_cache.h"

class DrawingWidget;
class QDialog;
class QMessageBox;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- Scene and project state (model/scene.h) -------------------------
    korvel::Scene scene;           // points, tin_triangles, ... completed_contours
    korvel::ProjectState project;  // project_name, project_folder, survey_scale, ...

    // ---- Shell state (app/editor/main_window.cpp) --------------------------------
    bool is_dark_theme = false;
    bool debug_mode = false;
    bool _reopen_view_menu_flag = false;
    // When set, the shell's message boxes are handed to it instead of being
    // run modally; it returns the button that answers them (tests use it).
    std::function<int(QMessageBox&)> message_box_hook;
    // When set, the canvas's context menus are handed to it (fully built)
    // instead of being run; it returns the chosen action or null.
    std::function<QAction*(QMenu&)> context_menu_hook;
    // When set, the modal dialogs of the canvas's modes and of the column
    // import are handed to it (fully set up) instead of being run; it
    // returns the result code.
    std::function<int(QDialog&)> dialog_hook;

    // ---- Settings (app/editor/main_window_settings.cpp) --------------------------
    QString autosave_path = QStringLiteral("AutoSave");
    int autosave_interval = 10;  // minutes
    int cross_cursor_size = 15;
    QString language = QStringLiteral("Русский");
    QTimer* autosave_timer = nullptr;
    // The last options of the import with a chosen column order (none until
    // it has been used).
    std::optional<korvel::ColumnImportOptions> column_import_options;

    // ---- Command history (app/editor/main_window_history.cpp) --------------------
    korvel::CommandHistory history;  // undo_stack, redo_stack
    std::optional<QString> last_command_name;
    std::function<void()> last_command_function;
    bool last_command_supports_redo = false;

    bool execute_command(korvel::CommandPtr command);
    void add_command(korvel::CommandPtr command);
    void undo_last_action();
    void redo_last_action();
    bool can_undo() const { return history.can_undo(); }
    bool can_redo() const { return history.can_redo(); }
    void set_last_command(const QString& command_name, std::function<void()> command_function,
                          bool supports_redo = false);
    QString _localize_command_name(const QString& name) const;

    // ---- Localisation (app/editor/main_window_language.cpp) ----------------------
    // Text in the current interface language.
    QString _tr(const QString& ru, const QString& en, const QString& zh) const;
    korvel::Language current_language() const { return korvel::language_of(language.toStdString()); }

    // ---- Widgets (app/editor/main_window.cpp, app/editor/main_window_menus.cpp) --------
    QMenuBar* menu_bar = nullptr;
    QToolBar* toolbar = nullptr;
    QLabel* nord_label = nullptr;
    QLabel* east_label = nullptr;
    QLabel* project_label = nullptr;
    QLabel* slogan_label = nullptr;
    QLabel* scale_label = nullptr;
    QLineEdit* scale_input = nullptr;
    QLabel* height_label = nullptr;
    QLineEdit* height_input = nullptr;
    QLabel* step_label = nullptr;
    QLineEdit* step_input = nullptr;
    QLabel* lang_code_label = nullptr;
    QAction* theme_action = nullptr;
    QAction* edit_tin_edge_btn = nullptr;
    DrawingWidget* drawing_widget = nullptr;

    QMenu* file_menu = nullptr;
    QMenu* points_menu = nullptr;
    QMenu* surface_menu = nullptr;
    QMenu* symbols_menu = nullptr;
    QMenu* map_menu = nullptr;
    QMenu* view_menu = nullptr;
    QMenu* about_menu = nullptr;

    QAction *new_action = nullptr, *open_action = nullptr, *close_action = nullptr, *save_action = nullptr,
            *save_as_action = nullptr, *save_dxf_action = nullptr, *export_action = nullptr,
            *print_plan_action = nullptr, *properties_action = nullptr, *settings_action = nullptr, *exit_action = nullptr;
    QAction *load_txt_action = nullptr, *load_dxf_action = nullptr, *create_point_action = nullptr,
            *delete_point_action = nullptr, *edit_height_action = nullptr;
    QAction *create_structural_action = nullptr, *delete_structural_action = nullptr,
            *create_contour_manual_action = nullptr, *create_contour_auto_action = nullptr,
            *delete_contour_action = nullptr, *build_tin_action = nullptr, *delete_tin_action = nullptr,
            *edit_edge_action = nullptr, *volume_action = nullptr;
    QAction *forest_action = nullptr, *grass_action = nullptr, *bushes_action = nullptr, *lawn_action = nullptr,
            *cliff_action = nullptr, *rock_action = nullptr, *slope_unfort_action = nullptr,
            *slope_fort_action = nullptr, *stones_action = nullptr, *delete_symbol_action = nullptr;
    QAction *zoom_in_action = nullptr, *zoom_out_action = nullptr, *zoom_window_action = nullptr,
            *fit_view_action_menu = nullptr;
    QAction *action_points = nullptr, *action_point_name = nullptr, *action_point_height = nullptr,
            *action_point_desc = nullptr, *action_structure_lines = nullptr, *action_surface_contours = nullptr,
            *action_tin_surface = nullptr, *action_contours = nullptr, *action_contour_labels = nullptr,
            *action_symbols = nullptr, *action_grid = nullptr;
    QAction *about_desc_action = nullptr, *about_help_action = nullptr;

    // ---- Shell operations (app/editor/main_window.cpp) ----------------------------
    bool check_project_exists();
    QString get_initial_directory();
    void update_menu_state();
    void update_window_title();
    void update_statusbar_coords(std::optional<double> north = std::nullopt, std::optional<double> east = std::nullopt);
    void show_about_description();
    void show_about_help();
    void exit_application();
    void on_view_changed();
    void _schedule_reopen_view_menu();
    void _on_view_menu_about_to_hide();
    void _reopen_view_menu();
    void menu_map_zoom_window();
    int run_message_box(QMessageBox& box);
    // The menu at a global position, or the hook's choice; null when nothing was chosen.
    QAction* run_context_menu(QMenu& menu, const QPoint& global_pos);
    int run_dialog(QDialog& dialog);
    void create_status_bar();
    QString _slogan() const;
    void _refresh_slogan();  // the slogan in the current language

    // ---- Menus and toolbar (app/editor/main_window_menus.cpp) ---------------------
    void create_menus();
    void init_toolbar();
    QAction* add_action(const QString& icon_name, const QString& text, const QString& tooltip);
    void on_scale_changed(const QString& text);
    void on_height_changed(const QString& text);
    void on_step_changed(const QString& text);

    // ---- Languages and themes (app/editor/main_window_language.cpp, app/editor/main_window_theme.cpp)
    void cycle_language();
    void update_ui_language();
    void _refresh_menu_translations();
    void toggle_theme();
    void apply_theme();
    void update_theme_icon();
    void set_light_theme();
    void set_dark_theme();
    QString _lang_code() const;
    std::pair<QString, QString> _coord_prefixes() const;

    // ---- Settings and autosave (app/editor/main_window_settings.cpp) --------------
    void load_settings();
    void save_settings();
    void open_settings();
    void setup_autosave_timer(int interval_minutes);
    void perform_autosave();

    // ---- Project properties (gui/dialogs, app/editor/main_window_properties.cpp) --
    void project_properties();

    // ---- Project file (model/editor/main_window_project.cpp) ----------------------
    void new_project();
    void open_project();
    // Opens the project file at `path` as Open does once its dialog has given the path.
    void open_project_file(const QString& path);
    bool save_project();
    void save_project_as();
    void close_project();
    // When set, the file dialogs of the project and import flows are handed
    // to it (save?, title, start path, filter) instead of being shown; it
    // returns the chosen path or an empty text (tests use it).
    std::function<QString(bool, const QString&, const QString&, const QString&)> file_dialog_hook;
    QString choose_file(bool save, const QString& title, const QString& start, const QString& filter);

    // ---- Point import (model/editor/main_window_import.cpp) -----------------------
    void load_points_from_txt();
    void menu_points_load_dxf();
    void menu_points_import_columns();  // model/editor/main_window_import_columns.cpp

    // ---- Point editing, surface, symbols, export (their folders) ----------
    void menu_points_create_new();
    void menu_points_delete();
    void menu_points_edit_height();
    void menu_points_delete_in_contour();
    void menu_surface_create_structural_line();
    void menu_surface_delete_structural_line();
    void menu_surface_create_contour_manual();
    void menu_surface_create_contour_auto();
    void menu_surface_delete_contour();
    void menu_surface_build_tin();
    void menu_surface_delete_tin();
    void on_edit_edge_action_triggered();
    void menu_surface_volume();
    void menu_symbols_forest();
    void menu_symbols_grass();
    void menu_symbols_bushes();
    void menu_symbols_lawn();
    void menu_symbols_cliff();
    void menu_symbols_rock();
    void menu_symbols_slope_unfortified();
    void menu_symbols_slope_fortified();
    void menu_symbols_stones();
    void menu_symbols_delete_symbol();
    void menu_file_save_dxf();
    void menu_file_export();
    void menu_file_print_plan();  // export/editor/main_window_plan_sheet.cpp
    // The contour labels of the scene, placed again only when it changed.
    mutable korvel::ContourLabelCache contour_label_cache;

protected:
    void closeEvent(QCloseEvent* event) override;
};
