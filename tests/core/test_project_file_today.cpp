// The project file's writer and reader on a generated scene against
// today's results: the bytes written (as a digest), and what reading gives
// for that file and for variants of it (cut short, values of other kinds,
// numbers and names in other forms): status, message, warnings and the
// scene as written again. A faster writer or reader keeps every one of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <filesystem>
#include <unistd.h>

#include "model/point_import.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "project_test_scene.h"

namespace {

using namespace korvel;

// Each byte is xored in and the result multiplied, wrapping modulo 2^64 as unsigned arithmetic
// does. Reading bytes as unsigned char keeps those above 127 from being sign-extended. The digests
// recorded in the tests depend on both constants.
std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

double number(std::mt19937_64& rng) {
    // Both values are drawn whichever case follows, so each call advances the generator by exactly
    // two steps.
    const std::uint64_t r = rng(), x = rng();
    switch (r % 7) {
        case 0: return 400000.0 + static_cast<double>(x % 10000000) / 1000.0;
        case 1: return 6000000.0 + static_cast<double>(x % 10000000) / 1000.0;
        // Covers -100 to 100 in thousandths: a remainder of 0 gives -100.0, 100000 gives 0.0 and
        // 200000 gives 100.0.
        case 2: return static_cast<double>(static_cast<std::int64_t>(x % 200001) - 100000) / 1000.0;
        case 3: return (x & 1) ? 0.0 : -0.0;
        case 4: return static_cast<double>(static_cast<std::int64_t>(x % 2000001) - 1000000);
        // x >> 11 leaves 53 bits, which a double holds exactly, and the power of two runs from
        // -110 to 9. This gives values with long decimal forms.
        case 5: return std::ldexp(static_cast<double>(x >> 11), static_cast<int>(r >> 40) % 120 - 110);
        default: {
            double d;
            std::uint64_t bits = x;
            // An exponent field of all ones means infinity or NaN, which the writer cannot write.
            // Flipping bit 62 turns 0x7ff into 0x3ff, a finite value of magnitude 1 up to 2; other
            // bit patterns stay as they are.
            if (((bits >> 52) & 0x7ff) == 0x7ff) bits ^= 1ull << 62;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
    }
}

std::string name(std::mt19937_64& rng, int i) {
    static const char* const parts[] = {"P", "Угол", "\"q\"", "a\\b", "\t", "点", "x y", "\x01", "é", "/"};
    std::string s = std::to_string(i);
    // Adds none, one or two parts, among them quotes, backslashes, control characters and
    // multi-byte letters, so that escaping is exercised. The 10 must match the length of parts.
    for (int k = static_cast<int>(rng() % 3); k > 0; --k) s += parts[rng() % 10];
    if (rng() % 50 == 0) s = "dup";  // names that repeat
    return s;
}

void generated_scene(Scene& s, ProjectFileHeader& h) {
    project_test::small_scene(s, h);
    // The seed is fixed, and the expected digests depend on every draw: adding, removing or
    // reordering one changes all the data after it.
    std::mt19937_64 rng(77);
    const std::size_t first = s.points.size();
    for (int i = 0; i < 1200; ++i)
        s.points.push_back(make_point(name(rng, i), number(rng), number(rng), number(rng),
                                      rng() % 5 ? "" : name(rng, -i)));
    // Picks only among the generated points from first on, never those of small_scene. It needs at
    // least one of them, as the remainder would otherwise divide by zero.
    auto any = [&] { return s.points[first + rng() % (s.points.size() - first)]; };
    for (int i = 0; i < 1500; ++i) s.tin_triangles.push_back({any(), any(), any()});
    for (int b = 0; b < 3; ++b) {
        Boundary ring;
        // About one ring point in nine is a new object that is not in s.points, so boundaries are
        // written with both listed and unlisted points.
        for (int k = 0; k < 8; ++k) ring.push_back(rng() % 9 ? any() : make_point("own", number(rng), 1.5, 0));
        s.completed_contours.push_back(ring);
    }
    for (int c = 0; c < 20; ++c) {
        ElevationContour ec{number(rng), {}, c % 5 == 0};
        for (int l = 0; l < 3; ++l) {
            Polyline line;
            for (int k = 0; k < 30; ++k) line.push_back({number(rng), number(rng)});
            ec.polylines.push_back(line);
        }
        s.elevation_contours.push_back(ec);
    }
    for (int g = 0; g < 100; ++g) s.grid_nodes.push_back({number(rng), number(rng)});
}

// Condenses one read into a line: status, message, warnings, seven flags and the digest of the
// scene written again. Any difference in the loaded scene that reaches the written text therefore
// shows in the digest.
std::string read_back(std::string_view text) {
    ProjectFileData d;
    const ProjectReadResult r = read_project_text(text, "/opened/from", d);
    std::string line = std::to_string(static_cast<int>(r.status)) + "|" + r.error + "|";
    for (const auto& w : d.warnings) line += w + ";";
    line += std::to_string(d.started) + std::to_string(d.info_read) + std::to_string(d.graphics_read) +
            std::to_string(d.replace_boundaries) + std::to_string(d.replace_triangles) +
            std::to_string(d.replace_contour_lines) + std::to_string(d.view_read) + "|";
    ProjectFileHeader h;
    h.project = d.project;
    h.view = d.view;
    if (d.settings && d.settings->language) h.settings.language = *d.settings->language;
    // A constant, so the digest does not depend on the clock.
    h.timestamp = "t";
    d.scene.locked_edges.clear();  // their reading is not this test's
    line += std::to_string(fnv1a(project_to_json(d.scene, h)));
    return line;
}

// The length of the JSON value at text[at]: a balanced container, a string,
// or a token up to the next separator.
std::size_t value_length(const std::string& text, std::size_t at) {
    std::size_t i = at;
    if (text[i] == '"') {
        // A backslash skips the character after it, so an escaped quote does not end the string:
        // "a\"b" gives 6, both outer quotes included.
        for (++i; i < text.size() && text[i] != '"'; ++i)
            if (text[i] == '\\') ++i;
        return i + 1 - at;
    }
    if (text[i] == '[' || text[i] == '{') {
        // Brackets count only outside strings. In [1, {"a": "}"}] the depth rises to 2, the quoted
        // brace is passed over, and the depth is back at 0 on the 15th character, so the length is
        // 15.
        int depth = 0;
        bool in_string = false;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (in_string) {
                if (c == '\\') ++i;
                else if (c == '"') in_string = false;
            } else if (c == '"') {
                in_string = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if ((c == ']' || c == '}') && --depth == 0) {
                return i + 1 - at;
            }
        }
        // A container that is never closed takes the rest of the text.
        return text.size() - at;
    }
    while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '}' && text[i] != ']') ++i;
    return i - at;
}

// The file with the value after the n-th `key` replaced by `with` (or, with
// `insert`, `with` put in front of it); the file itself when there is no
// such place.
std::string replaced(std::string text, const std::string& key, std::size_t nth, const std::string& with,
                     bool insert = false) {
    std::size_t at = std::string::npos;
    // The first search starts at 0 and each later one just past the start of the last match, so
    // nth 0 means the first occurrence. With too few occurrences the result is an empty string,
    // which the reader test leaves out.
    for (std::size_t k = 0; k <= nth; ++k) {
        at = text.find(key, at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) return {};
    }
    at += key.size();
    // Inserting replaces zero characters, so the old value stays behind the new text. With a key
    // that ends in an opening quote, the insertion lands inside the string.
    return text.replace(at, insert ? 0 : value_length(text, at), with);
}

TEST(ProjectFileToday, TheWriterGivesTodaysBytes) {
    Scene s;
    ProjectFileHeader h;
    generated_scene(s, h);
    const std::string text = project_to_json(s, h);
    // The size is checked beside the digest because it also tells how far the text has grown or
    // shrunk.
    EXPECT_EQ(text.size(), 1708523u);
    EXPECT_EQ(fnv1a(text), 4980907190650747987ull);
}

// Long lists, streamed to a file and made as one text: the same bytes.
TEST(ProjectFileToday, TheWriterGivesTodaysBytesForLongLists) {
    Scene s;
    ProjectFileHeader h;
    generated_scene(s, h);
    // A separate generator for the added items; generated_scene has its own, so the first part of
    // the scene is built as in the other tests.
    std::mt19937_64 rng(78);
    for (int i = 0; i < 40000; ++i)
        s.points.push_back(make_point(name(rng, i), number(rng), number(rng), number(rng), rng() % 3 ? "" : "x"));
    for (int i = 0; i < 30000; ++i)
        s.tin_triangles.push_back({s.points[(i * 7) % s.points.size()], s.points[(i * 13 + 1) % s.points.size()],
                                   s.points[rng() % s.points.size()]});
    const std::string text = project_to_json(s, h);
    EXPECT_EQ(text.size(), 33883895u);
    EXPECT_EQ(fnv1a(text), 2176420004942239249ull);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvel_today_" + std::to_string(::getpid()) + ".json");
    ASSERT_EQ(save_project_file(path, s, h), "");
    EXPECT_EQ(read_file_bytes(path.string()).value_or(""), text);
    std::filesystem::remove(path);
}

TEST(ProjectFileToday, TheReaderGivesTodaysResults) {
    Scene s;
    ProjectFileHeader h;
    generated_scene(s, h);
    // Locked edges are dropped before writing, just as read_back drops them after reading, so they
    // take no part in the digests.
    s.locked_edges.clear();
    const std::string text = project_to_json(s, h);
    std::vector<std::string> variants = {text};
    // The cuts run from a single character to all but the last two, ending the text at different
    // depths of the file.
    for (std::size_t cut : {1ul, 100ul, 1000ul, 20000ul, 200000ul, 500000ul, 1000000ul, text.size() - 2})
        if (cut < text.size()) variants.push_back(text.substr(0, cut));
    // Ten keys, three occurrences and nine values give up to 270 variants. They put wrong kinds,
    // an overflowing number and unusual number forms where a name, number, object or list is
    // expected.
    for (const char* key : {"\"north\": ", "\"name\": ", "\"point_b\": ", "\"elevation\": ", "\"east\": ",
                            "\"thick\": ", "\"upper\": ", "\"folder\": ", "\"points\": ", "\"contours\": "})
        for (std::size_t nth : {0ul, 7ul, 1400ul})
            for (const char* with : {"\"x\"", "1", "[]", "{}", "null", "1e999", "-0", "1E+2", "0.1e-3"})
                variants.push_back(replaced(text, key, nth, with));
    for (std::size_t nth : {0ul, 40ul, 1300ul}) {
        // Escapes for a letter, an accented letter and a surrogate pair go inside the name; the
        // next variant has a high surrogate without its partner.
        variants.push_back(replaced(text, "\"name\": \"", nth, "\\u0041\\u00e9\\ud83d\\ude00", true));
        variants.push_back(replaced(text, "\"name\": \"", nth, "\\ud83d", true));
        variants.push_back(replaced(text, "\"north\": ", nth, "   \n", true));
        // An unknown member in front of the known ones. Its quoted brace would mislead a reader
        // that skips values by counting braces without regard to strings.
        variants.push_back(replaced(text, "\"point_a\": {", nth, "\"extra\": [1, {\"a\": \"}\"}], ", true));
    }
    std::string lines;
    for (const std::string& v : variants)
        if (!v.empty()) lines += read_back(v) + "\n";
    // One digest covers every variant, so on failure the lines themselves are printed to show
    // which result changed.
    EXPECT_EQ(fnv1a(lines), 12614117203689610169ull) << lines;
}

}  // namespace
