// Every writer on bad targets and bad scenes: a clear message, the older
// file untouched, no half-written or temporary file left, never a number
// that is not finite in the output.
#include <sys/mount.h>

#include <cmath>

#include "export/dxf_writer.h"
#include "export/geojson_writer.h"
#include "export/obj_writer.h"
#include "export/pdf_writer.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

// All four writers share this signature: an empty string means success, any other is the error
// message. The name also serves as the file extension in the tests' targets.
struct Writer {
    const char* name;
    std::string (*write)(const Scene&, const ExportOptions&, const fs::path&);
};
const Writer kWriters[] = {{"dxf", write_dxf}, {"pdf", write_pdf}, {"geojson", write_geojson}, {"obj", write_obj}};

// A plan large enough to fill a small disk in every format.
Scene large_plan() {
    Scene s = plan_scene();
    PointList row;
    for (int i = 0; i < 3000; ++i) s.points.push_back(make_point("R" + std::to_string(i), i * 0.7, i * 1.3, i * 0.01));
    for (size_t i = 0; i + 2 < s.points.size(); ++i)
        s.tin_triangles.push_back({s.points[i], s.points[i + 1], s.points[i + 2]});
    return s;
}

// Sorted because directory order is unspecified. Hidden files are listed too, so a leftover
// temporary file shows whatever its name; the contents of subfolders do not.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A file system of its own (tmpfs) mounted on a folder: small, or read-only.
struct OwnMount {
    // Members are destroyed after the destructor's body, so the unmount comes before TempDir's own
    // destructor runs.
    TempDir dir;
    bool mounted = false;
    explicit OwnMount(const char* options) {
        // Mounting needs root. The flag stays false without it or when the mount fails, and a test
        // has to check it before relying on the folder.
        if (::geteuid() != 0) return;
        mounted = ::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, options) == 0;
    }
    ~OwnMount() {
        if (mounted) ::umount(dir.path.c_str());
    }
};

}  // namespace

TEST(ExportFailures, AFolderThatDoesNotExist) {
    TempDir dir;
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const fs::path target = dir / "missing" / (std::string("plan.") + w.name);
        const std::string error = w.write(plan_scene(), ExportOptions{}, target);
        EXPECT_EQ(error, "the folder '" + (dir / "missing").string() + "' does not exist");
        EXPECT_FALSE(fs::exists(dir / "missing"));
    }
}

TEST(ExportFailures, APathThatIsAFolder) {
    TempDir dir;
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const fs::path target = dir / (std::string("folder.") + w.name);
        // The child makes the target non-empty, so a writer that removed the folder to make way
        // would be noticed.
        fs::create_directories(target / "inside");
        const std::string error = w.write(plan_scene(), ExportOptions{}, target);
        EXPECT_NE(error.find(target.string()), std::string::npos) << error;
        EXPECT_NE(error.find("directory"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_directory(target / "inside"));
    }
    EXPECT_EQ(names_in(dir.path),
              (std::vector<std::string>{"folder.dxf", "folder.geojson", "folder.obj", "folder.pdf"}));
}

TEST(ExportFailures, AFolderThatIsNotWritable) {
    TempDir plain;
    OwnMount read_only("ro,size=64k");
    fs::path folder = plain.path;
    if (read_only.mounted) {
        folder = read_only.dir.path;  // root may write anywhere but on a read-only file system
    } else {
        if (::geteuid() == 0) GTEST_SKIP() << "running as root without a read-only mount to write to";
        // Read and execute stay, so paths in the folder resolve and names_in can list it, while
        // the owner can create nothing there.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const fs::path target = folder / (std::string("plan.") + w.name);
        const std::string error = w.write(plan_scene(), ExportOptions{}, target);
        EXPECT_TRUE(error.find("Read-only file system") != std::string::npos ||
                    error.find("Permission denied") != std::string::npos)
            << error;
        EXPECT_TRUE(names_in(folder).empty());
    }
}

TEST(ExportFailures, AFullDiskKeepsTheOlderFile) {
    OwnMount disk("size=64k");
    if (!disk.mounted) GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root)";
    const Scene s = large_plan();
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const fs::path target = disk.dir / (std::string("plan.") + w.name);
        // A writer that opened the target itself would truncate this text before the disk ran
        // full.
        spit(target, "older good file");
        const std::string error = w.write(s, ExportOptions{}, target);
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_EQ(slurp(target), "older good file");
        // Removed so that whatever is still listed is a leftover, and so that the next writer
        // starts with an empty disk.
        fs::remove(target);
        EXPECT_TRUE(names_in(disk.dir.path).empty()) << "a temporary file was left";
    }
}

