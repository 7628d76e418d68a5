// Point text files: any bytes decode to UTF-8 text (through a file the same
// as in memory), and parsing the decoded text, or the raw bytes, gives
// points with finite coordinates, names and annotations without separators,
// annotations of at most 20 characters, and lines that read back the same.
#include <cmath>
#include <sstream>

#include "fuzz_support.h"
#include "model/io/number_format.h"
#include "model/io/text_decoding.h"
#include "model/point_import.h"

namespace {

bool separator(unsigned char c) {
    return c == ',' || c == ';' || c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
}

size_t code_points(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

size_t line_count(std::string_view s) {
    size_t n = 1;
    for (char c : s) n += c == '\n';
    return n;
}

korvel::PointList check_points(std::string_view text, bool decoded) {
    std::ostringstream diag;
    korvel::PointList pts = korvel::parse_points_from_text(text, diag);
    size_t warnings = 0;
    std::istringstream lines(diag.str());
    for (std::string line; std::getline(lines, line); ++warnings)
        FUZZ_CHECK(line.rfind("Warning: Invalid line ", 0) == 0);
    FUZZ_CHECK(pts.size() + warnings <= line_count(text));
    for (const korvel::PointRef& p : pts) {
        FUZZ_CHECK(p);
        FUZZ_CHECK(std::isfinite(p->north) && std::isfinite(p->east) && std::isfinite(p->height));
        FUZZ_CHECK(!p->name.empty() && p->name[0] != '#');
        for (unsigned char c : p->name) FUZZ_CHECK(!separator(c));
        for (unsigned char c : p->annotation) FUZZ_CHECK(!separator(c));
        FUZZ_CHECK(code_points(p->annotation) <= korvel::kMaxAnnotationChars);
        if (decoded) FUZZ_CHECK(korvel::is_valid_utf8(p->name) && korvel::is_valid_utf8(p->annotation));
    }
    return pts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);

    korvel::TextEncoding used;
    const std::string text = korvel::decode_point_file_bytes(bytes, &used);
    FUZZ_CHECK(korvel::is_valid_utf8(text));
    FUZZ_CHECK(text.find('\r') == std::string::npos);
    if (korvel::is_valid_utf8(bytes)) {
        FUZZ_CHECK(used == korvel::TextEncoding::Utf8);
        std::string_view body = bytes;
        if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
        FUZZ_CHECK(text == korvel::normalize_line_ends(std::string(body)));
    }
    FUZZ_CHECK(korvel::decode_point_file_buffer(std::string(bytes)) == text);
    {
        fuzz::MemoryFile file(bytes);
        std::string error;
        auto read = korvel::read_point_text_file(file.path(), &error);
        FUZZ_CHECK(read && *read == text);
    }

    const korvel::PointList pts = check_points(text, true);
    // The points written back as lines read back as the same points.
    std::string again;
    for (const korvel::PointRef& p : pts) {
        again += p->name + "\t" + korvel::format_real(p->north) + ";" + korvel::format_real(p->east) + "," +
                 korvel::format_real(p->height);
        if (!p->annotation.empty()) again += " " + p->annotation;
        again += "\n";
    }
    const korvel::PointList back = check_points(again, true);
    FUZZ_CHECK(back.size() == pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        FUZZ_CHECK(back[i]->name == pts[i]->name && back[i]->annotation == pts[i]->annotation);
        FUZZ_CHECK(back[i]->north == pts[i]->north && back[i]->east == pts[i]->east &&
                   back[i]->height == pts[i]->height);
    }

    // Bytes that are not UTF-8 straight into the parser: nothing broken.
    check_points(bytes, false);
    return 0;
}
