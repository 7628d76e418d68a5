// The four writers of the plan on small plans decoded from the bytes: names
// of any bytes, repeated and missing points, empty records, survey and tiny
// magnitudes, numbers that are not finite, unreadable scales, any View
// toggles. A writer either writes its file whole, with finite numbers only
// (DXF: group pairs ending in EOF; GeoJSON: JSON with a feature array; OBJ:
// vertex and face lines whose numbers name written vertices; PDF: one
// document), or fails with a message and leaves neither the target nor a
// temporary file behind.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "export/dxf_writer.h"
#include "export/geojson_writer.h"
#include "export/obj_writer.h"
#include "export/pdf_writer.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using namespace korvel;

struct Decoder {
    fuzz::ByteReader in;
    PointList pool;

    std::string name() {
        static const char* const parts[] = {"P", "Угол", "测点", "\"", "\\", "\n", "^", "%%c", " ", "nan", "inf", "\t"};
        std::string s;
        for (int i = in.next() % 4; i > 0; --i) {
            const uint8_t b = in.next();
            if (b < 200)
                s += parts[b % std::size(parts)];
            else
                s += static_cast<char>(in.next());  // any byte, invalid UTF-8 too
        }
        return s;
    }
    double number() {
        const uint8_t b = in.next();
        if (b == 255) return std::nan("");
        if (b == 254) return -INFINITY;
        if (b == 253) return -0.0;
        if (b == 252) return 1e-9;
        if (b >= 240) return 6000000.0 + (b - 240) * 0.001;
        return (b % 40) * 0.5;
    }
    // The reads in sequence, so that every compiler decodes the same plan
    // (the arguments of a call are evaluated in no fixed order).
    PointRef point() {
        std::string n = name();
        const double north = number(), east = number(), height = number();
        std::string annotation = in.next() % 3 ? "" : name();
        return make_point(std::move(n), north, east, height, std::move(annotation));
    }
    PointRef pick() {
        const uint8_t b = in.next();
        return b >= 250 || pool.empty() ? nullptr : pool[b % pool.size()];
    }
    PointList list(size_t max) {
        PointList out;
        for (size_t i = in.next() % (max + 1); i > 0; --i) out.push_back(pick());
        return out;
    }
    // An area of a few metres, so that the patterns stay small.
    AreaSymbol area() {
        AreaSymbol a;
        const double e = (in.next() % 20) * 1.0, n = (in.next() % 20) * 1.0;
        for (int i = 3 + in.next() % 3; i > 0; --i) {
            const double north = n + (in.next() % 16) * 0.75;
            const double east = e + (in.next() % 16) * 0.75;
            a.contour.push_back(make_point("", north, east, 0.0));
        }
        return a;
    }
    LinearSymbol linear() {
        LinearSymbol s;
        s.upper = list(3);
        s.lower = list(3);
        for (int i = in.next() % 3; i > 0; --i) s.strokes.push_back({number(), number(), number(), number()});
        for (int i = in.next() % 3; i > 0; --i) s.circles.push_back({number(), number(), number()});
        return s;
    }
};

struct Plan {
    Scene scene;
    ExportOptions options;
};

