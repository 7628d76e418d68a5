#pragma once
// An open project holding the sample survey (a 20 × 20 grid of points about
// 10 m apart) on the main window's own canvas at 800 × 600. Clicks go to the
// screen positions of named points as real mouse events; the canvas's menus
// are answered by entry text through the main window's menu hook, and every menu
// is recorded.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <filesystem>

#include "canvas/editor/drawing_widget.h"
#include "test_project_flow_fixture.h"

struct ShownMenu {
    QStringList entries;
    QString style_sheet;
};

struct SymbolsTest : ProjectFlow {
    DrawingWidget* canvas = nullptr;
    std::deque<QString> menu_choices;  // entry texts, in order; empty text: close the menu
    std::vector<ShownMenu> menus;

    static QString sample_survey() {
        return QString::fromStdString((std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                                       "samples" / "survey_points.txt")
                                          .string());
    }

    void SetUp() override {
        ProjectFlow::SetUp();
        open_project_state("symbols");
        canvas = w->drawing_widget;
        canvas->resize(800, 600);
        chosen.push_back(sample_survey());
        w->load_points_from_txt();
        ASSERT_EQ(w->scene.points.size(), 400u);
        canvas->fit_to_content();
        w->history.clear();
        boxes.clear();
        w->context_menu_hook = [this](QMenu& menu) -> QAction* {
            ShownMenu shown{{}, menu.styleSheet()};
            for (QAction* a : menu.actions()) shown.entries << a->text();
            menus.push_back(shown);
            if (menu_choices.empty()) return nullptr;
            const QString text = menu_choices.front();
            menu_choices.pop_front();
            if (text.isEmpty()) return nullptr;
            for (QAction* a : menu.actions())
                if (a->text() == text) return a;
            ADD_FAILURE() << "no menu entry " << text.toStdString();
            return nullptr;
        };
    }

    korvel::PointRef point(const std::string& name) const {
        for (const korvel::PointRef& p : w->scene.points)
            if (p->name == name) return p;
        ADD_FAILURE() << "no point " << name;
        return nullptr;
    }
    QPoint screen_of(double north, double east) const {
        return *canvas->world_to_screen_coordinates(std::make_pair(north, east));
    }
    QPoint screen_of(const std::string& name) const {
        const korvel::PointRef p = point(name);
        return p ? screen_of(p->north, p->east) : QPoint(-1000, -1000);
    }
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, canvas->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    void click_at(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, pos, button, button);
        send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }
    void click(const std::string& name) { click_at(screen_of(name)); }
    void click_all(std::initializer_list<const char*> names) {
        for (const char* n : names) click(n);
    }
    // A right click whose menu is answered with `entry` (empty: closed).
    void menu(const QString& entry, QPoint pos = QPoint(400, 300)) {
        menu_choices.push_back(entry);
        click_at(pos, Qt::RightButton);
    }
    QString status() const { return w->statusBar()->currentMessage(); }
};
