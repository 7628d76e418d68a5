// Reading a project file through a small buffer gives what reading it whole
// from memory gives, whatever the buffer's size: chunk boundaries fall
// inside strings, numbers, escapes, multi-byte characters and flat objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace {

std::string fixture() {
    std::ifstream in(std::filesystem::path(KORVEL_SOURCE_DIR) / "tests" / "data" / "project" / "small_expected.json",
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string written(const korvel::ProjectFileData& d) {
    return korvel::project_to_json(d.scene, {d.project, d.view, {}, "2000-01-01 00:00:00"});
}

}  // namespace

TEST(ProjectChunkedRead, EveryChunkSizeGivesTheSameScene) {
    const std::string text = fixture();
    ASSERT_GT(text.size(), 1000u);
    // A copy cut short: the error and its position must not depend on the chunks either.
    const std::string cut = text.substr(0, text.size() / 2);
    for (const std::string* t : {&text, &cut}) {
        korvel::ProjectFileData whole;
        const auto expected = korvel::read_project_text(*t, "/f", whole);
        for (size_t chunk = 1; chunk <= 70; ++chunk) {
            std::FILE* f = fmemopen(const_cast<char*>(t->data()), t->size(), "rb");
            ASSERT_NE(f, nullptr);
            korvel::ProjectFileData part;
            const auto r = korvel::read_project_stream(f, "/f", part, chunk);
            std::fclose(f);
            ASSERT_EQ(r.status, expected.status) << chunk;
            ASSERT_EQ(r.error, expected.error) << chunk;
            ASSERT_EQ(written(part), written(whole)) << chunk;
        }
    }
}
