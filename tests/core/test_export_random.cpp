// Every writer on random plans: awkward names (invalid UTF-8, control
// characters, quotes), repeated and missing points, empty records, extreme
// magnitudes, unreadable scales, and now and then a number that is not
// finite. A writer either writes a well-formed file with finite numbers
// only, or fails with its own message and writes nothing.
#include <cmath>
#include <cstring>
#include <random>

#include "export/dxf_writer.h"
#include "export/export_support.h"
#include "export/geojson_writer.h"
#include "export/obj_writer.h"
#include "export/pdf_writer.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

// Builds whole scenes from one generator. Every draw moves it on, so a plan depends on the seed
// and on all draws before it: adding or reordering a draw changes every later plan.
struct RandomPlan {
    std::mt19937_64 rng;
    explicit RandomPlan(uint64_t seed) : rng(seed) {}
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    // Gives 0 to n - 1. n must be at least 1, so lists that are indexed with it may not be empty.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool one_in(int n) { return below(n) == 0; }

    std::string name() {
        static const char* const parts[] = {"P",   "Угол", "测点", "\"q\"", "a\\b", "\t", "\n", "\xff", "\xd0", "^",
                                            "%%d", "",     " ",    "井",    "\x01", "{",  "}",  "[",    ","};
        std::string s;
        // The loop runs down to and including 0, so a name has one to four parts. It can still
        // come out empty, because one of the parts is the empty string.
        for (int i = below(4); i >= 0; --i) s += parts[below(static_cast<int>(std::size(parts)))];
        return s;
    }
    double coordinate() {
        // Each special case has a chance of 1 in 12; the other nine draws in twelve give an
        // ordinary value from 0 to 100.
        switch (below(12)) {
            case 0:
                return -0.0;
            case 1:
                return uniform(-1e-7, 1e-7);
            case 2:
                return uniform(1e6, 1e7);  // survey coordinates
            default:
                return uniform(0.0, 100.0);
        }
    }
    PointRef point() { return make_point(name(), coordinate(), coordinate(), coordinate(), one_in(3) ? name() : ""); }
    PointList list(const PointList& pool, int max) {
        PointList out;
        // Entries are drawn with replacement, so a point may occur several times in one list, and
        // about one entry in fifteen is null. The list may also be empty.
        for (int i = below(max + 1); i > 0; --i) out.push_back(one_in(15) ? nullptr : pool[below(pool.size())]);
        return out;
    }
    // Areas of a few metres near the origin, so that patterns stay small.
    AreaSymbol area() {
        AreaSymbol a;
        const double e = uniform(0, 80), n = uniform(0, 80);
        // One to six points are made, so some areas have fewer than the three corners that an area
        // needs. They stay within 15 m of the drawn corner.
        for (int i = below(6) + 1; i > 0; --i)
            a.contour.push_back(make_point(name(), n + uniform(0, 15), e + uniform(0, 15), 0.0));
        return a;
    }
    LinearSymbol linear(const PointList& pool) {
        LinearSymbol s;
        s.upper = list(pool, 4);
        s.lower = list(pool, 4);
        for (int i = below(4); i > 0; --i)
            s.strokes.push_back({coordinate(), coordinate(), coordinate(), coordinate()});
        // The third number ranges from -1 to 1, so negative radii reach the writers too.
        for (int i = below(3); i > 0; --i) s.circles.push_back({coordinate(), coordinate(), uniform(-1, 1)});
        return s;
    }

