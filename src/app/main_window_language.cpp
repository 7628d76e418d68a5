// Interface language of the main window.
#include "app/main_window.h"

QString MainWindow::_tr(const QString& ru, const QString& en, const QString& zh) const {
    switch (current_language()) {
        case korvel::Language::English: return en;
        case korvel::Language::Chinese: return zh;
        default: return ru;
    }
}
