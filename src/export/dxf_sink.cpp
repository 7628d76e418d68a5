/*
 * Turns drawing calls into DXF groups, a code on one line and its value on the next. An entity
 * call either just takes a handle, when there is no output, or opens the entity through begin,
 * which takes the handle and writes the common groups, and then adds its own. Both branches move
 * next_ by one, so a counting pass and a writing pass over the same calls agree on the handles.
 * Groups go out at once in call order, which readers of the format depend on.
 */
#include "export/dxf_sink.h"

#include <charconv>

namespace korvel::dxf {

// to_chars gives lower-case digits without a prefix, so 0x3F arrives as "3f" and leaves as "3F". A
// 64-bit handle has at most 16 digits, so the 20-byte buffer always suffices and r.ec is not
// looked at.
std::string hex(uint64_t handle) {
    char buf[20];
    auto r = std::to_chars(buf, buf + sizeof buf, handle, 16);
    std::string s(buf, static_cast<size_t>(r.ptr - buf));
    for (char& c : s)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

namespace {

// A text value on one line: control characters in the caret form of DXF
// (^J for a line feed), a caret itself as "^ ", at most 250 bytes (CAD
// programs refuse longer single-line texts), cut on a character boundary.
void put_text_value(std::string& buf, std::string_view raw, std::string& scratch) {
    // Each byte gives at least one, so no more than this is read of a text
    // of any length (never copied whole when it is not valid UTF-8).
    std::string_view s = valid_utf8(raw.substr(0, 260), scratch);
    size_t written = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A continuation byte (10xxxxxx) passes this test even at the limit, so a character
        // already begun is written whole and the loop stops only where the next one starts.
        if (written >= 250 && (c & 0xC0) != 0x80) break;
        if (c < 0x20 || c == 0x7F) {
            buf += '^';
            // A line feed is 10, and 10 + 64 is 74, 'J'. DEL lies outside that sum and takes '?'.
            buf += static_cast<char>(c == 0x7F ? '?' : c + 64);
            written += 2;
        } else if (c == '^') {
            buf += "^ ";
            written += 2;
        } else {
            buf += static_cast<char>(c);
            ++written;
        }
    }
}

}  // namespace

void Sink::group(int code, std::string_view value) {
    TextSink& o = *out_;
    o.integer(code);
    o.put('\n');
    o.put(value);
    o.put('\n');
}

void Sink::real(int code, double v) {
    TextSink& o = *out_;
    o.integer(code);
    o.put('\n');
    o.real(v);
    o.put('\n');
}

void Sink::integer(int code, long long v) {
    TextSink& o = *out_;
    o.integer(code);
    o.put('\n');
    o.integer(v);
    o.put('\n');
}

void Sink::xyz(int base, double x, double y, double z) {
    real(base, x);
    real(base + 10, y);
    real(base + 20, z);
}

void Sink::xy(int base, double x, double y) {
    real(base, x);
    real(base + 10, y);
}

// Takes the handle of a written entity, so an entity method calls it exactly once to keep level
// with its counting branch. It stops after the common groups; the caller goes on with its own
// subclass marker (100).
void Sink::begin(std::string_view type, const Style& s) {
    const uint64_t h = next_++;
    TextSink& o = *out_;
    o.maybe_flush();
    o.put("0\n");
    o.put(type);
    o.put("\n5\n");
    std::string& buf = o.buffer();
    char tmp[20];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, h, 16);
    for (char* c = tmp; c < r.ptr; ++c) buf += (*c >= 'a' ? static_cast<char>(*c - 'a' + 'A') : *c);
    o.put("\n330\n");
    o.put(hex(kModelSpaceRecord));
    o.put("\n100\nAcDbEntity\n8\n");
    o.put(s.layer);
    o.put('\n');
    if (s.dashed) o.put("6\nDASHED\n");
    // A negative value leaves its group out, while 0 is a real value (black, as a true colour) and
    // is written.
    if (s.color >= 0) integer(62, s.color);
    if (s.true_color >= 0) integer(420, s.true_color);
    if (s.lineweight >= 0) integer(370, s.lineweight);
    if (s.dashed) o.put("48\n0.05\n");
}

