// Reading points from text: the line table, separators, annotations,
// diagnostics with their line numbers, and the encodings of a file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "model/io/text_decoding.h"
#include "model/point_import.h"

namespace {

// Two parent_path() calls climb from the directory of this source file, so
// tests/core/test_import_text.cpp leads to tests/data/import. The path comes from __FILE__, so the
// test data is looked up in the source tree and not beside the binary.
const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "import";

// The expected point fields count only when accepted is true; rejected rows fill them with
// placeholders. diagnostic is separate from accepted because a line can be dropped in silence
// (comment, blank, too few fields) or with a warning (a number that can't be read).
struct LineCase {
    const char* line;
    bool accepted;
    const char* name;
    double north, east, height;
    const char* annotation;
    bool diagnostic;
};

// In the comma row the fields are P1, 100, 5, 200, 5, 10 and 2, so 5 becomes the east, 200 the
// height and the second 5 the annotation; the rest is dropped. Annotations are one field cut to 20
// characters, not bytes: the Cyrillic row keeps 20 letters, which take 40 bytes. The last row's
// literal is split because a hex escape runs on through any hex digit, so \xA0 followed directly
// by 1 would be read as one number.
const LineCase kLines[] = {
    {"P1 100.50 200.25 10.0 fence", true, "P1", 100.5, 200.25, 10.0, "fence", false},
    {"P2;101.00;201.00;10.5", true, "P2", 101.0, 201.0, 10.5, "", false},
    {"17,5432.10,6789.01,123.4", true, "17", 5432.10, 6789.01, 123.4, "", false},
    // A comma always separates fields.
    {"P1 100,5 200,5 10,2", true, "P1", 100.0, 5.0, 200.0, "5", false},
    {"# comment", false, "", 0, 0, 0, "", false},
    {"", false, "", 0, 0, 0, "", false},
    {"A 1 2", false, "", 0, 0, 0, "", false},
    {"A 1 x 3", false, "", 0, 0, 0, "", true},
    {"B 1 2 3 abcdefghijklmnopqrstuvwxyz extra", true, "B", 1, 2, 3, "abcdefghijklmnopqrst", false},
    {"C 1 2 3 old fence", true, "C", 1, 2, 3, "old", false},
    {" ;, D\t1e2 -2.5E-1 +3 ;", true, "D", 100.0, -0.25, 3.0, "", false},
    {"E,,;;1 \t 2,;3", true, "E", 1, 2, 3, "", false},
    {"F 1 2 3 абвгдеёжзийклмнопрстуфх", true, "F", 1, 2, 3, "абвгдеёжзийклмнопрст", false},
    // A number that reads as NaN or infinity is as bad as any other.
    {"G nan 2 3", false, "", 0, 0, 0, "", true},
    {"H 1 inf 3", false, "", 0, 0, 0, "", true},
    {"I 1 2 -Infinity", false, "", 0, 0, 0, "", true},
    {"J 1.2.3 2 3", false, "", 0, 0, 0, "", true},
    {"K\xC2\xA0"
     "1\xE3\x80\x80"
     "2 3",
     true, "K", 1, 2, 3, "", false},  // no-break and ideographic spaces
};

TEST(ImportText, EachLineOfTheTable) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.line);
        std::ostringstream out;
        korvel::PointList pts = korvel::parse_points_from_text(c.line, out);
        // ASSERT stops the test on a wrong count, so pts[0] below is never read from an empty
        // list.
        ASSERT_EQ(pts.size(), c.accepted ? 1u : 0u);
        // Checked before the continue, so rejected rows also prove whether they warn or stay
        // silent.
        EXPECT_EQ(!out.str().empty(), c.diagnostic) << out.str();
        if (!c.accepted) continue;
        EXPECT_EQ(pts[0]->name, c.name);
        EXPECT_DOUBLE_EQ(pts[0]->north, c.north);
        EXPECT_DOUBLE_EQ(pts[0]->east, c.east);
        EXPECT_DOUBLE_EQ(pts[0]->height, c.height);
        EXPECT_EQ(pts[0]->annotation, c.annotation);
    }
}

TEST(ImportText, DiagnosticNamesTheLineOfTheTrimmedText) {
    std::ostringstream out;
    auto pts = korvel::parse_points_from_text("\n\n  \nP1 1 2 3\n# c\nA 1 x 3\n\nB 4 5 6\n", out);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0]->name, "P1");
    EXPECT_EQ(pts[1]->name, "B");
    // Leading blank lines do not count: P1 is line 1, so the bad line is 3.
    EXPECT_EQ(out.str(), "Warning: Invalid line 3: A 1 x 3 - could not convert string to float: 'x'\n");
}

TEST(ImportText, KeepsOrderAndRepeatsOfNames) {
    std::ostringstream out;
    auto pts = korvel::parse_points_from_text("X 1 1 1\nX 1 1 1\nY 2 2 2", out);
    ASSERT_EQ(pts.size(), 3u);
    // The two X lines hold the same values, so this inequality shows that each line gets its own
    // object and repeats aren't merged.
    EXPECT_NE(pts[0], pts[1]);
    EXPECT_EQ(pts[2]->name, "Y");
}

TEST(ImportText, EmptyAndGarbageGiveNoPoints) {
    std::ostringstream out;
    EXPECT_TRUE(korvel::parse_points_from_text("", out).empty());
    EXPECT_TRUE(korvel::parse_points_from_text("   \n\t\n", out).empty());
    std::string garbage;
    // 7919 is odd, so its multiples run through all 256 byte values in every 256 steps (0, 239,
    // 222, ...). The largest product, 99999 * 7919, still fits a 32-bit int.
    for (int i = 0; i < 100000; ++i) garbage += static_cast<char>((i * 7919) % 256);
    auto decoded = korvel::decode_point_file_bytes(garbage);
    EXPECT_NO_THROW(korvel::parse_points_from_text(decoded, out));
}

