// The view after New, Open and the first import: the plan is shown whole,
// whatever view the previous plan left; a later import keeps the user's view.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "canvas/editor/drawing_widget.h"
#include "gui/dialogs/project_properties_dialog.h"
#include "test_dialogs_support.h"
#include "test_project_flow_fixture.h"

namespace {

// Points of a plan, `n` by `n` on a grid of `step` metres from (north, east).
QByteArray plan_text(double north, double east, int n, double step) {
    QByteArray text;
    for (int i = 0; i < n * n; ++i)
        text += QStringLiteral("P%1 %2 %3 100.0\n")
                    .arg(i + 1)
                    .arg(north + step * (i / n), 0, 'f', 3)
                    .arg(east + step * (i % n), 0, 'f', 3)
                    .toUtf8();
    return text;
}

struct ViewAfterFlows : ProjectFlow {
    DrawingWidget* canvas() { return w->drawing_widget; }

    void SetUp() override {
        ProjectFlow::SetUp();
        w->resize(1200, 800);
        w->show();
        QApplication::processEvents();
    }

    // The user wanders off: zoomed far in on a corner of the plan.
    void wander() {
        for (int i = 0; i < 12; ++i) canvas()->zoom_in_view();
        canvas()->set_view_state({canvas()->zoom_factor, canvas()->offset_x + 4000.0, canvas()->offset_y - 2500.0});
    }

    // Every point is on the canvas, and the view is the one Fit gives.
    void expect_whole_plan(const char* after) {
        ASSERT_FALSE(w->scene.points.empty()) << after;
        const QRect area = canvas()->rect();
        for (const auto& p : w->scene.points) {
            const auto at = canvas()->world_to_screen_coordinates(std::make_pair(p->north, p->east));
            ASSERT_TRUE(at) << after;
            EXPECT_TRUE(area.contains(*at)) << after << ": " << p->name << " off the canvas";
        }
        const korvel::ViewState now = canvas()->view_state();
        canvas()->fit_to_content();
        EXPECT_EQ(now.zoom_factor, canvas()->zoom_factor) << after;
        EXPECT_EQ(now.offset_x, canvas()->offset_x) << after;
        EXPECT_EQ(now.offset_y, canvas()->offset_y) << after;
    }

    void import_text(const QString& name, const QByteArray& text) {
        write(name, text);
        chosen.push_back(path(name));
        w->load_points_from_txt();
    }
};

TEST_F(ViewAfterFlows, NewAndTheFirstImportShowTheNewPlanWhole) {
    // A large plan, looked at closely.
    open_project_state("large");
    import_text("large.txt", plan_text(5490000.0, 7450000.0, 30, 40.0));
    ASSERT_EQ(w->scene.points.size(), 900u);
    expect_whole_plan("the first import");
    wander();

    // New: the empty plan has the plain view at once.
    const bool found = dialogs_test::drive_modal<ProjectPropertiesDialog>([&] { w->new_project(); },
                                                                          [&](ProjectPropertiesDialog* d) {
                                                                              d->name_input->setText("small");
                                                                              d->folder_input->setText(dir.path());
                                                                              d->ok_button->click();
                                                                          });
    ASSERT_TRUE(found);
    ASSERT_TRUE(w->project.is_open());
    EXPECT_EQ(canvas()->zoom_factor, 1.0);
    EXPECT_EQ(canvas()->offset_x, 0.0);
    EXPECT_EQ(canvas()->offset_y, 0.0);

    // Even from a wandered view, the first points of the new plan are shown
    // whole.
    wander();
    import_text("small.txt", plan_text(6000100.0, 400200.0, 4, 5.0));
    ASSERT_EQ(w->scene.points.size(), 16u);
    expect_whole_plan("the first import of the new plan");

    // A later import keeps the view the user chose.
    canvas()->zoom_in_view();
    const korvel::ViewState chosen_view = canvas()->view_state();
    import_text("more.txt", plan_text(6000130.0, 400230.0, 2, 5.0));
    ASSERT_EQ(w->scene.points.size(), 20u);
    EXPECT_EQ(canvas()->zoom_factor, chosen_view.zoom_factor);
    EXPECT_EQ(canvas()->offset_x, chosen_view.offset_x);
    EXPECT_EQ(canvas()->offset_y, chosen_view.offset_y);
}

TEST_F(ViewAfterFlows, OpenShowsTheOpenedPlanWhole) {
    open_project_state("site");
    import_text("site.txt", plan_text(5490000.0, 7450000.0, 10, 25.0));
    w->project.project_dirty = false;
    answers.push_back(QMessageBox::Yes);
    ASSERT_TRUE(w->save_project());
    wander();

    // Opening the plan again, from a view far off.
    w->close_project();
    wander();
    chosen.push_back(path("site.json"));
    w->open_project();
    ASSERT_EQ(w->scene.points.size(), 100u);
    expect_whole_plan("Open");

    // A project without points leaves no view of the plan before it.
    wander();
    write("empty.json", "{\"project_info\": {\"name\": \"empty\"}}");
    chosen.push_back(path("empty.json"));
    w->open_project();
    EXPECT_TRUE(w->scene.points.empty());
    EXPECT_EQ(canvas()->zoom_factor, 1.0);
    EXPECT_EQ(canvas()->offset_x, 0.0);
    EXPECT_EQ(canvas()->offset_y, 0.0);
}

}  // namespace
