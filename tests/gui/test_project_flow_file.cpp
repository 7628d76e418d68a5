// New, Open, Save, Save As and Close on the main window: their messages and
// questions, what they change, and bad files that keep the program usable.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <limits>

#include "model/project_file_reader.h"
#include "test_project_flow_fixture.h"

namespace {

// Assigns the list instead of appending, so a second call, as in the loop over bad names, still
// leaves three points. The points don't lie on one line, so they can also form a triangle. The
// dirty flag isn't touched; a test that needs it sets it itself.
void add_points(MainWindow& w) {
    w.scene.points = {korvel::make_point("A", 10.0, 20.0, 1.0), korvel::make_point("B", 11.0, 21.0, 2.0),
                      korvel::make_point("C", 12.0, 20.0, 3.0)};
}

// Runs on the window as SetUp leaves it, with no name, folder or points given. The box count is an
// ASSERT because last_box() on an empty list would be undefined behaviour.
TEST_F(ProjectFlow, SaveWithoutProjectOrPoints) {
    EXPECT_FALSE(w->save_project());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_box().title, "Сохранение");
    EXPECT_TRUE(last_box().text.startsWith("Ни один проект еще не открыт."));
}

TEST_F(ProjectFlow, SaveOfPointsWithoutAProjectAsksForItsProperties) {
    add_points(*w);
    // Queued before the blocking call: the zero timer fires once the dialog runs its own event
    // loop, and by then the dialog is the active modal widget. Without it save_project() would
    // wait for a user. If some other widget or none is active, the cast gives null and nothing is
    // rejected.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    EXPECT_FALSE(w->save_project());
    EXPECT_TRUE(boxes.empty());  // cancelled: no message
    EXPECT_EQ(w->scene.points.size(), 3u);
}

// The first save finds no demo.json, so it needs no queued answer; the later two meet the file and
// each take one.
TEST_F(ProjectFlow, SaveWritesThenAsksBeforeOverwriting) {
    open_project_state("demo");
    add_points(*w);
    // Set by hand, so that the check after the save shows the flag being cleared and not merely
    // never set.
    w->project.project_dirty = true;
    ASSERT_TRUE(w->save_project());
    EXPECT_FALSE(w->project.project_dirty);
    EXPECT_EQ(last_box().title, "Сохранение завершено");
    EXPECT_EQ(last_box().text, "Проект успешно сохранен:\n" + path("demo.json"));
    // Kept as the reference for both later saves: the bytes must be equal after No and differ
    // after Yes, because a point is removed in between.
    const QByteArray first = read("demo.json");
    EXPECT_TRUE(first.contains("\"name\": \"demo\""));

    // Second save: the question; No writes nothing and keeps the flag.
    w->scene.points.pop_back();
    w->project.project_dirty = true;
    answers.push_back(QMessageBox::No);
    EXPECT_FALSE(w->save_project());
    EXPECT_EQ(last_box().title, "Файл существует");
    EXPECT_EQ(last_box().text, "Файл 'demo.json' уже существует.\nПерезаписать?");
    EXPECT_EQ(read("demo.json"), first);
    EXPECT_TRUE(w->project.project_dirty);
    answers.push_back(QMessageBox::Yes);
    EXPECT_TRUE(w->save_project());
    EXPECT_NE(read("demo.json"), first);
    EXPECT_FALSE(w->project.project_dirty);
}

// The names cover a step up, a step down into a subfolder, and the parent folder itself. Each pass
// sets the name, points and flag again, so a pass doesn't depend on the one before.
TEST_F(ProjectFlow, NamesThatLeaveTheFolderAreRefusedWithTheSaveErrorBox) {
    for (const char* name : {"../escape", "sub/name", ".."}) {
        SCOPED_TRACE(name);
        open_project_state(name);
        add_points(*w);
        w->project.project_dirty = true;
        EXPECT_FALSE(w->save_project());
        EXPECT_EQ(last_box().title, "Ошибка сохранения");
        EXPECT_TRUE(last_box().text.startsWith("Не удалось сохранить проект:\n"));
        EXPECT_TRUE(w->project.project_dirty);
    }
    // The name "../escape" joined to the project folder would put escape.json in the parent of the
    // temporary folder, so that is where its absence is checked.
    QDir parent(dir.path());
    parent.cdUp();
    EXPECT_FALSE(QFile::exists(parent.filePath("escape.json")));
    // Close does not discard such a project without asking.
    w->close_project();
    // The project is still dirty and its name still refused, so closing ends in this question. No
    // answer is queued, the hook therefore returns No, and the three points stay.
    EXPECT_TRUE(last_box().text.endsWith("Закрыть проект без сохранения?"));
    EXPECT_EQ(w->scene.points.size(), 3u);
}