    Scene scene() {
        Scene s;
        // At least one point is always made. The draws from the pool and the uses of points[0]
        // below rely on that.
        for (int i = below(30); i >= 0; --i) s.points.push_back(point());
        // A reference, not a copy: s.points must not grow after this, or the pool would change
        // while lists are drawn from it.
        const PointList& pool = s.points;
        // Corners are drawn independently, so a triangle may name the same point twice. Only the
        // middle corner can be null.
        for (int i = below(30); i > 0; --i)
            s.tin_triangles.push_back(
                {pool[below(pool.size())], one_in(20) ? nullptr : pool[below(pool.size())], pool[below(pool.size())]});
        for (int i = below(3); i > 0; --i) s.completed_contours.push_back(list(pool, 6));
        for (int i = below(3); i > 0; --i) {
            ElevationContour c{coordinate(), {}, one_in(2)};
            // A contour may have no polylines, and a polyline may have no points or a single one.
            for (int j = below(3); j > 0; --j) {
                Polyline line;
                for (int k = below(5); k > 0; --k) line.push_back({coordinate(), coordinate()});
                c.polylines.push_back(line);
            }
            s.elevation_contours.push_back(c);
        }
        for (int i = below(3); i > 0; --i) {
            StructuralLine l;
            l.base = list(pool, 3);
            l.generated = list(pool, 3);
            if (one_in(4)) l.type = "cliff";
            s.structural_lines.push_back(l);
        }
        for (auto* v : {&s.cliff_symbols, &s.rock_symbols, &s.slope_symbols, &s.slope_fortified_symbols})
            for (int i = below(2); i > 0; --i) v->push_back(linear(pool));
        for (auto* v : {&s.forest_areas, &s.grass_areas, &s.bush_areas, &s.lawn_areas, &s.stone_areas})
            for (int i = below(2); i > 0; --i) v->push_back(area());
        for (int i = below(4); i > 0; --i) s.grid_nodes.push_back({coordinate(), coordinate()});
        // About one plan in five gets a NaN or a negative infinity in one of four places, so that
        // a writer has to look beyond the point list to find it.
        if (one_in(5)) {  // a number that is not finite somewhere
            const double bad = one_in(2) ? std::nan("") : -INFINITY;
            switch (below(4)) {
                case 0:
                    s.points[0]->north = bad;
                    break;
                case 1:
                    s.grid_nodes.push_back({bad, 0.0});
                    break;
                case 2:
                    // Only the contour's height is bad here; its line runs through finite
                    // positions.
                    s.elevation_contours.push_back({bad, {{{0, 0}, {1, 1}}}, false});
                    break;
                default:
                    // The bad east belongs to a point that stands in no list, only in this
                    // triangle, so a check of the points alone would miss it.
                    s.tin_triangles.push_back({s.points[0], make_point("x", 0, bad, 0), s.points[0]});
            }
        }
        return s;
    }
    std::string scale() {
        // The texts cover readable scales, words that are no number, the spellings strtod takes
        // for NaN and infinity, and a finite value so large that sizes computed from it can
        // overflow.
        static const char* const scales[] = {"500", "1000", "2000", "abc", "", "nan", "inf", "1e308", "200"};
        return scales[below(static_cast<int>(std::size(scales)))];
    }
};

bool has_non_finite_token(const std::string& text) {
    // Each spelling is searched through the whole text, going on one character after every hit. In
    // "information" the hit "inf" is followed by a letter and passes over; in "-inf" it has no
    // letter on either side and counts.
    for (const char* t : {"nan", "inf", "NaN", "Infinity"})
        for (size_t at = text.find(t); at != std::string::npos; at = text.find(t, at + 1)) {
            // A token, not a part of a word of a label ("information").
            const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
            const size_t end = at + std::strlen(t);
            const bool after = end >= text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
            if (before && after) return true;
        }
    return false;
}

// The DXF group pairs: integer codes, and the real codes hold finite reals.
bool well_formed_dxf(const std::string& text, std::string& why) {
    // Lines are read in pairs, a code and then its value. On failure the comma expression stores
    // the reason in why and returns false, so the caller can print it.
    std::istringstream in(text);
    std::string code, value;
    std::string last;
    while (std::getline(in, code)) {
        if (!std::getline(in, value)) return why = "a code without value", false;
        size_t used = 0;
        int c = 0;
        try {
            c = std::stoi(code, &used);
        } catch (...) {
            return why = "code " + code, false;
        }
        // stoi stops at the first character it can't use, so "10x" would pass as 10 without this
        // comparison of lengths. Leading blanks are accepted.
        if (used != code.size()) return why = "code " + code, false;
        if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239)) {
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            // strtod also reads "nan" and "inf" as numbers, so reaching the end of the text is not
            // enough and the value must be finite as well.
            if (*end || !std::isfinite(v)) return why = "real " + value, false;
        }
        last = value;
    }
    // The last pair's value has to be EOF, so a file cut off after a complete pair is still
    // noticed.
    if (last != "EOF") return why = "no EOF", false;
    return true;
}

}  // namespace