TEST(ImportText, CrLfAndCrEndLines) {
    // The lone CR has to end B's line. Taken as a mere blank, it would make C the annotation of B
    // and leave two points. The last line has no terminator and must load too.
    auto text = korvel::decode_point_file_bytes("A 1 2 3\r\nB 4 5 6\rC 7 8 9");
    std::ostringstream out;
    auto pts = korvel::parse_points_from_text(text, out);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[2]->name, "C");
}

TEST(ImportText, Windows1251FileKeepsCyrillicNames) {
    std::string error;
    auto text = korvel::read_point_text_file((kData / "points_cp1251.txt").string(), &error);
    // The optional must hold text before it is dereferenced below; on failure the reader's error
    // is printed.
    ASSERT_TRUE(text) << error;
    std::ostringstream out;
    auto pts = korvel::parse_points_from_text(*text, out);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0]->name, "Реп1");
    EXPECT_EQ(pts[0]->annotation, "забор");
    EXPECT_EQ(pts[1]->name, "Угол");
    EXPECT_EQ(pts[1]->annotation, "ёлка");
    EXPECT_DOUBLE_EQ(pts[1]->height, 10.5);
}

// Pt\xC3\xA9\xC2\x98 is the UTF-8 form of the bytes E9 and 98 read as ISO 8859-1. Byte 98 is
// unassigned in Windows-1251, which is what pushes such a file on to the last encoding. A null
// first_name skips the name check; the Cyrillic names are compared in the test above.
TEST(ImportText, EncodingFallBackOrder) {
    struct Case {
        const char* file;
        korvel::TextEncoding encoding;
        const char* first_name;
    } cases[] = {
        {"points_utf8.txt", korvel::TextEncoding::Utf8, "Реп1"},
        {"points_cp1251.txt", korvel::TextEncoding::Windows1251, nullptr},
        {"points_latin1.txt", korvel::TextEncoding::Latin1, "Pt\xC3\xA9\xC2\x98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto bytes = korvel::read_file_bytes((kData / c.file).string());
        ASSERT_TRUE(bytes);
        korvel::TextEncoding used;
        std::string text = korvel::decode_point_file_bytes(*bytes, &used);
        EXPECT_EQ(used, c.encoding);
        // Whatever the source encoding, the decoder hands on UTF-8, which is the form the expected
        // names are written in.
        EXPECT_TRUE(korvel::is_valid_utf8(text));
        if (c.first_name) {
            std::ostringstream out;
            auto pts = korvel::parse_points_from_text(text, out);
            ASSERT_FALSE(pts.empty());
            EXPECT_EQ(pts[0]->name, c.first_name);
        }
    }
}

// C3 A9 would also pass as two Windows-1251 letters, so UTF-8 has to be tried first. A byte order
// mark left in place would become part of the first point's name.
TEST(ImportText, ValidUtf8IsAlwaysReadAsUtf8AndLosesItsByteOrderMark) {
    korvel::TextEncoding used;
    std::string text = korvel::decode_point_file_bytes("\xEF\xBB\xBFP\xC3\xA9 1 2 3", &used);
    EXPECT_EQ(used, korvel::TextEncoding::Utf8);
    std::ostringstream out;
    auto pts = korvel::parse_points_from_text(text, out);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0]->name, "P\xC3\xA9");
}

// Worked out, C0 AF would spell U+002F, which fits in one byte; ED A0 80 gives U+D800; F5 80 80 80
// gives 5 << 18, or U+140000.
TEST(ImportText, Utf8Validation) {
    EXPECT_TRUE(korvel::is_valid_utf8("plain ascii"));
    EXPECT_TRUE(korvel::is_valid_utf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(korvel::is_valid_utf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(korvel::is_valid_utf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(korvel::is_valid_utf8("abc\xE2\x82"));       // cut short
    EXPECT_FALSE(korvel::is_valid_utf8("\xF5\x80\x80\x80"));  // past U+10FFFF
}

TEST(ImportText, UnreadableFileGivesTheSystemError) {
    std::string error;
    EXPECT_FALSE(korvel::read_point_text_file((kData / "no_such_file.txt").string(), &error));
    EXPECT_FALSE(error.empty());
    // On Linux a folder can be opened like a file and only the read fails, so checking the open
    // alone would not be enough.
    EXPECT_FALSE(korvel::read_point_text_file(kData.string(), &error));  // a folder
}

}  // namespace

TEST(ImportText, TrailingNonAsciiBlanksAreTrimmedFromTheDiagnosticLine) {
    std::ostringstream diagnostics;
    // A no-break space (U+00A0) and an ideographic space (U+3000) end the lines.
    auto pts = korvel::parse_points_from_text("A 1 x 3\xC2\xA0\nB 1 2 y\xE3\x80\x80\n", diagnostics);
    EXPECT_TRUE(pts.empty());
    const std::string d = diagnostics.str();
    // The search text runs from the 3 straight into " - ", so a no-break space left at the end of
    // the line would break the match.
    EXPECT_NE(d.find("Warning: Invalid line 1: A 1 x 3 - "), std::string::npos) << d;
    EXPECT_NE(d.find("Warning: Invalid line 2: B 1 2 y - "), std::string::npos) << d;
}
