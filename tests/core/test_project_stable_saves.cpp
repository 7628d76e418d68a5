// Open and save, again and again, through the calls of the editor and the
// batch tool. From the first save on, saving again changes nothing but a
// point that a reading rule attaches to another listed point: a boundary
// point (the first listed point within 1 mm) saved as a point of its own
// beside a point that joined the list after the boundaries were read (a
// triangle corner), or a listed one with an earlier point within 1 mm of it;
// a structural line's base point (the first listed point of its name) saved
// as a point of its own, named like a point generated after it. Each such
// change goes to an earlier point, so the file soon stays as it is;
// save(open(save(open(f)))) equals save(open(f)) only when no such point
// moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/project_document.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = fs::path(__FILE__).parent_path().parent_path();

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text without the member from `key` to the next member of graphics.
std::string without(const std::string& text, const std::string& key, const std::string& next) {
    const size_t from = text.find("\n        \"" + key + "\": "), to = text.find("\n        \"" + next + "\": ");
    return text.substr(0, from) + text.substr(to);
}

// The texts of save(open(f)), save(open(save(open(f)))), ...
std::vector<std::string> saves(const fs::path& f, int count) {
    const fs::path dir = fs::temp_directory_path() / ("korvel-stable-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> out;
    fs::path in = dir / "f.json";  // all in one folder: the folder is the one opened from
    fs::copy_file(f, in, fs::copy_options::overwrite_existing);
    for (int i = 0; i < count; ++i) {
        korvel::ProjectDocument doc;
        EXPECT_TRUE(korvel::open_project_document(in, doc).ok());
        const fs::path next = dir / ("s" + std::to_string(i) + ".json");
        EXPECT_EQ(korvel::save_project_document(next, doc, "2026-01-01 00:00:00"), "");
        out.push_back(slurp(next));
        in = next;
    }
    fs::remove_all(dir);
    return out;
}

TEST(ProjectStableSaves, StableFromTheFirstSaveWhenNoPointMoves) {
    for (const char* f : {"data/project/small_expected.json", "fuzz/corpus/project_file/two_boundaries_locked.json"}) {
        SCOPED_TRACE(f);
        const auto s = saves(kSource / f, 3);
        EXPECT_EQ(s[1], s[0]);
        EXPECT_EQ(s[2], s[0]);
    }
}

TEST(ProjectStableSaves, PointsAttachedByAMatchingRuleSettleOnAnEarlierPoint) {
    struct Case {
        const char* file;
        const char *key, *next;    // the member that changes, and the one after it
        const char *first, *then;  // the point in the first save and from the second on
    } cases[] = {
        // a point of its own beside a triangle corner that joins the list later
        {"fuzz/corpus/project_file/boundary_beside_corner.json", "contours", "tin_triangles", "\"name\": \"own\"",
         "\"name\": \"T\""},
        // the point it was attached to has an earlier one within 1 mm of it
        {"fuzz/corpus/project_file/boundary_chain.json", "contours", "tin_triangles", "\"name\": \"P\"\n",
         "\"name\": \"Q\"\n"},
        // a base point of its own named like the line's generated point
        {"fuzz/corpus/project_file/base_named_like_generated.json", "structural_lines", "grid_nodes",
         "\"name\": \"G\",\n                        \"north\": 0.0,",
         "\"name\": \"G\",\n                        \"north\": 0.5,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto s = saves(kSource / c.file, 4);
        const auto member = [&](const std::string& t) {
            const size_t from = t.find(std::string("\"") + c.key + "\": ");
            return t.substr(from, t.find(std::string("\"") + c.next + "\": ") - from);
        };
        EXPECT_NE(member(s[0]).find(c.first), std::string::npos) << member(s[0]);
        EXPECT_NE(member(s[1]).find(c.then), std::string::npos) << member(s[1]);
        EXPECT_NE(s[1], s[0]);
        EXPECT_EQ(without(s[1], c.key, c.next), without(s[0], c.key, c.next));
        EXPECT_EQ(s[2], s[1]);
        EXPECT_EQ(s[3], s[1]);
    }
}

}  // namespace