TEST(ExportFailures, NumbersThatAreNotFiniteAreNeverWritten) {
    struct Case {
        const char* what;
        void (*spoil)(Scene&);
        const char* message;  // a part of it
    };
    // The second case puts the infinity in a point that is reachable only through a triangle and
    // is not in s.points, so a check of the point list alone would miss it.
    const Case cases[] = {
        {"point height", [](Scene& s) { s.points[0]->height = std::nan(""); },
         "Point «P1» has a coordinate that is not a finite number"},
        {"triangle corner of a deleted point",
         [](Scene& s) { s.tin_triangles[0].c = make_point("gone", 0, INFINITY, 0); },
         "Point «gone» has a coordinate that is not a finite number"},
    };
    for (const Case& c : cases)
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(std::string(c.what) + " " + w.name);
            TempDir dir;
            // A case may change a point through its pointer, which a copied Scene would share, so
            // each run builds its own scene.
            Scene s = plan_scene();
            c.spoil(s);
            const fs::path target = dir / (std::string("plan.") + w.name);
            spit(target, "older good file");
            ExportOptions o;
            o.language = Language::English;
            // The whole message is compared, so the table has to hold it in full, in the language
            // set here.
            EXPECT_EQ(w.write(s, o, target), c.message);
            EXPECT_EQ(slurp(target), "older good file");
            EXPECT_EQ(names_in(dir.path).size(), 1u);
        }
}

TEST(ExportFailures, OtherUnfiniteRecordsAndTheirMessages) {
    TempDir dir;
    ExportOptions o;
    o.language = Language::Russian;
    Scene s = plan_scene();
    // The message counts contours from 1, so index 0 is reported as Горизонталь 1.
    s.elevation_contours[0].elevation = NAN;
    EXPECT_EQ(write_geojson(s, o, dir / "a.geojson"), "Горизонталь 1 содержит число, которое не является конечным");
    s = plan_scene();
    s.cliff_symbols[0].strokes[0].e2 = INFINITY;
    o.language = Language::Chinese;
    EXPECT_EQ(write_dxf(s, o, dir / "a.dxf"), "地圖符號含有非有限數值");
    s = plan_scene();
    // The same scene goes to the DXF and then to the PDF writer, where the grid toggle decides
    // between failure and success.
    s.grid_nodes[0].north = NAN;
    o.language = Language::English;
    EXPECT_EQ(write_dxf(s, o, dir / "a.dxf"), "A grid node holds a number that is not finite");
    // The PDF page draws only what the toggles show: a hidden layer cannot fail it.
    o.show_grid = false;
    EXPECT_EQ(write_pdf(s, o, dir / "a.pdf"), "");
    // An extent too wide for the page.
    s = plan_scene();
    // Each coordinate is finite and passes a check by itself, but the width 1.7e308 + 1.7e308 =
    // 3.4e308 exceeds the largest double, about 1.8e308, and becomes infinite.
    s.points.push_back(make_point("far", 0, 1.7e308, 0));
    s.points.push_back(make_point("far west", 0, -1.7e308, 0));
    EXPECT_EQ(write_pdf(s, o, dir / "b.pdf"), "The plan's extent is too large for the page");
    EXPECT_FALSE(fs::exists(dir / "b.pdf"));
}

TEST(ExportFailures, TrianglesOfDeletedPointsAndMissingCornersAreNoFailure) {
    TempDir dir;
    Scene s = plan_scene();
    // The copied pointer keeps the point at hand after the erase, for the record with a missing
    // corner built below.
    auto deleted = s.points[2];
    s.points.erase(s.points.begin() + 2);                        // still used by both triangles
    s.tin_triangles.push_back({deleted, nullptr, s.points[0]});  // a record that is not a triple
    s.completed_contours[0].push_back(nullptr);
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const fs::path target = dir / (std::string("plan.") + w.name);
        EXPECT_EQ(w.write(s, ExportOptions{}, target), "");
        const std::string text = slurp(target);
        EXPECT_GT(text.size(), 100u);
        // A PDF may hold binary streams, where these three bytes can turn up by chance, so only
        // the text formats are searched.
        if (std::string(w.name) != "pdf") EXPECT_EQ(text.find("nan"), std::string::npos);
    }
    // The two whole triangles are written, the one with a missing corner is not.
    const std::string obj = slurp(dir / "plan.obj");
    // This counts every letter f in the file, not just those that start face lines; an f in a
    // written name or comment would raise the number.
    EXPECT_EQ(std::count(obj.begin(), obj.end(), 'f'), 2);
}
