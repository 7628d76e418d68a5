// The whole-project calls for tools: open, import and save back give the
// editor's bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/project_document.h"
#include "model/point_import.h"
#include "model/project_file_writer.h"

namespace {

namespace fs = std::filesystem;
// Two steps up from tests/core lead to tests, so the fixtures are found from the source path, not
// the working directory.
const fs::path kData = fs::path(__FILE__).parent_path().parent_path() / "data";

TEST(ProjectDocument, OpenAndSaveBackGivesTheSameBytes) {
    // The process id keeps test processes running at the same time from writing to the same file.
    const fs::path out = fs::temp_directory_path() / ("korvel_doc_test_" + std::to_string(::getpid()) + ".json");
    korvel::ProjectDocument doc;
    auto r = korvel::open_project_document(kData / "project" / "small_expected.json", doc);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(doc.settings.language, "English");
    ASSERT_EQ(korvel::save_project_document(out, doc, "2026-12-20 23:59:00"), "");
    // The same bytes but for the folder: the one the file was opened from.
    std::string expected = *korvel::read_file_bytes((kData / "project" / "small_expected.json").string());
    const std::string stored = "\"folder\": \"/data/projects\"";
    // Stops here if the fixture lacks this text: replace would otherwise get npos as its position
    // and throw.
    ASSERT_NE(expected.find(stored), std::string::npos);
    expected.replace(expected.find(stored), stored.size(), "\"folder\": \"" + (kData / "project").string() + "\"");
    EXPECT_EQ(korvel::read_file_bytes(out.string()), expected);
    fs::remove(out);
}

TEST(ProjectDocument, ImportByExtension) {
    std::ostringstream diag;
    korvel::PointList pts;
    // An empty return means success; otherwise it is a message. The list is replaced, not
    // extended: the second import leaves 2 points, not 3 + 2 = 5.
    EXPECT_EQ(korvel::import_points_file((kData / "import" / "survey_r2000.dxf").string(), pts, diag), "");
    EXPECT_EQ(pts.size(), 3u);
    EXPECT_EQ(korvel::import_points_file((kData / "import" / "points_cp1251.txt").string(), pts, diag), "");
    EXPECT_EQ(pts.size(), 2u);
    // A failed import also clears the list, which still held the two points of the import before
    // it.
    EXPECT_NE(korvel::import_points_file((kData / "import" / "truncated.dxf").string(), pts, diag), "");
    EXPECT_TRUE(pts.empty());
    EXPECT_NE(korvel::import_points_file((kData / "import" / "none.txt").string(), pts, diag), "");
    korvel::ProjectDocument doc;
    korvel::append_points(doc, {korvel::make_point("x", 1, 2, 3)});
    EXPECT_EQ(doc.scene.points.size(), 1u);
}

TEST(ProjectDocument, NotJsonLeavesTheDocumentAlone) {
    korvel::ProjectDocument doc;
    // A value set beforehand makes it visible if the failed open touched the document.
    doc.project.project_name = "keep";
    auto r = korvel::open_project_document(kData / "import" / "binary.dxf", doc);
    EXPECT_EQ(r.status, korvel::ProjectReadResult::Status::NotJson);
    EXPECT_EQ(doc.project.project_name, "keep");
}

}  // namespace
