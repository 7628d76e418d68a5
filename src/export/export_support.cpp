/*
 * Gives the writers their shared checks and their way to a file. A writer first asks
 * non_finite_problem for a message about bad scene records, then hands write_export_file a
 * callback that fills a TextSink. The sink gathers text in memory and passes it to the file in
 * large chunks; real numbers go through write_export_real, which picks the cheapest route to a
 * round-trip text. A failure inside the callback travels as an exception, and write_export_file
 * puts the path before its reason unless it is a FileWriteError. The UTF-8 part repairs texts
 * before they are written.
 */
#include "export/export_support.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "model/file_errors.h"
#include "model/file_replace.h"
#include "model/io/json_stream_writer.h"
#include "model/io/number_format.h"
#include "model/point.h"

namespace korvel {

double survey_scale_number(const std::string& text) {
    std::optional<double> s = parse_real(text, /*finite_only=*/true);
    return s ? *s : 1000.0;
}

double label_scale_number(const std::string& text) {
    // Text "-500" gives -500 from survey_scale_number but 1000 here; "0" is replaced in the same
    // way.
    double s = survey_scale_number(text);
    return s > 0.0 ? s : 1000.0;
}

std::unordered_set<std::string> generated_point_names(const Scene& scene) {
    // Being a set, it holds a name once even when several structural lines generated points with
    // that name.
    std::unordered_set<std::string> names;
    for (const StructuralLine& line : scene.structural_lines)
        for (const PointRef& p : line.generated)
            if (p) names.insert(p->name);
    return names;
}

namespace {

// A missing reference counts as finite. So wherever this returns false the reference is set, and
// the callers may dereference it for the message without another check.
bool finite_point(const PointRef& p) {
    return !p || (std::isfinite(p->north) && std::isfinite(p->east) && std::isfinite(p->height));
}

std::string point_message(const Point& p, Language lang) {
    return Tr3{"Точка «" + p.name + "» имеет координату, которая не является конечным числом",
               "Point «" + p.name + "» has a coordinate that is not a finite number",
               "點「" + p.name + "」的坐標不是有限數"}
        .in(lang);
}

// The first point of `list` with a coordinate that is not finite.
const Point* bad_point(const PointList& list) {
    // The result points into the scene's own data, so it is good only while the scene is
    // unchanged.
    for (const PointRef& p : list)
        if (!finite_point(p)) return p.get();
    return nullptr;
}

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

std::string non_finite_problem(const Scene& s, const ExportedParts& parts, Language lang) {
    // An empty string means no problem; the conditions below assign to m and test it in one step,
    // returning the first message found.
    auto point_problem = [&](const PointList& list) -> std::string {
        const Point* p = bad_point(list);
        return p ? point_message(*p, lang) : std::string();
    };
    std::string m;
    if (parts.points && !(m = point_problem(s.points)).empty()) return m;
    if (parts.boundaries)
        for (const Boundary& b : s.completed_contours)
            if (!(m = point_problem(b)).empty()) return m;
    if (parts.tin)
        for (const TinTriangle& t : s.tin_triangles)
            for (int i = 0; i < 3; ++i)
                if (!finite_point(t[i])) return point_message(*t[i], lang);
    if (parts.contours)
        for (size_t i = 0; i < s.elevation_contours.size(); ++i) {
            const ElevationContour& c = s.elevation_contours[i];
            bool ok = std::isfinite(c.elevation);
            for (const Polyline& line : c.polylines)
                for (const EastNorth& v : line) ok = ok && finite(v.east, v.north);
            if (!ok) {
                const std::string n = std::to_string(i + 1);
                return Tr3{"Горизонталь " + n + " содержит число, которое не является конечным",
                           "Contour line " + n + " holds a number that is not finite",
                           "等高線 " + n + " 含有非有限數值"}
                    .in(lang);
            }
        }
    if (parts.structural_lines)
        for (const StructuralLine& l : s.structural_lines) {
            if (!(m = point_problem(l.base)).empty()) return m;
            if (!(m = point_problem(l.generated)).empty()) return m;
        }
    if (parts.symbols) {
        for (const auto* list : {&s.cliff_symbols, &s.rock_symbols, &s.slope_symbols, &s.slope_fortified_symbols})
            for (const LinearSymbol& sym : *list) {
                if (!(m = point_problem(sym.upper)).empty()) return m;
                if (!(m = point_problem(sym.lower)).empty()) return m;
                bool ok = true;
                for (const Stroke& st : sym.strokes) ok = ok && finite(st.e1, st.n1) && finite(st.e2, st.n2);
                for (const SlopeCircle& c : sym.circles) ok = ok && finite(c.e, c.n) && std::isfinite(c.r);
                if (!ok)
                    return Tr3{"Условный знак содержит число, которое не является конечным",
                               "A map symbol holds a number that is not finite", "地圖符號含有非有限數值"}
                        .in(lang);
            }
        for (const auto* list : {&s.forest_areas, &s.grass_areas, &s.bush_areas, &s.lawn_areas, &s.stone_areas})
            for (const AreaSymbol& a : *list)
                if (!(m = point_problem(a.contour)).empty()) return m;
    }
    if (parts.grid)
        for (const EastNorth& g : s.grid_nodes)
            if (!finite(g.east, g.north))
                return Tr3{"Узел сетки содержит число, которое не является конечным",
                           "A grid node holds a number that is not finite", "格網節點含有非有限數值"}
                    .in(lang);
    return {};
}

void throw_non_finite() { throw std::runtime_error("a number to be written is not finite"); }

// Writes no terminating zero; the text ends at the returned pointer. v must be finite, which
// TextSink::real checks beforehand.
char* write_export_real(char* p, double v) {
    // Survey numbers mostly have at most three decimals (millimetres). When
    // the three-decimal value m / 1000 is the very double v, its text with
    // the trailing zeros cut is the shortest that reads back to v: below
    // 1e12 any other text of at most three decimals lies 0.001 away, far
    // beyond the spacing of doubles there.
    const double a = std::fabs(v);
    // Below 1e12 the product stays under 1e15, where a double still holds each whole number
    // exactly and the cast below cannot overflow. A nonzero value under 0.001 cannot be a whole
    // number of thousandths, so it goes straight to the general route.
    if (a < 1e12 && (a >= 1e-3 || a == 0.0)) {
        const double m = std::nearbyint(v * 1000.0);
        if (m / 1000.0 == v) {
            // The sign bit is tested, not v < 0, so that negative zero keeps its sign and reads
            // back as -0.0.
            if (std::signbit(v)) *p++ = '-';
            const auto units = static_cast<unsigned long long>(std::fabs(m));
            p = std::to_chars(p, p + 20, units / 1000).ptr;
            const unsigned frac = static_cast<unsigned>(units % 1000);
            p[0] = '.';
            p[1] = static_cast<char>('0' + frac / 100);
            p[2] = static_cast<char>('0' + frac / 10 % 10);
            p[3] = static_cast<char>('0' + frac % 10);
            // n counts the point and the digits kept. For 12.25, m is 12250: the whole part is 12,
            // the fraction ".250", and one zero is cut, giving 12.25. Stopping at 2 keeps one
            // digit after the point, so 1000 becomes 1000.0.
            size_t n = 4;
            while (n > 2 && p[n - 1] == '0') --n;
            return p + n;
        }
    }
    if (a >= 1e-4 && a < 1e15) {
        // In this range the shortest round-trip text is the fixed form.
        char* end = std::to_chars(p, p + kMaxRealChars, v, std::chars_format::fixed).ptr;
        for (char* c = p; c < end; ++c)
            if (*c == '.') return end;
        // No point was found, so the value is whole; whole values below 1e12 have already returned
        // above. The ".0" keeps the text recognisable as a real number.
        end[0] = '.';
        end[1] = '0';
        return end + 2;
    }
    const std::string text = format_real(v);
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

void append_export_real(std::string& out, double v) {
    char tmp[kMaxRealChars];
    out.append(tmp, static_cast<size_t>(write_export_real(tmp, v) - tmp));
}

void TextSink::real(double v) {
    // This also stops values computed while writing, such as a node plus a glyph offset, which the
    // check of the scene records does not see.
    if (!std::isfinite(v)) throw_non_finite();
    append_export_real(buf_, v);
}

void TextSink::integer(long long v) {
    // The longest long long takes 20 characters with its sign, so to_chars cannot run out of room.
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    buf_.append(tmp, static_cast<size_t>(r.ptr - tmp));
}

void TextSink::flush() {
    if (buf_.empty()) return;
    // A short count means that part of the text was not written. The buffer is cleared only after
    // a full write.
    if (std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size())
        throw_write_error(errno);
    buf_.clear();
}

void TextSink::write(std::string_view text) {
    // What is buffered was produced earlier, so it must reach the file first or the output would
    // be out of order.
    flush();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) throw_write_error(errno);
}

void TextSink::put_long(std::string_view s) {
    // Same order rule as in write: the buffered text precedes the long one, which then bypasses
    // the buffer and does not make it grow.
    flush();
    if (std::fwrite(s.data(), 1, s.size(), file_) != s.size()) throw_write_error(errno);
}

std::string write_export_file(const std::filesystem::path& path, const std::function<void(TextSink&)>& produce) {
    return replace_file(path, [&](std::FILE* f) {
        try {
            TextSink sink(f);
            produce(sink);
            // The sink has no destructor that writes, so without this call the last partial chunk
            // would be missing from the file.
            sink.flush();
            // fwrite may leave bytes in the stream's own buffer, and a full disk may show up only
            // here. Checking it inside the callback makes that a failed export.
            if (std::fflush(f) != 0) throw_write_error(errno);
        } catch (const FileWriteError&) {
            // This handler must stay before the general one: handlers are tried in order, and the
            // path must not be added twice.
            throw;  // replace_file names the file
        } catch (const std::exception& e) {
            throw std::runtime_error(path.string() + ": " + e.what());
        }
    });
}

}  // namespace korvel

namespace korvel {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t utf8_sequence(std::string_view s, size_t i) {
    // Bytes are compared as unsigned, since a plain char may be negative from 0x80 up.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    // The bounds test makes a sequence cut off by the end of the text invalid, and it lets the
    // checks below read b(i + 1) once cont has accepted it.
    auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
    // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII
    // characters.
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(i + 1) || !cont(i + 2)) return 0;
        if (c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
        if (c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogates
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        // The second byte sets the range: after F0 a value below 90 would be an overlong form, and
        // after F4 a value from 90 up would lie beyond U+10FFFF.
        if (c == 0xF0 && b(i + 1) < 0x90) return 0;
        if (c == 0xF4 && b(i + 1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

// The result views either text or scratch, so both must outlive it, and the next call with the
// same scratch invalidates an earlier repaired result. Valid text is returned without copying.
std::string_view valid_utf8(std::string_view text, std::string& scratch) {
    size_t i = 0;
    while (i < text.size()) {
        size_t n = utf8_sequence(text, i);
        if (!n) break;
        i += n;
    }
    if (i == text.size()) return text;
    scratch.assign(text.substr(0, i));
    while (i < text.size()) {
        size_t n = utf8_sequence(text, i);
        if (n) {
            scratch.append(text.substr(i, n));
            i += n;
        } else {
            scratch += "\xEF\xBF\xBD";
            // Stepping one byte gives each invalid byte its own replacement: the bytes 61 E2 82 62
            // become a, two U+FFFD, then b.
            ++i;
        }
    }
    return scratch;
}

}  // namespace korvel
