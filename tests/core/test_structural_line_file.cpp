// Structural lines made by the editor's commands, saved to a project file and
// opened again: the lines come back on the points of the list, each
// generated point once, also when two lines carry the same generated names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/project_document.h"
#include "model/command.h"
#include "surface/structural_line_editing.h"

namespace korvel {
namespace {

bool in_list(const PointList& list, const PointRef& p) { return std::find(list.begin(), list.end(), p) != list.end(); }

struct LineFile : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvel_lines_" + std::to_string(::getpid()));
    ProjectDocument doc;
    CommandHistory history;
    void SetUp() override {
        std::filesystem::create_directories(folder);
        doc.project.project_name = "lines";
        doc.project.project_folder = folder.string();
        doc.scene.points = {make_point("A", 0, 0, 10), make_point("B", 0, 9, 19), make_point("C", 20, 0, 0),
                            make_point("D", 20, 9, 9)};
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void line(int from, int to) {
        auto finished = finish_structural_line(doc.scene, doc.project, {doc.scene.points[from], doc.scene.points[to]});
        ASSERT_TRUE(finished.command);
        ASSERT_TRUE(history.execute_command(std::move(finished.command)));
    }
    ProjectDocument save_and_open() {
        const auto path = folder / "lines.json";
        EXPECT_EQ(save_project_document(path, doc, "2026-01-01 00:00:00"), "");
        ProjectDocument back;
        EXPECT_TRUE(open_project_document(path, back).ok());
        return back;
    }
};

// Every line's base and generated points are points of the list, and the
// generated ones sit where the saved line had them.
void expect_lines_like(const ProjectDocument& back, const ProjectDocument& doc) {
    ASSERT_EQ(back.scene.points.size(), doc.scene.points.size());
    ASSERT_EQ(back.scene.structural_lines.size(), doc.scene.structural_lines.size());
    for (std::size_t i = 0; i < doc.scene.structural_lines.size(); ++i) {
        const StructuralLine& saved = doc.scene.structural_lines[i];
        const StructuralLine& read = back.scene.structural_lines[i];
        ASSERT_EQ(read.base.size(), saved.base.size());
        ASSERT_EQ(read.generated.size(), saved.generated.size());
        for (const PointRef& p : read.base) EXPECT_TRUE(in_list(back.scene.points, p));
        for (std::size_t k = 0; k < saved.generated.size(); ++k) {
            const PointRef& p = read.generated[k];
            EXPECT_TRUE(in_list(back.scene.points, p));
            EXPECT_EQ(p->name, saved.generated[k]->name);
            EXPECT_EQ(p->north, saved.generated[k]->north) << p->name;
            EXPECT_EQ(p->east, saved.generated[k]->east) << p->name;
            EXPECT_EQ(p->height, saved.generated[k]->height) << p->name;
        }
    }
}

TEST_F(LineFile, LinesAndTheirPointsComeBackOnce) {
    line(0, 1);  // SL_1_0_1 … SL_1_0_4
    line(2, 3);  // SL_2_...
    ProjectDocument back = save_and_open();
    expect_lines_like(back, doc);
    // Saved and opened again, nothing doubles.
    doc = std::move(back);
    back = save_and_open();
    expect_lines_like(back, doc);
}

TEST_F(LineFile, TwoLinesWithTheSameGeneratedNames) {
    line(0, 1);
    line(2, 3);
    ASSERT_TRUE(history.execute_command(std::make_unique<DeleteStructuralLineCommand>(doc.scene, doc.project, 0)));
    line(0, 2);  // numbered after the one line left: SL_2_0_k again
    ASSERT_EQ(doc.scene.structural_lines[1].generated[0]->name, doc.scene.structural_lines[0].generated[0]->name);
    ProjectDocument back = save_and_open();
    expect_lines_like(back, doc);

    // Deleting either line after opening takes its own points only; undo
    // brings them back where they were.
    for (std::size_t at : {0u, 1u}) {
        SCOPED_TRACE(at);
        ProjectDocument copy = save_and_open();
        const PointList before = copy.scene.points;
        const StructuralLine kept = copy.scene.structural_lines[1 - at];
        const StructuralLine gone = copy.scene.structural_lines[at];
        CommandHistory h;
        ASSERT_TRUE(h.execute_command(std::make_unique<DeleteStructuralLineCommand>(copy.scene, copy.project, at)));
        for (const PointRef& p : kept.generated) EXPECT_TRUE(in_list(copy.scene.points, p));
        for (const PointRef& p : gone.generated) EXPECT_FALSE(in_list(copy.scene.points, p));
        ASSERT_TRUE(h.undo_last_action());
        EXPECT_EQ(copy.scene.points, before);
    }
}

}  // namespace
}  // namespace korvel
