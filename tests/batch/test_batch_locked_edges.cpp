// korvel-batch tin keeps the operator's locked edges stored in the project:
// a flat rhombus whose Delaunay diagonal is the short one gets the long one
// when that is locked, and the file still holds the locked edge afterwards.
#include <unistd.h>

#include "batch_process.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace fs = std::filesystem;

namespace {

using namespace korvel;

bool has_edge(const std::vector<TinTriangle>& tris, const std::string& a, const std::string& b) {
    for (const TinTriangle& t : tris)
        for (int k = 0; k < 3; ++k)
            if (make_locked_edge(t[k]->name, t[(k + 1) % 3]->name) == make_locked_edge(a, b)) return true;
    return false;
}

struct Built {
    int status = -1;
    std::string out, err;
    Scene scene;
};

// Writes the rhombus project with the given locked edges, runs the build on
// it and reads the result back.
Built build_rhombus(const fs::path& file, std::set<LockedEdge> locked) {
    Scene s;
    // (name, north, east): the diagonal A-C is 10 m long, B-D 4 m.
    auto a = make_point("A", 0, 0, 1), b = make_point("B", -2, 5, 2);
    auto c = make_point("C", 0, 10, 3), d = make_point("D", 2, 5, 4);
    s.points = {a, b, c, d};
    s.completed_contours = {{a, b, c, d}};
    s.locked_edges = std::move(locked);
    ProjectFileHeader h;
    h.project.project_name = file.stem().string();
    h.project.project_folder = file.parent_path().string();
    h.timestamp = "2026-01-01 00:00:00";
    EXPECT_EQ(save_project_file(file, s, h), "");

    BatchRun run = run_batch("tin '" + file.string() + "'");
    Built r{run.status, run.out, run.err, {}};
    ProjectFileData data;
    ProjectReadResult read = read_project_file(file, data);
    EXPECT_TRUE(read.ok()) << read.error;
    ProjectState ps;
    apply_project_file_data(std::move(data), r.scene, ps);
    return r;
}

TEST(BatchLockedEdges, TinHonoursTheLockedEdgesOfTheFile) {
    const fs::path dir = fs::temp_directory_path() / ("korvel-batch-locked-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    Built plain = build_rhombus(dir / "plain.json", {});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(plain.scene.tin_triangles.size(), 2u);
    EXPECT_TRUE(has_edge(plain.scene.tin_triangles, "B", "D"));
    EXPECT_FALSE(has_edge(plain.scene.tin_triangles, "A", "C"));
    EXPECT_TRUE(plain.scene.locked_edges.empty());

    Built locked = build_rhombus(dir / "locked.json", {make_locked_edge("C", "A")});
    ASSERT_EQ(locked.status, 0) << locked.err;
    EXPECT_EQ(locked.out, "TIN-поверхность построена. Треугольников: 2. Построено 1 независимых областей.\n");
    ASSERT_EQ(locked.scene.tin_triangles.size(), 2u);
    EXPECT_TRUE(has_edge(locked.scene.tin_triangles, "A", "C"));
    EXPECT_FALSE(has_edge(locked.scene.tin_triangles, "B", "D"));
    // The file written by the tool still holds the locked edge.
    EXPECT_EQ(locked.scene.locked_edges, (std::set<LockedEdge>{{"A", "C"}}));

    fs::remove_all(dir);
}

}  // namespace