// The inner dot in "new.name.json" matters: just the last suffix is dropped, giving "new.name" and
// not "new". The name, folder, title and the name inside the file must all agree afterwards.
TEST_F(ProjectFlow, SaveAsTakesNameAndFolderFromThePath) {
    open_project_state("old");
    add_points(*w);
    w->project.project_dirty = true;
    // The folder has to exist before the save, since a path in a missing folder is the failing
    // case further down.
    QDir(dir.path()).mkdir("other");
    chosen.push_back(path("other/new.name.json"));
    w->save_project_as();
    EXPECT_EQ(w->project.project_name, "new.name");
    EXPECT_EQ(QString::fromStdString(w->project.project_folder), path("other"));
    EXPECT_FALSE(w->project.project_dirty);
    EXPECT_EQ(last_box().text, "Проект успешно сохранен как:\n" + path("other/new.name.json"));
    EXPECT_EQ(w->windowTitle(), "Korvel - Surface creator v.2.0 - new.name");
    EXPECT_TRUE(read("other/new.name.json").contains("\"name\": \"new.name\""));

    // A failing write restores the previous name and folder.
    w->project.project_dirty = true;
    // This folder is never created, so the write fails. The name must still be "new.name" and not
    // "x", and the flag stays set because nothing was saved.
    chosen.push_back(path("no_such_folder/x.json"));
    w->save_project_as();
    EXPECT_EQ(w->project.project_name, "new.name");
    EXPECT_EQ(last_box().title, "Ошибка сохранения");
    EXPECT_TRUE(w->project.project_dirty);
}

// A round trip: fill the scene, save, close, move the settings away from their saved values, then
// open the file. The steps in between make sure that what is checked at the end came from the file
// and wasn't left over in the window.
TEST_F(ProjectFlow, OpenRestoresTheSceneViewAndSettings) {
    open_project_state("round");
    add_points(*w);
    // The contour and the triangle are built from the scene's own points, and after loading they
    // are compared with the reloaded scene points again, not just by name.
    w->scene.completed_contours = {{w->scene.points[0], w->scene.points[1], w->scene.points[2]}};
    w->scene.tin_triangles = {{w->scene.points[0], w->scene.points[1], w->scene.points[2]}};
    w->scene.elevation_contours = {{1.5, {{{20.0, 10.0}, {21.0, 11.0}}}, false}};
    // Given as C, A on purpose: the check after loading expects the pair A, C, so the order of the
    // two names must not matter.
    w->scene.locked_edges = {korvel::make_locked_edge("C", "A")};
    if (w->action_point_height) w->action_point_height->setChecked(true);
    w->language = "English";
    w->cross_cursor_size = 42;
    ASSERT_TRUE(w->save_project());
    // close_project() saves a dirty project; with the flag down, round.json stays as it was just
    // written.
    w->project.project_dirty = false;
    w->close_project();
    EXPECT_TRUE(w->scene.points.empty());
    EXPECT_TRUE(w->scene.locked_edges.empty());
    // The name after closing is Russian although the language is English at this point.
    // new_project() differs: there an English window gives "New project".
    EXPECT_EQ(w->project.project_name, "Новый проект");
    if (w->action_point_height) w->action_point_height->setChecked(false);
    // Both settings get values other than the saved "English" and 42, otherwise the checks after
    // opening would pass without anything being loaded.
    w->language = "Русский";
    w->cross_cursor_size = 15;

    chosen.push_back(path("round.json"));
    w->open_project();
    ASSERT_EQ(w->scene.points.size(), 3u);
    ASSERT_EQ(w->scene.completed_contours.size(), 1u);
    EXPECT_EQ(w->scene.completed_contours[0][1], w->scene.points[1]);
    EXPECT_EQ(w->scene.tin_triangles.at(0).c, w->scene.points[2]);
    EXPECT_EQ(w->scene.elevation_contours.size(), 1u);
    EXPECT_EQ(w->scene.locked_edges, (std::set<korvel::LockedEdge>{{"A", "C"}}));
    EXPECT_EQ(w->project.project_name, "round");
    EXPECT_FALSE(w->project.project_dirty);
    EXPECT_TRUE(w->project.is_open());
    if (w->action_point_height) EXPECT_TRUE(w->action_point_height->isChecked());
    EXPECT_EQ(w->language, "English");  // the project's settings are applied
    EXPECT_EQ(w->cross_cursor_size, 42);
    // The window was Russian just before opening, so an English title also shows that the file's
    // language is applied before the message is built.
    EXPECT_EQ(last_box().title, "Load complete");
    EXPECT_EQ(last_box().text, "Project loaded successfully:\nround.json\nPoints: 3\nContours: 1");
    EXPECT_EQ(w->windowTitle(), "Korvel - Surface creator v.2.0 - round");
}

