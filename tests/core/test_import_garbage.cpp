// A large file of random bytes offered to every reader: no points, a clear
// failure, no crash. The same bytes with a few usable lines still give
// exactly those lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "model/dxf_points.h"
#include "model/io/text_decoding.h"
#include "model/point_import.h"
#include "model/project_file_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGarbageMegabytes = 200;

// Seeded random bytes written to a temporary file, removed again at the end.
struct GarbageFile {
    fs::path path;
    bool written = false;
    GarbageFile() {
        path = fs::temp_directory_path() / ("korvel-garbage-" + std::to_string(::getpid()) + ".bin");
        std::error_code ec;
        // Leave room on small disks: skip rather than fill the disk.
        if (fs::space(path.parent_path(), ec).available < (3ull * kGarbageMegabytes << 20) || ec) return;
        std::mt19937_64 rng(20261220);
        std::string chunk(1 << 20, '\0');
        std::ofstream out(path, std::ios::binary);
        for (int mb = 0; mb < kGarbageMegabytes && out; ++mb) {
            for (size_t i = 0; i < chunk.size(); i += 8) {
                const std::uint64_t v = rng();
                std::memcpy(&chunk[i], &v, 8);
            }
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
        written = static_cast<bool>(out);
    }
    ~GarbageFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

}  // namespace

// One file, every reader in turn (one test, so parallel runs hold one file).
TEST(Garbage, EveryReaderRefusesTwoHundredMegabytesOfRandomBytes) {
    GarbageFile g;
    if (!g.written) GTEST_SKIP() << "not enough free space in the temporary folder";

    auto text = korvel::read_point_text_file(g.path.string());
    ASSERT_TRUE(text.has_value());  // any bytes decode (ISO 8859-1 at the last)
    std::ostringstream text_diagnostics;
    EXPECT_TRUE(korvel::parse_points_from_text(*text, text_diagnostics).empty());
    text.reset();

    std::ostringstream dxf_diagnostics;
    EXPECT_TRUE(korvel::parse_points_from_dxf(g.path.string(), dxf_diagnostics).empty());
    EXPECT_EQ(dxf_diagnostics.str().rfind("Error parsing DXF file: ", 0), 0u) << dxf_diagnostics.str();

    korvel::ProjectFileData data;
    korvel::ProjectReadResult r = korvel::read_project_file(g.path, data);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(data.scene.points.empty());
}

TEST(GarbageLines, UsableLinesAmongBinaryNoiseStillLoad) {
    std::mt19937 rng(5);
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        for (int k = 0; k < 40; ++k) text += static_cast<char>(rng() % 256);
        text += '\n';
        if (i % 100 == 0) text += "P" + std::to_string(i) + " 6000000.5 400000.25 101.5\n";
    }
    std::ostringstream diagnostics;
    korvel::PointList points = korvel::parse_points_from_text(korvel::decode_point_file_bytes(text), diagnostics);
    ASSERT_GE(points.size(), 10u);
    size_t found = 0;
    for (const auto& p : points)
        if (p->name.size() > 1 && p->name[0] == 'P' && p->north == 6000000.5 && p->east == 400000.25) ++found;
    EXPECT_EQ(found, 10u);
}
