// Open and save, again and again, through the calls of the editor and the
// batch tool. From the first save on, saving again changes nothing but a
// boundary point that the reading rule (the first listed point within 1 mm)
// attaches to another listed point: one saved as a point of its own beside a
// point that joined the list after the boundaries were read (a triangle
// corner), or a listed point with an earlier one within 1 mm of it. Each
// such change goes to an earlier point, so the file soon stays as it is;
// save(open(save(open(f)))) equals save(open(f)) only when no boundary point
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

std::string without_boundaries(const std::string& text) {
    const size_t from = text.find("\n        \"contours\": "), to = text.find("\n        \"tin_triangles\": ");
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

TEST(ProjectStableSaves, StableFromTheFirstSaveWhenNoBoundaryPointMoves) {
    for (const char* f : {"data/project/small_expected.json", "fuzz/corpus/project_file/two_boundaries_locked.json"}) {
        SCOPED_TRACE(f);
        const auto s = saves(kSource / f, 3);
        EXPECT_EQ(s[1], s[0]);
        EXPECT_EQ(s[2], s[0]);
    }
}

TEST(ProjectStableSaves, BoundaryPointsAttachedByTheOneMillimetreRuleSettleOnAnEarlierPoint) {
    struct Case {
        const char* file;
        const char *first, *then;  // the boundary point's name in the first save and from the second on
    } cases[] = {
        // a point of its own beside a triangle corner that joins the list later
        {"fuzz/corpus/project_file/boundary_beside_corner.json", "\"name\": \"own\"", "\"name\": \"T\""},
        // the point it was attached to has an earlier one within 1 mm of it
        {"fuzz/corpus/project_file/boundary_chain.json", "\"name\": \"P\"\n", "\"name\": \"Q\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto s = saves(kSource / c.file, 4);
        const auto boundary = [](const std::string& t) {
            return t.substr(t.find("\"contours\": "), t.find("\"tin_triangles\": ") - t.find("\"contours\": "));
        };
        EXPECT_NE(boundary(s[0]).find(c.first), std::string::npos) << boundary(s[0]);
        EXPECT_NE(boundary(s[1]).find(c.then), std::string::npos) << boundary(s[1]);
        EXPECT_NE(s[1], s[0]);
        EXPECT_EQ(without_boundaries(s[1]), without_boundaries(s[0]));
        EXPECT_EQ(s[2], s[1]);
        EXPECT_EQ(s[3], s[1]);
    }
}

}  // namespace
