// "Save DXF" and "Save PDF" (with GeoJSON and OBJ as further file types),
// driven through the menu actions with the dialogs and boxes answered by
// the test.
#include <QAction>
#include <QFileInfo>
#include <cmath>

#include "test_project_flow_fixture.h"

namespace {

// Drives the "Save DXF" and "Save PDF" handlers from menu action to written file. SetUp opens a
// project state, gives the scene three points and one triangle, and refreshes the menu last, so
// that the actions' enabled state matches that scene. A test queues its answers for the save
// dialog in `chosen`, triggers an action, then reads back the dialog titles, the message boxes in
// the order shown, and the files in the temporary folder.
struct ExportMenu : ProjectFlow {
    void SetUp() override {
        ProjectFlow::SetUp();
        open_project_state("участок");
        auto a = korvel::make_point("P1", 100.0, 200.0, 10.0), b = korvel::make_point("Угол", 100.0, 260.0, 12.0),
             c = korvel::make_point("测点", 160.0, 230.0, 15.0);
        w->scene.points = {a, b, c};
        w->scene.tin_triangles = {{a, b, c}};
        w->update_menu_state();
    }
    std::vector<QString> titles() const {
        std::vector<QString> t;
        for (const ShownBox& b : boxes) t.push_back(b.title);
        return t;
    }
};

}  // namespace

// The chosen path has no extension, so the handler has to add it: "plan" becomes plan.dxf, and the
// success box names the completed path, not the one typed.
TEST_F(ExportMenu, SaveDxfAppendsTheExtensionAndReportsThePath) {
    ASSERT_TRUE(w->save_dxf_action->isEnabled());
    chosen.push_back(path("plan"));
    w->save_dxf_action->trigger();
    ASSERT_EQ(dialog_titles, (std::vector<QString>{"Сохранить DXF"}));
    const QByteArray dxf = read("plan.dxf");
    EXPECT_TRUE(dxf.contains("AC1024"));
    EXPECT_TRUE(dxf.contains("3DFACE"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_box().title, "Экспорт");
    EXPECT_EQ(last_box().text, "Файл успешно сохранён:\n" + path("plan.dxf"));
}

// The folder is not created on the user's behalf: the save fails, the box carries the reason, and
// the folder is still absent afterwards.
TEST_F(ExportMenu, SaveDxfIntoAMissingFolderFailsWithTheReasonAndWritesNothing) {
    w->language = "English";
    chosen.push_back(path("no such folder/plan.DXF"));
    w->save_dxf_action->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_box().title, "Export");
    EXPECT_TRUE(last_box().text.startsWith("Failed to save DXF:\n")) << last_box().text.toStdString();
    EXPECT_TRUE(last_box().text.contains("does not exist")) << last_box().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("no such folder")));
}

TEST_F(ExportMenu, CancellingTheDialogWritesNothing) {
    // `chosen` is left empty, which the save dialog reports as a cancel.
    w->save_dxf_action->trigger();
    w->export_action->trigger();
    EXPECT_EQ(dialog_titles.size(), 2u);
    EXPECT_EQ(titles(), (std::vector<QString>{"Информация"}));  // only the notice before the PDF dialog
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.pdf", "*.dxf"}, QDir::Files).isEmpty());
}

TEST_F(ExportMenu, SavePdfTellsFirstThenWritesThePageWithItsExtension) {
    chosen.push_back(path("sheet"));
    w->export_action->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Информация");
    EXPECT_EQ(boxes[0].text, "Сохранение объектов в PDF соответствует видимым объектам на экране!");
    EXPECT_EQ(dialog_titles, (std::vector<QString>{"Сохранить PDF"}));
    EXPECT_EQ(boxes[1].text, "Файл успешно сохранён:\n" + path("sheet.pdf"));
    EXPECT_TRUE(read("sheet.pdf").startsWith("%PDF-"));
}

TEST_F(ExportMenu, TheExportDialogAlsoWritesGeoJsonAndObjByTheirExtension) {
    w->language = "中文";
    chosen = {path("plan.geojson"), path("mesh.OBJ")};
    w->export_action->trigger();
    w->export_action->trigger();
    EXPECT_TRUE(read("plan.geojson").startsWith("{\n  \"type\": \"FeatureCollection\""));
    // P1 was made with 100, 200, 10, and OBJ gets 200, 100, 10: the first two coordinates change
    // places. The upper-case extension is matched and kept as typed.
    EXPECT_TRUE(read("mesh.OBJ").startsWith("# OBJ exported by Korvel\nv 200.0 100.0 10.0\n"));
    // Each export shows two boxes, the notice and then the result, so indexes 1 and 3 hold the
    // results.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].title, "信息");
    EXPECT_EQ(boxes[1].title, "導出");
    EXPECT_EQ(boxes[1].text, "文件已成功保存：\n" + path("plan.geojson"));
    EXPECT_EQ(boxes[3].text, "文件已成功保存：\n" + path("mesh.OBJ"));
}

TEST_F(ExportMenu, AFailedExportLeavesTheOlderFileAndSaysWhy) {
    write("plan.geojson", "older good file");
    // A triangle whose corner has a height that is not a number.
    w->scene.points.push_back(korvel::make_point("bad", 0.0, 0.0, std::nan("")));
    // The bad point has to be in the scene already, because back() picks it as the third corner.
    w->scene.tin_triangles.push_back({w->scene.points[0], w->scene.points[1], w->scene.points.back()});
    w->language = "English";
    chosen = {path("plan.geojson"), path("mesh.obj")};
    w->export_action->trigger();
    w->export_action->trigger();
    // Survival of the old text shows that a failing export does not truncate an existing file; the
    // OBJ case shows that it does not leave a new partial one either.
    EXPECT_EQ(read("plan.geojson"), "older good file");
    EXPECT_FALSE(QFileInfo::exists(path("mesh.obj")));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[1].text, "Failed to save GeoJSON:\nPoint «bad» has a coordinate that is not a finite number");
    EXPECT_EQ(boxes[3].text, "Failed to save OBJ:\nPoint «bad» has a coordinate that is not a finite number");
}

TEST_F(ExportMenu, WithoutAnOpenProjectOnlyTheWarningIsShown) {
    w->project.project_folder.clear();
    // The handlers are called directly, so their own check for an open project is tested whatever
    // state the menu actions are in.
    w->menu_file_save_dxf();
    w->menu_file_export();
    EXPECT_TRUE(dialog_titles.empty());
    EXPECT_EQ(titles(), (std::vector<QString>{"Проект не открыт", "Проект не открыт"}));
}
