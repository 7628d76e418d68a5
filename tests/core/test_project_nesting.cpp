// Project files nested to any depth: the reader walks the document with a
// stack of its own and refuses nesting past its limit as text it cannot
// read, wherever the deep value stands, without exhausting the call stack.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model/project_file_reader.h"

namespace {

constexpr size_t kDeep = 200000;

std::string deep() { return std::string(kDeep, '[') + std::string(kDeep, ']'); }

struct DeepProjectCase {
    const char* name;
    std::string text;
};
void PrintTo(const DeepProjectCase& c, std::ostream* os) { *os << c.name; }

class ProjectNesting : public ::testing::TestWithParam<DeepProjectCase> {};

const char* kPoint = R"({"name": "1", "north": 1.0, "east": 2.0, "height": 3.0, "annotation": ""})";

}  // namespace

TEST_P(ProjectNesting, IsRefusedAsUnreadableText) {
    const DeepProjectCase& c = GetParam();
    korvel::ProjectFileData data;
    auto r = korvel::read_project_text(c.text, "/f", data);
    EXPECT_EQ(r.status, korvel::ProjectReadResult::Status::NotJson);
    EXPECT_NE(r.error.find("Nesting too deep"), std::string::npos) << r.error;
    EXPECT_LT(r.error.size(), 200u);

    // The same through a file.
    const auto path = std::filesystem::temp_directory_path() / ("korvel_nesting_" + std::string(c.name) + ".json");
    {
        std::ofstream out(path, std::ios::binary);
        out << c.text;
    }
    korvel::ProjectFileData from_file;
    auto f = korvel::read_project_file(path, from_file);
    std::filesystem::remove(path);
    EXPECT_EQ(f.status, r.status);
    EXPECT_EQ(f.error, r.error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProjectNesting,
    ::testing::Values(DeepProjectCase{"top", deep()}, DeepProjectCase{"unknown_member", "{\"extra\": " + deep() + "}"},
                      DeepProjectCase{"project_info_name", "{\"project_info\": {\"name\": " + deep() + "}}"},
                      DeepProjectCase{
                          "point_north",
                          std::string("{\"graphics\": {\"points\": [{\"name\": \"1\", \"north\": ") + deep() + "}]}}"},
                      // Boundaries stored before the points are kept as text and read last.
                      DeepProjectCase{"deferred_boundary", "{\"graphics\": {\"contours\": [{\"points\": " + deep() +
                                                               "}], \"points\": [" + kPoint + "]}}"},
                      DeepProjectCase{"triangle_vertex", std::string("{\"graphics\": {\"points\": [") + kPoint +
                                                             "], \"tin_triangles\": [{\"point_a\": " + deep() + "}]}}"},
                      DeepProjectCase{"symbol_kind", "{\"graphics\": {\"cliff_symbols\": " + deep() + "}}"},
                      DeepProjectCase{"settings", "{\"settings\": {\"language\": " + deep() + "}}"},
                      DeepProjectCase{"unclosed", "{\"graphics\": " + std::string(kDeep, '[')}),
    [](const ::testing::TestParamInfo<DeepProjectCase>& info) { return std::string(info.param.name); });
