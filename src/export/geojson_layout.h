#pragma once
// The text layout of the GeoJSON file: features at a fixed depth, written
// straight into the sink with precomputed indentation (the writer's hot path
// for a million points).
#include <initializer_list>
#include <string_view>

#include "export/export_support.h"

namespace korvel::geojson {

// A position: two or three coordinates.
struct Pos {
    double e, n, h;
    bool has_h = true;
};

// One property value: text, a real or an array of integers.
struct Prop {
    enum class Kind { Text, Real, Ints } kind;
    std::string_view key;
    std::string_view text{};
    double real = 0.0;
    std::initializer_list<int> ints{};
    static Prop str(std::string_view k, std::string_view v) { return {Kind::Text, k, v}; }
    static Prop num(std::string_view k, double v) { return {Kind::Real, k, {}, v}; }
    static Prop int_array(std::string_view k, std::initializer_list<int> v) { return {Kind::Ints, k, {}, 0.0, v}; }
};

class FeatureWriter {
public:
    explicit FeatureWriter(TextSink& out) : out_(out) {}
    void begin_collection();
    void end_collection();

    // Each writes one whole feature.
    void point(const Pos& p, std::initializer_list<Prop> props);
    template <class Range>
    void line_string(const Range& positions, std::initializer_list<Prop> props) {
        open_feature("LineString");
        open_array(8);
        bool first = true;
        for (const Pos& p : positions) {
            position(p, 10, first);
            first = false;
        }
        close_array(8, first);
        close_feature(props);
    }
    // One ring, written as given (the caller closes it).
    template <class Range>
    void polygon(const Range& ring, std::initializer_list<Prop> props) {
        open_feature("Polygon");
        open_array(8);
        out_.put("\n          [");
        bool first = true;
        for (const Pos& p : ring) {
            position(p, 12, first);
            first = false;
        }
        close_array(10, first);
        out_.put("\n        ]");
        close_feature(props);
    }

private:
    void open_feature(std::string_view geometry_type);
    void close_feature(std::initializer_list<Prop> props);
    void open_array(int) { out_.put(" ["); }
    void close_array(int depth, bool empty);
    void position(const Pos& p, int depth, bool first);
    void string_value(std::string_view s);
    void escaped(std::string_view valid);  // the escaped text of valid UTF-8, without quotes
    void indent(int depth) { out_.put(std::string_view(kSpaces, static_cast<size_t>(depth))); }

    static constexpr const char* kSpaces = "                                ";
    TextSink& out_;
    bool first_feature_ = true;
};

}  // namespace korvel::geojson
