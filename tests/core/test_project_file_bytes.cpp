// The project file's exact text: a small scene against a hand-written file,
// the same bytes again after reading it back, and the atomic save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/point_import.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "project_test_scene.h"

namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(__FILE__).parent_path().parent_path() / "data" / "project";

// An unreadable file becomes a marker text, so a comparison with the expected bytes fails visibly
// instead of throwing.
std::string slurp(const fs::path& p) { return korvel::read_file_bytes(p.string()).value_or("<unreadable>"); }

struct TempDir {
    fs::path path;
    TempDir() {
        // The process id separates test processes, and the object's address separates instances
        // alive at the same time in one process.
        path = fs::temp_directory_path() / ("korvel_project_test_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error_code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(ProjectFileBytes, SmallSceneMatchesTheHandWrittenFile) {
    korvel::Scene s;
    korvel::ProjectFileHeader h;
    project_test::small_scene(s, h);
    EXPECT_EQ(korvel::project_to_json(s, h), slurp(kData / "small_expected.json"));
}

TEST(ProjectFileBytes, ReadingAndWritingAgainGivesTheSameBytes) {
    const std::string expected = slurp(kData / "small_expected.json");
    korvel::ProjectFileData d;
    auto r = korvel::read_project_file(kData / "small_expected.json", d);
    ASSERT_TRUE(r.ok()) << r.error;
    korvel::Scene s;
    korvel::ProjectState ps;
    korvel::ProjectFileHeader h;
    // The view and the language must be copied out before d is moved from below. The project part
    // comes afterwards from ps, which apply_project_file_data fills, and the timestamp is set by
    // hand to the one in the fixture.
    h.view = d.view;
    ASSERT_TRUE(d.settings);
    h.settings.language = *d.settings->language;
    korvel::apply_project_file_data(std::move(d), s, ps);
    h.project = ps;
    h.timestamp = "2026-12-20 23:59:00";
    EXPECT_EQ(korvel::project_to_json(s, h), expected);
}

// An empty scene still writes its fixed lists as [], while structural_lines and forest_areas are
// left out altogether when there is nothing in them.
TEST(ProjectFileBytes, EmptySceneHasEveryFixedMember) {
    korvel::Scene s;
    korvel::ProjectFileHeader h;
    h.timestamp = "2000-01-01 00:00:00";
    const std::string text = korvel::project_to_json(s, h);
    EXPECT_NE(text.find("        \"points\": [],\n        \"lines\": [],"), std::string::npos);
    EXPECT_NE(text.find("\"contour_lines\": [],\n        \"grid_nodes\": []\n    },"), std::string::npos);
    EXPECT_EQ(text.find("structural_lines"), std::string::npos);
    EXPECT_EQ(text.find("forest_areas"), std::string::npos);
}

TEST(ProjectFileBytes, ControlCharactersAreEscaped) {
    korvel::Scene s;
    s.points = {korvel::make_point(std::string("a\x01\n\"", 4), 0, 0, 0)};
    korvel::ProjectFileHeader h;
    const std::string text = korvel::project_to_json(s, h);
    EXPECT_NE(text.find("\"name\": \"a\\u0001\\n\\\"\""), std::string::npos);
}

TEST(ProjectFileSave, WritesAtomicallyAndKeepsTheOldFileOnFailure) {
    TempDir dir;
    const fs::path target = korvel::project_file_path(dir.path.string(), "proj");
    korvel::Scene s;
    korvel::ProjectFileHeader h;
    project_test::small_scene(s, h);
    // save_project_file reports through its return value: empty on success, a message on failure.
    ASSERT_EQ(korvel::save_project_file(target, s, h), "");
    const std::string good = slurp(target);
    EXPECT_EQ(good, korvel::project_to_json(s, h));
    // A value that cannot be written fails the save half-way: the old file stays.
    s.points.push_back(korvel::make_point("bad", std::nan(""), 0, 0));
    EXPECT_NE(korvel::save_project_file(target, s, h), "");
    EXPECT_EQ(slurp(target), good);
    // No temporary file is left behind.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        (void)e;
        ++files;
    }
    // Only the target may be there. A temporary file left by the good save or by the failed one
    // would raise the count to 2.
    EXPECT_EQ(files, 1u);
    // A missing folder is a failure, not a crash.
    EXPECT_NE(korvel::save_project_file(dir.path / "missing" / "x.json", s, h), "");
}

TEST(ProjectFileSave, ALinkIsFollowedAndPermissionsAreKept) {
    TempDir dir;
    const fs::path real = dir.path / "real.json", link = dir.path / "link.json";
    korvel::Scene s;
    korvel::ProjectFileHeader h;
    ASSERT_EQ(korvel::save_project_file(real, s, h), "");
    // Sets mode 0640 on the existing file. Renaming a new file over the given path would replace
    // the link itself and could change the mode, so the save has to resolve the link and carry the
    // permissions over.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    s.points.push_back(korvel::make_point("x", 1, 2, 3));
    ASSERT_EQ(korvel::save_project_file(link, s, h), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(real), korvel::project_to_json(s, h));
    // The mask keeps the nine read, write and execute bits and drops the set-id and sticky bits
    // from the comparison.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ProjectFileSave, NamesThatWouldLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"Участок 7", true}, {"a..b", true},     {"..", false},       {".", false},
                 {"", false},         {"../evil", false}, {"sub/name", false}, {"win\\name", false}};
    // Dots inside a name, as in "a..b", are harmless because only a whole component ".." steps up
    // a folder. The backslash is refused too, although POSIX treats it as an ordinary character.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(korvel::project_file_name_problem(c.name).empty(), c.ok);
    }
}

TEST(ProjectFileSave, TimestampForm) {
    const std::string t = korvel::project_timestamp_now();
    // The form is "2000-01-01 00:00:00", 19 characters, with a hyphen at index 4, the space at 10
    // and a colon at 13.
    ASSERT_EQ(t.size(), 19u);
    EXPECT_EQ(t[4], '-');
    EXPECT_EQ(t[10], ' ');
    EXPECT_EQ(t[13], ':');
}

}  // namespace