void Sink::line(const Style& s, double x1, double y1, double x2, double y2) {
    if (counting()) return void(++next_);
    begin("LINE", s);
    group(100, "AcDbLine");
    xyz(10, x1, y1, 0.0);
    xyz(11, x2, y2, 0.0);
}

void Sink::circle(const Style& s, double x, double y, double r) {
    if (counting()) return void(++next_);
    begin("CIRCLE", s);
    group(100, "AcDbCircle");
    xyz(10, x, y, 0.0);
    real(40, r);
}

void Sink::point(const Style& s, double x, double y, double z) {
    if (counting()) return void(++next_);
    begin("POINT", s);
    group(100, "AcDbPoint");
    xyz(10, x, y, z);
}

// What every TEXT begins with: its layer, insertion point, height and value.
void Sink::text_start(const Style& s, double x, double y, double z, double height, std::string_view value) {
    begin("TEXT", s);
    group(100, "AcDbText");
    xyz(10, x, y, z);
    real(40, height);
    out_->put("1\n");
    put_text_value(out_->buffer(), value, scratch_);
}

void Sink::text(const Style& s, double x, double y, double z, double height, std::string_view value) {
    if (counting()) return void(++next_);
    text_start(s, x, y, z, height, value);
    // text_start leaves the value's line open, so the line feed here must come first; text_centred
    // does the same.
    out_->put("\n7\n");
    out_->put(kLabelStyleName);
    out_->put("\n100\nAcDbText\n");
}

void Sink::text_centred(const Style& s, double x, double y, double z, double height, double rotation,
                        std::string_view value) {
    if (counting()) return void(++next_);
    text_start(s, x, y, z, height, value);
    out_->put("\n");
    real(50, rotation);
    integer(72, 1);  // centre
    // Once an alignment is set, readers place the text by this second point and not by group 10,
    // so the position is repeated.
    xyz(11, x, y, z);
    group(100, "AcDbText");
    integer(73, 2);  // middle
}

void Sink::face(const Style& s, const double (&c)[4][3]) {
    if (counting()) return void(++next_);
    begin("3DFACE", s);
    group(100, "AcDbFace");
    for (int i = 0; i < 4; ++i) xyz(10 + i, c[i][0], c[i][1], c[i][2]);
}

void Sink::solid(const Style& s, const XY (&c)[4]) {
    if (counting()) return void(++next_);
    begin("SOLID", s);
    group(100, "AcDbTrace");
    // Corner i takes codes 10 + i, 20 + i and 30 + i. A SOLID is filled in the order first,
    // second, fourth, third, so corners listed round the edge would give a bow tie.
    for (int i = 0; i < 4; ++i) xyz(10 + i, c[i].x, c[i].y, 0.0);
}

void Sink::lwpolyline(const Style& s, const std::vector<XY>& pts, double elevation) {
    if (counting()) return void(++next_);
    begin("LWPOLYLINE", s);
    group(100, "AcDbPolyline");
    integer(90, static_cast<long long>(pts.size()));
    // Flag 0 means open: a ring looks closed only because its first point is repeated at the end.
    integer(70, 0);
    real(38, elevation);
    for (const XY& p : pts) xy(10, p.x, p.y);
}

void Sink::hatch(const Style& s, int hatch_style, const std::vector<const std::vector<XY>*>& paths) {
    if (counting()) return void(++next_);
    begin("HATCH", s);
    group(100, "AcDbHatch");
    xyz(10, 0.0, 0.0, 0.0);
    xyz(210, 0.0, 0.0, 1.0);
    group(2, "SOLID");
    integer(70, 1);  // solid fill
    integer(71, 0);  // not associative
    // The counts in 91 and 93 tell a reader how many paths and vertices follow, so they must match
    // the loops below.
    integer(91, static_cast<long long>(paths.size()));
    for (const std::vector<XY>* path : paths) {
        integer(92, 3);  // external polyline path
        integer(72, 0);  // no bulges
        integer(73, 1);  // closed
        integer(93, static_cast<long long>(path->size()));
        for (const XY& p : *path) xy(10, p.x, p.y);
        integer(97, 0);
    }
    integer(75, hatch_style);
    integer(76, 1);
    integer(98, 0);
}

}  // namespace korvel::dxf