TEST(ExportRandom, EveryWriterWritesAWellFormedFileOrFailsWithItsMessage) {
    TempDir dir;
    // One generator serves all rounds, so a failing round can only be repeated by running the
    // rounds before it. The trace below names the round, the writer and the scale.
    RandomPlan r(20261221);
    int written = 0, refused = 0;
    for (int round = 0; round < 120; ++round) {
        const Scene s = r.scene();
        ExportOptions o;
        o.survey_scale = r.scale();
        o.view.show_point_descriptions = r.one_in(2);
        o.view.show_point_heights = r.one_in(2);
        o.show_grid = r.one_in(2);
        struct Writer {
            const char* ext;
            std::string (*write)(const Scene&, const ExportOptions&, const fs::path&);
        };
        for (const Writer& w : {Writer{"dxf", write_dxf}, Writer{"pdf", write_pdf}, Writer{"geojson", write_geojson},
                                Writer{"obj", write_obj}}) {
            SCOPED_TRACE("round " + std::to_string(round) + " " + w.ext + " scale '" + o.survey_scale + "'");
            const fs::path target = dir / (std::to_string(round) + "." + w.ext);
            const std::string error = w.write(s, o, target);
            if (!error.empty()) {
                ++refused;
                // A refusal must leave nothing under the target name, not even a partly written
                // file.
                EXPECT_FALSE(fs::exists(target));
                continue;
            }
            ++written;
            const std::string text = slurp(target);
            // A PDF holds binary streams in which the letters of "nan" may turn up by chance, so
            // it is checked for its header and end mark only.
            if (std::string(w.ext) == "pdf") {
                EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
                EXPECT_NE(text.find("%%EOF"), std::string::npos);
            } else {
                EXPECT_FALSE(has_non_finite_token(text));
            }
            std::string why;
            if (std::string(w.ext) == "dxf") EXPECT_TRUE(well_formed_dxf(text, why)) << why;
            // Each file is removed once checked; otherwise the directory could not be empty at the
            // end.
            fs::remove(target);
        }
    }
    // Of the 120 * 4 = 480 attempts, more than 300 must write and more than 10 must refuse, so the
    // test can't pass by exercising one outcome alone.
    EXPECT_GT(written, 300);
    EXPECT_GT(refused, 10);
    // Only the hidden temporary files could be left over; there are none.
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(ExportRandom, IndependentReadersAcceptRandomPlans) {
    if (!have_ezdxf()) GTEST_SKIP() << "/usr/bin/python3 with ezdxf is missing (Debian package python3-ezdxf)";
    TempDir dir;
    RandomPlan r(7);
    const fs::path py = dir / "check.py";
    // The script counts a DXF as bad if the audit finds errors or had to repair something.
    // Malformed JSON raises an exception, which also ends Python with a non-zero status.
    spit(py,
         "import sys, json, ezdxf\n"
         "bad = 0\n"
         "for path in sys.argv[1:]:\n"
         "    if path.endswith('.dxf'):\n"
         "        a = ezdxf.readfile(path).audit()\n"
         "        if a.errors or a.fixes: print(path, [e.message for e in a.errors + a.fixes]); bad += 1\n"
         "    else:\n"
         "        json.load(open(path, encoding='utf-8'))\n"
         "sys.exit(1 if bad else 0)\n");
    std::string args;
    for (int i = 0; i < 12; ++i) {
        Scene s = r.scene();
        ExportOptions o;
        // Plans with a number that is not finite are left out, because the writers refuse them.
        // For the rest, with the default scale, both writers must succeed.
        if (!non_finite_problem(s, ExportedParts{}, Language::English).empty()) continue;
        const fs::path dxf = dir / (std::to_string(i) + ".dxf"), json = dir / (std::to_string(i) + ".geojson");
        ASSERT_EQ(write_dxf(s, o, dxf), "");
        ASSERT_EQ(write_geojson(s, o, json), "");
        args += " " + quoted(dxf) + " " + quoted(json);
    }
    // One Python run reads all the files together, so its status covers every plan and its output
    // names the DXF files that failed the audit.
    ToolRun run = run_tool("/usr/bin/python3 " + quoted(py) + args);
    EXPECT_EQ(run.status, 0) << run.out;
}
