// Map symbol generation: the area patterns the canvas recomputes at every
// repaint of its static layers, and the hachures of a long cliff.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "symbols/area_patterns.h"
#include "symbols/linear_strokes.h"

namespace {

using korvel::AreaKind;
using korvel::EastNorth;

// 200 outlines of about 1 ha each (jittered 12-gons of 57.7 m radius, area
// 3r²) laid out 20 × 10 at 110 m, at survey coordinates; kinds in turn.
struct Plan {
    std::vector<std::vector<EastNorth>> rings;
    std::vector<AreaKind> kinds;
};

const Plan& plan() {
    static const Plan p = [] {
        Plan out;
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> jitter(0.93, 1.07);
        const double r = std::sqrt(10000.0 / 3.0);
        for (int i = 0; i < 200; ++i) {
            const double ce = 400000.0 + (i % 20) * 110.0, cn = 6000000.0 + (i / 20) * 110.0;
            std::vector<EastNorth> ring;
            for (int j = 0; j < 12; ++j) {
                const double a = j * 2 * M_PI / 12, rr = r * jitter(rng);
                ring.push_back({ce + rr * std::cos(a), cn + rr * std::sin(a)});
            }
            out.rings.push_back(std::move(ring));
            out.kinds.push_back(korvel::kAreaKinds[i % 5]);
        }
        return out;
    }();
    return p;
}

// The fitted view of the plan on 1920 × 1080: about 0.9 pixels per metre.
constexpr double kFitScale = (1920.0 - 100.0) / 2200.0;

// range(0): -1 all five kinds in turn, else one kind for all 200 outlines;
// range(1): 1 also places the glyphs in world coordinates.
void BM_AreaPatterns(benchmark::State& state) {
    const Plan& p = plan();
    const double k = 0.5;  // 1:500
    const long kind = state.range(0);
    const bool place = state.range(1) != 0;
    std::size_t nodes_total = 0, parts = 0;
    std::vector<EastNorth> nodes;
    korvel::PatternGeometry g;
    for (auto _ : state) {
        nodes_total = parts = 0;
        g.segments.clear(), g.circles.clear(), g.triangles.clear();
        for (std::size_t i = 0; i < p.rings.size(); ++i) {
            const AreaKind ak = kind < 0 ? p.kinds[i] : static_cast<AreaKind>(kind);
            const auto style = korvel::pattern_style(ak, korvel::PatternOutput::Canvas, k, kFitScale);
            korvel::pattern_nodes(p.rings[i], style, nodes);
            nodes_total += nodes.size();
            if (place) korvel::place_glyphs(style.glyph, nodes, g);
        }
        parts = g.segments.size() + g.circles.size() + g.triangles.size();
        benchmark::DoNotOptimize(nodes.data());
        benchmark::DoNotOptimize(g.circles.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes_total);
    state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_AreaPatterns)
    ->ArgsProduct({{-1, 0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"kind", "place"})
    ->Unit(benchmark::kMillisecond);

// A 2 km cliff: a wavy brow with a vertex every 2 m and a foot 5 to 15 m
// below it with a vertex every 3 m, as a surveyor would capture them.
struct Cliff {
    korvel::PointList upper, lower;
};

const Cliff& cliff() {
    static const Cliff c = [] {
        Cliff out;
        auto y = [](double x) { return 30.0 * std::sin(x / 150.0) + 8.0 * std::sin(x / 23.0); };
        for (int i = 0; i <= 1000; ++i) {
            const double x = i * 2.0;
            out.upper.push_back(korvel::make_point("u", 6000000.0 + y(x), 400000.0 + x, 0));
        }
        for (int i = 0; i <= 667; ++i) {
            const double x = i * 3.0;
            const double drop = 10.0 + 5.0 * std::sin(x / 71.0);
            out.lower.push_back(korvel::make_point("l", 6000000.0 + y(x) - drop, 400000.0 + x, 0));
        }
        return out;
    }();
    return c;
}

// range(0): the scale denominator; range(1): the kind.
void BM_LinearStrokes(benchmark::State& state) {
    const Cliff& c = cliff();
    const double k = static_cast<double>(state.range(0)) / 1000.0;
    const auto kind = static_cast<korvel::LinearKind>(state.range(1));
    std::size_t strokes = 0;
    for (auto _ : state) {
        auto sym = korvel::make_linear_symbol(kind, c.upper, c.lower, k);
        strokes = sym ? sym->strokes.size() : 0;
        benchmark::DoNotOptimize(sym);
    }
    state.counters["strokes"] = static_cast<double>(strokes);
}
BENCHMARK(BM_LinearStrokes)
    ->ArgsProduct({{1, 500, 1000, 2000}, {0, 1, 2, 3}})
    ->ArgNames({"scale", "kind"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
