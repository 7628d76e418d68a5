// Interface language of the main window: the choice of texts, the language
// cycle of the toolbar and the refresh of every standing text.
#include <QStringList>
#include <cstdio>
#include <exception>

#include "app/editor/main_window.h"
#include "app/editor/qt_translations.h"

// Chooses texts by the interface language and carries a change of language through the window. The
// stored language name is the one source: current_language() maps it for _tr, and _lang_code reads
// it directly. cycle_language moves the name on and saves it before update_ui_language runs its
// guarded refresh steps.
QString MainWindow::_tr(const QString& ru, const QString& en, const QString& zh) const {
    switch (current_language()) {
        case korvel::Language::English:
            return en;
        case korvel::Language::Chinese:
            return zh;
        default:
            return ru;
    }
}

// Looks for parts of the name, so both "English" and a Russian name containing "англ" give EN. An
// unknown name gives RU.
QString MainWindow::_lang_code() const {
    const QString lower = language.toLower();
    if (lower.contains(QStringLiteral("eng")) || lower.contains(QStringLiteral("англ"))) return QStringLiteral("EN");
    if (lower.contains(QStringLiteral("китай")) || lower.contains(QStringLiteral("中"))) return QStringLiteral("CH");
    return QStringLiteral("RU");
}

std::pair<QString, QString> MainWindow::_coord_prefixes() const {
    return {_tr("Север:", "North:", "北:"), _tr("Восток:", "East:", "東:")};
}

void MainWindow::cycle_language() {
    static const QStringList order = {QStringLiteral("Русский"), QStringLiteral("English"), QStringLiteral("中國人")};
    const QString previous = language;
    // An unknown name has index -1 and counts as 0, so the next language is English. From the last
    // entry, (2 + 1) % 3 leads back to Russian.
    const int index = std::max(0, static_cast<int>(order.indexOf(language)));
    language = order[(index + 1) % order.size()];
    save_settings();
    update_ui_language();
    if (lang_code_label) lang_code_label->setText(_lang_code());
    if (language != previous && project.is_open()) {
        // With a project open, the switch counts as an unsaved change.
        project.project_dirty = true;
        update_menu_state();
    }
}

namespace {

// One refresh step; a failure is reported and the next step still runs.
template <typename F>
void guarded(const char* what, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        std::printf("Error in %s: %s\n", what, e.what());
        // Flushed at once, so the message is not lost in the buffer if a later step ends the
        // program.
        std::fflush(stdout);
    } catch (...) {
        std::printf("Error in %s\n", what);
        std::fflush(stdout);
    }
}

}  // namespace

void MainWindow::update_ui_language() {
    guarded("use_qt_translations", [this] { korvel_shell::use_qt_translations(current_language()); });
    guarded("_refresh_menu_translations", [this] { _refresh_menu_translations(); });
    guarded("init_toolbar", [this] { init_toolbar(); });
    guarded("update_statusbar_coords", [this] { update_statusbar_coords(); });
    guarded("update_window_title", [this] { update_window_title(); });
    guarded("slogan", [this] { _refresh_slogan(); });
}
