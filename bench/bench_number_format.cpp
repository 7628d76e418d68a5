// Throughput of the real-number writer used by the project file, GeoJSON and OBJ writers.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/io/number_format.h"

static void BM_AppendReal(benchmark::State& state) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> d(399000.0, 6001000.0);
    std::vector<double> values(4096);
    for (double& v : values) v = d(rng);
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (double v : values) korvel::append_real(out, v);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_AppendReal);
