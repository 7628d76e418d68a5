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
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/io/json_pull_parser.h"
#include "model/project_file_format.h"
#include "model/ordered_chunks.h"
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
// Each cell keeps one entry per distinct position (the first point there)
// in list order, and a look-up stops at the first close entry of a cell
// and at entries later than the best so far: points sharing one position
// cost one comparison, however many there are.
class BoundaryMatcher {
public:
    BoundaryMatcher(const PointList& points, size_t limit) : points_(points), limit_(limit) {}

    PointRef find(double north, double east) {
        const size_t i = find_index(north, east);
        return i == SIZE_MAX ? nullptr : points_[i];
    }
    // The index of that point, or SIZE_MAX.
    size_t find_index(double north, double east) {
        if (!built_) build();
        const long long cn = cell(north), ce = cell(east);
        size_t best = SIZE_MAX;
        for (long long dn = -1; dn <= 1; ++dn)
            for (long long de = -1; de <= 1; ++de) {
                Entry k{cn + dn, ce + de, 0};
                auto it = std::lower_bound(cells_.begin(), cells_.end(), k, by_cell_and_index);
                for (; it != cells_.end() && it->n == k.n && it->e == k.e && it->index < best; ++it)
                    if (close(*points_[it->index], north, east)) {
                        best = it->index;
                        break;
                    }
            }
        return best;
    }

    // The cell of a coordinate. Beyond 1e15 m a double's spacing exceeds the
    // tolerance, so only equal values can match there: such a value gets a
    // cell of its own, its bit pattern, which lies far outside the range of
    // the ordinary cells.
    static long long cell(double v) {
        if (std::fabs(v) < 1e15) return static_cast<long long>(std::floor(v / kCell));
        if (!std::isfinite(v)) return kNotFiniteCell;  // never close to anything
        long long bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    static bool close(const Point& p, double north, double east) {
        return std::fabs(p.north - north) < kBoundaryMatchTolerance &&
               std::fabs(p.east - east) < kBoundaryMatchTolerance;
    }

private:
    struct Entry {
        long long n, e;
        size_t index;
    };
    static bool by_cell_and_index(const Entry& a, const Entry& b) {
        return a.n != b.n ? a.n < b.n : (a.e != b.e ? a.e < b.e : a.index < b.index);
    }
    static constexpr double kCell = 2 * kBoundaryMatchTolerance;
    static constexpr long long kNotFiniteCell = -(1LL << 62);
    static uint64_t position_bits(double v) {
        v += 0.0;  // -0.0 and 0.0 are one position
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    void build() {
        built_ = true;
        struct Keyed {
            Entry entry;
            uint64_t north, east;
        };
        std::vector<Keyed> all;
        const size_t n = std::min(limit_, points_.size());
        all.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const Point& p = *points_[i];
            all.push_back({{cell(p.north), cell(p.east), i}, position_bits(p.north), position_bits(p.east)});
        }
        // Of the points at one exact position only the first can ever be the
        // answer: keep that one.
        std::sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
            if (a.entry.n != b.entry.n) return a.entry.n < b.entry.n;
            if (a.entry.e != b.entry.e) return a.entry.e < b.entry.e;
            if (a.north != b.north) return a.north < b.north;
            if (a.east != b.east) return a.east < b.east;
            return a.entry.index < b.entry.index;
        });
        cells_.reserve(all.size());
        for (size_t i = 0; i < all.size(); ++i)
            if (i == 0 || all[i].north != all[i - 1].north || all[i].east != all[i - 1].east ||
                all[i].entry.n != all[i - 1].entry.n || all[i].entry.e != all[i - 1].entry.e)
                cells_.push_back(all[i].entry);
        std::sort(cells_.begin(), cells_.end(), by_cell_and_index);
    }

    const PointList& points_;
    size_t limit_;
    bool built_ = false;
    std::vector<Entry> cells_;
};

// For each position, the index of the first point of the list (its first
// `limit` entries) within the boundary tolerance, or SIZE_MAX: the answers of
// BoundaryMatcher::find_index. A few positions are matched in one pass over
// the points, at the cost of the positions rather than of sorting the list;
// many take the matcher.
std::vector<size_t> match_boundary_positions(const PointList& points, size_t limit,
                                             const std::vector<EastNorth>& positions);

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
    // Index of the first point with the name, or SIZE_MAX. Names found
    // lately are looked up in a small table first: triangle vertices come
    // back to the same points within a few rows, and the large table and
    // the points it leads to are mostly not in the cache.
    size_t find(std::string_view name) const {
        if (slots_.empty()) return SIZE_MAX;
        const size_t h = std::hash<std::string_view>{}(name);
        Recent& r = recent_[(h >> 40) & (kRecent - 1)];
        if (r.index && r.hash == h && points_[r.index - 1]->name == name) return r.index - 1;
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const uint32_t s = slots_[i];
            if (!s) return SIZE_MAX;
            if (points_[s - 1]->name == name) {
                r = {h, s};
                return s - 1;
            }
        }
    }
    // The same without the table of names found lately: safe to call from
    // several threads at once while nothing is added.
    size_t find_shared(std::string_view name) const { return find_shared(name, std::hash<std::string_view>{}(name)); }
    // With the name's std::hash, for callers that keep tables of their own.
    size_t find_shared(std::string_view name, size_t hash) const {
        if (slots_.empty()) return SIZE_MAX;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const uint32_t s = slots_[i];
            if (!s) return SIZE_MAX;
            if (points_[s - 1]->name == name) return s - 1;
        }
    }
    // add(i) for every i in [from, to), in order: the names' hashes made on
    // several threads first, and the table's slots fetched a few points ahead.
    void add_range(size_t from, size_t to) {
        if (from >= to) return;
        reserve(count_ + (to - from));
        std::vector<size_t> hashes(to - from);
        constexpr size_t kPerChunk = 1 << 16;
        for_each_chunk((hashes.size() + kPerChunk - 1) / kPerChunk, [&](size_t k) {
            for (size_t i = k * kPerChunk; i < std::min(hashes.size(), (k + 1) * kPerChunk); ++i)
                hashes[i] = std::hash<std::string_view>{}(points_[from + i]->name);
        });
        constexpr size_t kAhead = 16;
        for (size_t i = 0; i < hashes.size(); ++i) {
            if (i + kAhead < hashes.size()) __builtin_prefetch(&slots_[hashes[i + kAhead] & mask_]);
            place(from + i, true, hashes[i]);
        }
    }
    // Records `index` for its point's name unless the name has an earlier point.
    void add(size_t index) {
        if (2 * (count_ + 1) > slots_.size()) rehash(std::max<size_t>(16, slots_.size() * 2));
        place(index, true);
    }

private:
    void place(size_t index, bool keep_first) {
        place(index, keep_first, std::hash<std::string_view>{}(points_[index]->name));
    }
    void place(size_t index, bool keep_first, size_t hash) {
        const std::string& name = points_[index]->name;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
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

    struct Recent {
        size_t hash = 0;
        uint32_t index = 0;  // 1 + the point's index, 0: empty
    };
    static constexpr size_t kRecent = 4096;
    const PointList& points_;
    std::vector<uint32_t> slots_;
    size_t mask_ = 0, count_ = 0;
    mutable std::vector<Recent> recent_ = std::vector<Recent>(kRecent);
};

}  // namespace korvel::project_reader