TEST_F(ProjectFlow, BadFilesGiveTheLoadErrorBox) {
    struct Case {
        const char* what;
        QByteArray bytes;
        // How many points the scene holds after the failed load. It is 1 where A is read before
        // the text in B's "north" stops the reading: a failed load keeps what it had already
        // added.
        size_t points_after;
    } cases[] = {
        {"empty", "", 0},
        {"garbage", QByteArray(20000, '\x9c'), 0},
        {"cut short", R"({"graphics": {"points": [{"name": "A", "north": 1.0)", 0},
        {"string for a number",
         R"({"project_info": {"name": "p"}, "graphics": {"points": [{"name": "A"}, {"name": "B", "north": "north"}]}})",
         1},
        {"nan coordinate", R"({"graphics": {"points": [{"name": "A", "north": "nan"}]}})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("bad.json", c.bytes);
        chosen.push_back(path("bad.json"));
        w->open_project();
        EXPECT_EQ(last_box().title, "Ошибка загрузки");
        EXPECT_TRUE(last_box().text.startsWith("Не удалось загрузить проект:\n"));
        EXPECT_EQ(w->scene.points.size(), c.points_after);
        // Lowering the flag lets the close go through without a save, and the close empties the
        // scene. Otherwise the point left by the "string for a number" case would be counted in
        // the next one.
        w->project.project_dirty = false;
        w->close_project();
    }
}

TEST_F(ProjectFlow, OpenAFileWithoutContoursKeepsNoneUntilSave) {
    // The raw string is cut in two to insert the real temporary folder. Qt paths use forward
    // slashes, so the path needs no escaping in JSON.
    write("t.json", R"({"project_info": {"name": "t", "folder": ")" + dir.path().toUtf8() + R"("},
        "graphics": {"points": [{"name": "A", "north": 0.0, "east": 0.0, "height": 0.0},
                                {"name": "B", "north": 0.0, "east": 10.0, "height": 10.0},
                                {"name": "C", "north": 10.0, "east": 0.0, "height": 5.0}],
                     "tin_triangles": [{"point_a": {"name": "A"}, "point_b": {"name": "B"}, "point_c": {"name": "C"}}],
                     "contour_lines": []}})");
    chosen.push_back(path("t.json"));
    w->open_project();
    // The triangle in the file holds nothing but point names, so its corners have to be found
    // among the loaded points.
    EXPECT_EQ(w->scene.tin_triangles.size(), 1u);
    EXPECT_TRUE(w->scene.elevation_contours.empty());
    EXPECT_EQ(w->project.project_folder, dir.path().toStdString());
    // The next save computes them from the TIN and writes them.
    answers.push_back(QMessageBox::Yes);
    // t.json already exists, so this save asks before overwriting and takes the queued Yes; the
    // hook's default No would make it return false.
    ASSERT_TRUE(w->save_project());
    EXPECT_FALSE(w->scene.elevation_contours.empty());
    EXPECT_TRUE(read("t.json").contains("\"elevation\": "));
}

TEST_F(ProjectFlow, CloseSavesADirtyProjectAndResetsEverything) {
    open_project_state("closing");
    add_points(*w);
    w->project.project_dirty = true;
    // A placeholder command, there so that the empty undo stack after closing proves something.
    w->history.undo_stack.push_back(std::make_unique<korvel::Command>("x"));
    w->close_project();
    EXPECT_TRUE(QFile::exists(path("closing.json")));
    EXPECT_TRUE(w->scene.points.empty());
    EXPECT_TRUE(w->history.undo_stack.empty());
    EXPECT_EQ(w->project.project_name, "Новый проект");
    EXPECT_EQ(w->project.survey_scale, "1000");
    EXPECT_EQ(w->windowTitle(), "Korvel - Surface creator v.2.0");
    // Closing writes the settings too, and into the working directory, which SetUp has moved to
    // the temporary folder.
    EXPECT_TRUE(QFile::exists(path("korvel_settings.json")));
}

// Rejecting the properties dialog still leaves the default name, in the window's language. A name
// without a folder doesn't count as an open project.
TEST_F(ProjectFlow, NewCancelledLeavesNoProjectOpen) {
    w->language = "English";
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    w->new_project();
    EXPECT_EQ(w->project.project_name, "New project");
    EXPECT_TRUE(w->project.project_folder.empty());
    EXPECT_FALSE(w->project.is_open());
}

}  // namespace

namespace {

TEST_F(ProjectFlow, ARefusedCloseKeepsTheProjectThroughOpenAndNew) {
    open_project_state("keep");
    add_points(*w);
    w->project.project_dirty = true;
    // Building the document fails before anything is written (a point that
    // is not a number), and the user does not close without saving.
    w->scene.points.push_back(korvel::make_point("bad", std::numeric_limits<double>::quiet_NaN(), 0, 0));
    chosen.push_back(path("other.json"));
    // Answers the question about closing without saving, which open_project() reaches before its
    // file dialog. The path queued above is therefore left unused.
    answers.push_back(QMessageBox::No);
    w->open_project();
    EXPECT_EQ(w->project.project_name, "keep");
    // The three points of add_points() plus the one with the NaN coordinate.
    EXPECT_EQ(w->scene.points.size(), 4u);
    EXPECT_EQ(last_box().title, "Ошибка сохранения");
    EXPECT_TRUE(last_box().text.endsWith("Закрыть проект без сохранения?"));
    EXPECT_TRUE(dialog_titles.empty());  // no file was asked for
    // Yes closes without saving.
    answers.push_back(QMessageBox::Yes);
    w->close_project();
    EXPECT_TRUE(w->scene.points.empty());
    // Neither attempt to save got as far as creating the file.
    EXPECT_FALSE(QFile::exists(path("keep.json")));
}

}  // namespace
