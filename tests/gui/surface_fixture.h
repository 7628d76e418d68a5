/*
 * Drives a shown window through queues and records. A test fills chosen and menu_answers before
 * the action that opens a dialog or menu; the hooks take entries from the front and note the boxes
 * and menus they saw. open_project and load_sample prepare the model, at turns world points into
 * canvas positions, and click and key send events straight to the canvas. scene_text then flattens
 * the scene into one string, so that states before and after an edit can be compared.
 */
#pragma once
// A shown main window with an open project in a temporary folder, whose
// message boxes, file dialogs and canvas context menus are answered by the
// test; clicks go to the canvas as mouse events at the screen positions of
// world points.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <deque>
#include <set>
#include <sstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"

struct SurfaceFlow : ::testing::Test {
    QTemporaryDir dir;
    QString old_cwd = QDir::currentPath();
    std::unique_ptr<MainWindow> w;
    DrawingWidget* canvas = nullptr;
    struct Box {
        QString title, text;
        QMessageBox::Icon icon;
    };
    std::vector<Box> boxes;
    std::deque<QString> chosen;        // paths the file dialogs return
    std::deque<QString> menu_answers;  // entry texts to choose; "" dismisses
    std::vector<QStringList> menus;    // entries of every menu shown
    std::vector<QString> menu_styles;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        w = std::make_unique<MainWindow>();
        w->message_box_hook = [this](QMessageBox& box) {
            boxes.push_back({box.windowTitle(), box.text(), box.icon()});
            // There is no queue here: questions get No and other boxes Ok, so a test that needs
            // another answer has to replace the hook.
            return static_cast<int>(box.icon() == QMessageBox::Question ? QMessageBox::No : QMessageBox::Ok);
        };
        w->file_dialog_hook = [this](bool, const QString&, const QString&, const QString&) {
            // With no path queued the null string is returned, as Qt's own file dialogs do when
            // cancelled.
            if (chosen.empty()) return QString();
            QString p = chosen.front();
            chosen.pop_front();
            return p;
        };
        canvas = w->drawing_widget;
        w->context_menu_hook = [this](QMenu& menu) -> QAction* {
            QStringList texts;
            for (QAction* a : menu.actions())
                if (!a->isSeparator()) texts << a->text();
            menus.push_back(texts);
            menu_styles.push_back(menu.styleSheet());
            // Each menu uses up one answer, an empty one included: with "" and "Delete" queued,
            // the first menu is dismissed and the second looks for "Delete". A text that matches
            // no entry also dismisses the menu without failing the test.
            const QString answer = menu_answers.empty() ? QString() : menu_answers.front();
            if (!menu_answers.empty()) menu_answers.pop_front();
            for (QAction* a : menu.actions())
                if (!answer.isEmpty() && a->text() == answer) return a;
            return nullptr;
        };
        w->resize(1400, 1000);
        w->show();
        // Delivers the pending show and layout events, so that the canvas has its size before a
        // test asks for screen positions.
        QApplication::processEvents();
    }
    void TearDown() override {
        w.reset();
        QDir::setCurrent(old_cwd);
    }
    void open_project(const std::string& name = "site") {
        w->project.project_name = name;
        w->project.project_folder = dir.path().toStdString();
    }
    // The path goes to the back of the queue, so no other path may be waiting in chosen when this
    // is called.
    void load_sample() {
        chosen.push_back(QStringLiteral(KORVEL_SAMPLES_DIR "/survey_points.txt"));
        w->load_points_from_txt();
        ASSERT_EQ(w->scene.points.size(), 400u);
    }
    // The conversion returns an optional that is dereferenced unchecked, so the canvas must
    // already be able to convert the point. The pair is north first, then east.
    QPoint at(double north, double east) const {
        return *canvas->world_to_screen_coordinates(std::make_pair(north, east));
    }
    QPoint at(const korvel::PointRef& p) const { return at(p->north, p->east); }
    // button is the one that changed, buttons those held after the event; a release therefore
    // names its button but passes none as held.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, canvas->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    // The move without buttons lets the canvas see the pointer arrive at pos before the press.
    void click(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, pos, button, button);
        send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }
    void key(int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
    }
    QString status() const { return w->statusBar()->currentMessage(); }

    // The scene as text: points, boundaries, triangles and locked edges by
    // point names, contours by level and vertex count, the grid by size.
    // A scene text without its "lock" lines.
    static std::string strip_locks(const std::string& text) {
        std::istringstream in(text);
        std::string line, out;
        // rfind with position 0 matches only at the start of a line: "lock A B" is dropped,
        // "boundary lock A" is kept.
        while (std::getline(in, line))
            if (line.rfind("lock ", 0) != 0) out += line + "\n";
        return out;
    }
    // Everything is written in container order, so the same triangles in another order give
    // another text. Point coordinates are left out: moving a point does not by itself change the
    // points, boundary or tri lines.
    std::string scene_text(bool with_locks = true) const {
        std::ostringstream out;
        const korvel::Scene& s = w->scene;
        out << "points " << s.points.size() << "\n";
        for (const auto& b : s.completed_contours) {
            out << "boundary";
            for (const auto& p : b) out << " " << p->name;
            out << "\n";
        }
        for (const auto& t : s.tin_triangles)
            out << "tri " << t.a->name << " " << t.b->name << " " << t.c->name << "\n";
        if (with_locks)
            for (const auto& e : s.locked_edges) out << "lock " << e.first << " " << e.second << "\n";
        for (const auto& c : s.elevation_contours) {
            // Vertices are summed over all polylines of the level: two polylines of 3 and 5
            // vertices end the line with "2 8".
            std::size_t n = 0;
            for (const auto& l : c.polylines) n += l.size();
            out << "contour " << c.elevation << " " << c.thick << " " << c.polylines.size() << " " << n << "\n";
        }
        out << "grid " << s.grid_nodes.size() << "\n";
        return out.str();
    }
};