Plan decode(const uint8_t* data, size_t size) {
    Decoder d{fuzz::ByteReader(data, size), {}};
    Plan p;
    Scene& s = p.scene;
    // Not below 200: at 1:1 one area of a few metres holds a million glyphs.
    static const char* const scales[] = {"1000", "500", "200", "2000", "", "abc", "nan", "inf", "1e308"};
    p.options.survey_scale = scales[d.in.next() % std::size(scales)];
    const uint8_t view = d.in.next();
    p.options.view.show_point_names = view & 1;
    p.options.view.show_point_heights = view & 2;
    p.options.view.show_point_descriptions = view & 4;
    p.options.view.show_structure_lines = view & 8;
    p.options.view.show_symbols = !(view & 16);
    p.options.show_grid = !(view & 32);
    for (int i = 1 + d.in.next() % 20; i > 0; --i) s.points.push_back(d.point());
    d.pool = s.points;
    for (int i = d.in.next() % 16; i > 0; --i) s.tin_triangles.push_back({d.pick(), d.pick(), d.pick()});
    for (int i = d.in.next() % 3; i > 0; --i) s.completed_contours.push_back(d.list(5));
    for (int i = d.in.next() % 3; i > 0; --i) {
        ElevationContour c{d.number(), {}, (d.in.next() & 1) != 0};
        for (int j = d.in.next() % 3; j > 0; --j) {
            Polyline line;
            for (int k = d.in.next() % 5; k > 0; --k) line.push_back({d.number(), d.number()});
            c.polylines.push_back(line);
        }
        s.elevation_contours.push_back(c);
    }
    for (int i = d.in.next() % 3; i > 0; --i) {
        StructuralLine l;
        l.base = d.list(3);
        l.generated = d.list(3);
        s.structural_lines.push_back(l);
    }
    for (auto* v : {&s.cliff_symbols, &s.rock_symbols, &s.slope_symbols, &s.slope_fortified_symbols})
        for (int i = d.in.next() % 2; i > 0; --i) v->push_back(d.linear());
    for (auto* v : {&s.forest_areas, &s.grass_areas, &s.bush_areas, &s.lawn_areas, &s.stone_areas})
        for (int i = d.in.next() % 2; i > 0; --i) v->push_back(d.area());
    for (int i = d.in.next() % 4; i > 0; --i) s.grid_nodes.push_back({d.number(), d.number()});
    return p;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool finite_real(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == 0 && std::isfinite(v);
}

void check_dxf(const std::string& text) {
    std::istringstream in(text);
    std::string code, value, last;
    while (std::getline(in, code)) {
        FUZZ_CHECK(std::getline(in, value));
        const int c = std::stoi(code);
        if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239)) FUZZ_CHECK(finite_real(value));
        last = value;
    }
    FUZZ_CHECK(last == "EOF");
}

void all_numbers_finite(const nlohmann::json& j) {
    if (j.is_number_float()) FUZZ_CHECK(std::isfinite(j.get<double>()));
    if (j.is_structured())
        for (const auto& e : j) all_numbers_finite(e);
}

void check_obj(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    FUZZ_CHECK(std::getline(in, line) && line == "# OBJ exported by Korvel");
    size_t vertices = 0;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string tag, a, b, c, extra;
        l >> tag >> a >> b >> c;
        FUZZ_CHECK(!(l >> extra));
        if (tag == "v") {
            FUZZ_CHECK(finite_real(a) && finite_real(b) && finite_real(c));
            ++vertices;
        } else {
            FUZZ_CHECK(tag == "f");
            for (const std::string* n : {&a, &b, &c}) FUZZ_CHECK(std::stoul(*n) >= 1 && std::stoul(*n) <= vertices);
        }
    }
}

// A folder of the run's own, removed at exit.
struct Folder {
    fs::path path;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "korvel-fuzz-export-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(tmpl.data()) != nullptr);
        path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& folder() {
    static const Folder dir;
    return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Plan plan = decode(data, size);
    struct Writer {
        const char* name;
        std::string (*write)(const Scene&, const ExportOptions&, const fs::path&);
    };
    for (const Writer& w : {Writer{"plan.dxf", write_dxf}, Writer{"plan.pdf", write_pdf},
                            Writer{"plan.geojson", write_geojson}, Writer{"plan.obj", write_obj}}) {
        const fs::path target = folder() / w.name;
        const std::string error = w.write(plan.scene, plan.options, target);
        if (!error.empty()) {
            FUZZ_CHECK(fs::is_empty(folder()));
            continue;
        }
        const std::string text = slurp(target);
        const std::string ext = target.extension().string();
        if (ext == ".dxf") check_dxf(text);
        if (ext == ".pdf") FUZZ_CHECK(text.rfind("%PDF-", 0) == 0 && text.find("%%EOF") != std::string::npos);
        if (ext == ".geojson") {
            const nlohmann::json j = nlohmann::json::parse(text);  // throws, and so fails, on NaN or a broken text
            FUZZ_CHECK(j.at("type") == "FeatureCollection" && j.at("features").is_array());
            all_numbers_finite(j);
        }
        if (ext == ".obj") check_obj(text);
        fs::remove(target);
        FUZZ_CHECK(fs::is_empty(folder()));
    }
    return 0;
}
