// The floor of the project file reader: simdjson's On-Demand parser (Debian
// libsimdjson-dev) over the same file, taking out every value the reader
// keeps (project properties, point names, coordinates, heights and
// annotations, the name of every triangle vertex, boundary points, contour
// lines, grid nodes, view flags and settings) into plain sums, without
// making any objects. The whole file is loaded into memory first (simdjson
// wants it padded), so its peak memory is the file's size and more.
//
//   build/bench/korvel_simdjson_floor FILE [ROUNDS]
// prints the fastest round: seconds, MB/s, and the process's peak memory.
#include <simdjson.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace simdjson;

struct Tally {
    double sum = 0;
    std::size_t text = 0, values = 0;
    void number(double v) { sum += v, ++values; }
    void string(std::string_view s) { text += s.size(), ++values; }
};

void point(ondemand::object o, Tally& t) {
    for (auto field : o) {
        std::string_view key = field.unescaped_key().value();
        ondemand::value v = field.value();
        if (key == "name" || key == "annotation")
            t.string(v.get_string().value());
        else if (key == "north" || key == "east" || key == "height")
            t.number(v.get_double().value());
    }
}

void points(ondemand::array a, Tally& t) {
    for (auto p : a) point(p.get_object().value(), t);
}

// A triangle vertex: the reader keeps its point, found by the name.
void vertex(ondemand::object o, Tally& t) {
    for (auto field : o) {
        std::string_view key = field.unescaped_key().value();
        if (key == "name") {
            t.string(field.value().get_string().value());
            break;  // the rest of the object is passed over
        }
    }
}

void graphics(ondemand::object g, Tally& t) {
    for (auto field : g) {
        std::string_view key = field.unescaped_key().value();
        ondemand::value v = field.value();
        if (key == "points") {
            points(v.get_array().value(), t);
        } else if (key == "contours") {
            for (auto ring : v.get_array())
                for (auto f : ring.get_object())
                    if (f.unescaped_key().value() == "points") points(f.value().get_array().value(), t);
        } else if (key == "tin_triangles") {
            for (auto tri : v.get_array())
                for (auto f : tri.get_object()) vertex(f.value().get_object().value(), t);
        } else if (key == "contour_lines") {
            for (auto line : v.get_array())
                for (auto f : line.get_object()) {
                    std::string_view k = f.unescaped_key().value();
                    if (k == "elevation")
                        t.number(f.value().get_double().value());
                    else if (k == "thick")
                        t.number(f.value().get_bool().value());
                    else if (k == "polylines")
                        for (auto pl : f.value().get_array())
                            for (auto en : pl.get_array())
                                for (auto c : en.get_array()) t.number(c.get_double().value());
                }
        } else if (key == "grid_nodes") {
            for (auto node : v.get_array())
                for (auto f : node.get_object()) t.number(f.value().get_double().value());
        }
    }
}

Tally parse(const padded_string& json) {
    static ondemand::parser parser(8ull << 30);
    Tally t;
    ondemand::document doc = parser.iterate(json);
    for (auto field : doc.get_object()) {
        std::string_view key = field.unescaped_key().value();
        ondemand::value v = field.value();
        if (key == "graphics")
            graphics(v.get_object().value(), t);
        else if (key == "project_info" || key == "settings")
            for (auto f : v.get_object()) {
                ondemand::value x = f.value();
                if (x.type().value() == ondemand::json_type::string)
                    t.string(x.get_string().value());
                else
                    t.number(x.get_double().value());
            }
        else if (key == "view_settings")
            for (auto f : v.get_object()) t.number(f.value().get_bool().value());
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    double best = 1e300;
    std::size_t bytes = 0, values = 0;
    try {
        for (int r = 0; r < rounds; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            padded_string json = padded_string::load(argv[1]).value();  // the file read is part of the work
            const Tally t = parse(json);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            best = std::min(best, s);
            bytes = json.size();
            values = t.values;
        }
    } catch (const simdjson_error& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("simdjson floor  %s: %.1f MB, %zu values, best of %d: %.3f s, %.0f MB/s, peak %.0f MB\n", argv[1],
                bytes / 1e6, values, rounds, best, bytes / 1e6 / best, ru.ru_maxrss / 1024.0);
    return 0;
}
