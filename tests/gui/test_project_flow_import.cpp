// The Points menu imports: messages, the one command, its undo, and the
// repeatable last command.
#include <filesystem>

#include "test_project_flow_fixture.h"

namespace {

// Goes from this source file up past tests/gui to tests, then into data/import. The sample files
// are read from the source tree, which must therefore be present when the tests run.
const QString kImportData =
    QString::fromStdString((std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "import").string());

// Each of the two imports shows one box and stops before its file dialog.
TEST_F(ProjectFlow, ImportNeedsAnOpenProject) {
    w->load_points_from_txt();
    w->menu_points_load_dxf();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Проект не открыт");
    EXPECT_TRUE(dialog_titles.empty());  // nothing was asked for
}

TEST_F(ProjectFlow, TextImportIsOneUndoableCommand) {
    open_project_state();
    w->language = "English";
    // Four lines, two points: P1 is split by spaces and P2 by semicolons, the "#" line is a
    // comment, and the last line is dropped because "x" isn't a number.
    write("pts.txt", "P1 100.5 200.25 10.0 fence\n# c\nP2;101;201;10.5\nbad 1 x 3\n");
    chosen.push_back(path("pts.txt"));
    w->load_points_from_txt();
    ASSERT_EQ(dialog_titles.size(), 1u);
    EXPECT_EQ(dialog_titles[0], "Select points file");
    ASSERT_EQ(w->scene.points.size(), 2u);
    EXPECT_EQ(last_box().title, "Загрузка завершена");  // Russian in every language
    EXPECT_EQ(last_box().text, "Успешно загружено 2 точек");
    EXPECT_TRUE(w->project.project_dirty);
    // Both points share one command, so a single undo removes them together and a single redo
    // brings them back.
    ASSERT_EQ(w->history.undo_stack.size(), 1u);
    EXPECT_EQ(w->history.undo_stack.back()->name(), "Загрузить 2 точек");
    ASSERT_TRUE(w->last_command_name);
    EXPECT_EQ(*w->last_command_name, "Загрузить из txt");
    w->undo_last_action();
    EXPECT_TRUE(w->scene.points.empty());
    w->redo_last_action();
    EXPECT_EQ(w->scene.points.size(), 2u);
}

TEST_F(ProjectFlow, TextImportOfAWindows1251File) {
    open_project_state();
    chosen.push_back(kImportData + "/points_cp1251.txt");
    w->load_points_from_txt();
    ASSERT_EQ(w->scene.points.size(), 2u);
    EXPECT_EQ(w->scene.points[0]->name, "Реп1");
    EXPECT_EQ(w->scene.points[1]->annotation, "ёлка");
}

// A file that can be read but holds no points gives a warning, one that can't be read gives an
// error. Neither may leave a command to undo or to repeat.
TEST_F(ProjectFlow, TextImportFailures) {
    open_project_state();
    write("empty.txt", "# nothing here\n\n");
    chosen.push_back(path("empty.txt"));
    w->load_points_from_txt();
    EXPECT_EQ(last_box().title, "Предупреждение");
    EXPECT_EQ(last_box().text, "Не удалось загрузить точки из файла");
    chosen.push_back(path("missing.txt"));
    w->load_points_from_txt();
    EXPECT_EQ(last_box().title, "Ошибка");
    EXPECT_TRUE(last_box().text.startsWith("Не удалось прочитать файл:\n"));
    EXPECT_TRUE(w->scene.points.empty());
    EXPECT_TRUE(w->history.undo_stack.empty());
    EXPECT_FALSE(w->last_command_name);
    // No file chosen: nothing at all.
    const size_t shown = boxes.size();
    // The queue of paths is empty by now, so the hook returns an empty path, as if the dialog had
    // been cancelled.
    w->load_points_from_txt();
    EXPECT_EQ(boxes.size(), shown);
}

TEST_F(ProjectFlow, DxfImportNamesFromOneEachTime) {
    open_project_state();
    chosen.push_back(kImportData + "/survey_r2010.dxf");
    chosen.push_back(kImportData + "/survey_r12.dxf");
    w->menu_points_load_dxf();
    w->menu_points_load_dxf();
    ASSERT_EQ(w->scene.points.size(), 6u);
    // Index 3 is the first point of the second file. It is named "1" again: numbering restarts
    // with each file and doesn't avoid names already in the scene.
    EXPECT_EQ(w->scene.points[3]->name, "1");
    EXPECT_EQ(last_box().text, "Успешно загружено 3 точек из DXF файла");
    EXPECT_EQ(*w->last_command_name, "Загрузить из dxf");
    EXPECT_EQ(w->history.undo_stack.size(), 2u);
}

// Points without a usable height, a cut file and a binary file all end in the same warning.
TEST_F(ProjectFlow, DxfImportWithoutUsablePointsWarns) {
    open_project_state();
    for (const char* f : {"/flat_points.dxf", "/truncated.dxf", "/binary.dxf"}) {
        chosen.push_back(kImportData + f);
        w->menu_points_load_dxf();
        EXPECT_EQ(last_box().text,
                  "Не удалось загрузить точки из DXF файла или файл не содержит точек с координатой Z");
    }
    EXPECT_TRUE(w->scene.points.empty());
    EXPECT_TRUE(w->history.undo_stack.empty());
}

}  // namespace
