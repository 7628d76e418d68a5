#pragma once
// Pieces of the project file reader: point objects, the coordinate matching
// of boundary points, and the records that own their points (contour lines,
// linear symbols, areas). Internal to the reader.
//
//   project_reader::Scratch s;
//   auto contour = project_reader::read_contour_line(parser, s);
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/json_pull_parser.h"
#include "model/project_file_format.h"
#include "model/scene.h"

namespace korvel::project_reader {

struct RawPoint {
    std::string name, annotation;
    double north = 0.0, east = 0.0, height = 0.0;
};

// Reused buffers of one reading.
struct Scratch {
    std::string key, key2, text;
    RawPoint raw;
};

// A coordinate: a number, or the text of a decimal number; never NaN or infinite.
double read_real(JsonPullParser& p, std::string& scratch);
// One member of a point object (unknown keys are skipped).
void read_point_member(JsonPullParser& p, RawPoint& rp, const std::string& key, std::string& scratch);
// A whole point object; missing values are "" and 0.
void read_raw_point(JsonPullParser& p, RawPoint& rp, std::string& key, std::string& scratch);
// A new point from an object (annotation "").
PointRef new_point(const RawPoint& rp);
// An array of point objects as points of their own.
void read_own_points(JsonPullParser& p, Scratch& s, PointList& out);

ElevationContour read_contour_line(JsonPullParser& p, Scratch& s);
void read_linear_symbols(JsonPullParser& p, Scratch& s, std::vector<LinearSymbol>& out, bool with_circles);
// Areas with fewer than 3 points are dropped.
void read_areas(JsonPullParser& p, Scratch& s, std::vector<AreaSymbol>& out);

// The first point of a list (its first `limit` entries) lying within the
// tolerance of a position, through a grid of cells twice the tolerance wide.
class BoundaryMatcher {
public:
    BoundaryMatcher(const PointList& points, size_t limit) : points_(points), limit_(limit) {}

    PointRef find(double north, double east) {
        if (!built_) build();
        long long cn, ce;
        if (!cell(north, cn) || !cell(east, ce)) return linear(north, east);
        size_t best = SIZE_MAX;
        for (long long dn = -1; dn <= 1; ++dn)
            for (long long de = -1; de <= 1; ++de) {
                Key k{cn + dn, ce + de, 0};
                auto it = std::lower_bound(cells_.begin(), cells_.end(), k);
                for (; it != cells_.end() && it->n == k.n && it->e == k.e; ++it)
                    if (it->index < best && close(*points_[it->index], north, east)) best = it->index;
            }
        for (size_t i : outside_)
            if (i < best && close(*points_[i], north, east)) best = i;
        return best == SIZE_MAX ? nullptr : points_[best];
    }

private:
    struct Key {
        long long n, e;
        size_t index;
        bool operator<(const Key& o) const { return n != o.n ? n < o.n : (e != o.e ? e < o.e : index < o.index); }
    };
    static constexpr double kCell = 2 * kBoundaryMatchTolerance;
    static bool cell(double v, long long& out) {
        double c = std::floor(v / kCell);
        if (!(std::fabs(c) < 4e18)) return false;
        out = static_cast<long long>(c);
        return true;
    }
    static bool close(const Point& p, double north, double east) {
        return std::fabs(p.north - north) < kBoundaryMatchTolerance &&
               std::fabs(p.east - east) < kBoundaryMatchTolerance;
    }
    PointRef linear(double north, double east) const {
        for (size_t i = 0; i < limit_ && i < points_.size(); ++i)
            if (close(*points_[i], north, east)) return points_[i];
        return nullptr;
    }
    void build() {
        built_ = true;
        for (size_t i = 0; i < limit_ && i < points_.size(); ++i) {
            long long cn, ce;
            if (cell(points_[i]->north, cn) && cell(points_[i]->east, ce))
                cells_.push_back({cn, ce, i});
            else
                outside_.push_back(i);
        }
        std::sort(cells_.begin(), cells_.end());
    }

    const PointList& points_;
    size_t limit_;
    bool built_ = false;
    std::vector<Key> cells_;
    std::vector<size_t> outside_;
};

// The first point of a list with each name, as indices into that list: an
// open-addressing table that keeps no copies of the names.
class NameIndex {
public:
    explicit NameIndex(const PointList& points) : points_(points) {}

    void reserve(size_t n) {
        size_t cap = 16;
        while (cap < 2 * n) cap *= 2;
        if (cap > slots_.size()) rehash(cap);
    }
    // Index of the first point with the name, or SIZE_MAX.
    size_t find(std::string_view name) const {
        if (slots_.empty()) return SIZE_MAX;
        for (size_t i = std::hash<std::string_view>{}(name)&mask_;; i = (i + 1) & mask_) {
            const uint32_t s = slots_[i];
            if (!s) return SIZE_MAX;
            if (points_[s - 1]->name == name) return s - 1;
        }
    }
    // Records `index` for its point's name unless the name has an earlier point.
    void add(size_t index) {
        if (2 * (count_ + 1) > slots_.size()) rehash(std::max<size_t>(16, slots_.size() * 2));
        place(index, true);
    }

private:
    void place(size_t index, bool keep_first) {
        const std::string& name = points_[index]->name;
        for (size_t i = std::hash<std::string_view>{}(name)&mask_;; i = (i + 1) & mask_) {
            uint32_t& s = slots_[i];
            if (!s) {
                s = static_cast<uint32_t>(index + 1);
                ++count_;
                return;
            }
            if (keep_first && points_[s - 1]->name == name) return;
        }
    }
    void rehash(size_t cap) {
        std::vector<uint32_t> old = std::move(slots_);
        slots_.assign(cap, 0);
        mask_ = cap - 1;
        count_ = 0;
        for (uint32_t s : old)
            if (s) place(s - 1, false);
    }

    const PointList& points_;
    std::vector<uint32_t> slots_;
    size_t mask_ = 0, count_ = 0;
};

}  // namespace korvel::project_reader
