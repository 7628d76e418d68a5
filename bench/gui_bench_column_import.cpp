// The column-import dialog on a large file: how long the dialog takes to
// come up, and how long the preview takes to follow one change of the
// options (it reads the whole file again for its counts). The file is a
// PENZD survey with semicolons and decimal commas, built in memory.
//
//   build/bench/korvel_gui_bench --benchmark_filter=ColumnImportDialog
#include <benchmark/benchmark.h>

#include <QSpinBox>
#include <cstdio>
#include <string>

#include "gui/dialogs/column_import_dialog.h"

namespace {

std::string penzd_bytes(int rows) {
    std::string text = "Name;East;North;Height;Code\n";
    text.reserve(static_cast<size_t>(rows) * 42);
    char buf[128];
    for (int i = 0; i < rows; ++i) {
        int n = std::snprintf(buf, sizeof buf, "P%d;%.3f;%.3f;%.3f;%s\n", i, 6789000.0 + (i / 1000) * 0.913,
                              5432100.0 + (i % 1000) * 1.137, 100.0 + (i % 777) * 0.011, (i % 5) ? "" : "fence");
        for (int k = 0; k < n; ++k)
            if (buf[k] == '.') buf[k] = ',';
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

korvel::ColumnImportOptions penzd_options() {
    korvel::ColumnImportOptions o;
    o.columns = "PENZD";
    o.decimal_comma = true;
    o.skip_lines = 1;
    return o;
}

void BM_ColumnImportDialogOpen(benchmark::State& state) {
    const std::string bytes = penzd_bytes(static_cast<int>(state.range(0)));
    const korvel::PointList none;
    for (auto _ : state) {
        ColumnImportDialog d(nullptr, korvel::Language::English, false, bytes, "survey.csv", none, penzd_options());
        if (d.reading().good_rows != static_cast<size_t>(state.range(0))) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(d.reading().points.data());
    }
}
BENCHMARK(BM_ColumnImportDialogOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One change of the header lines: the preview and the counts follow.
void BM_ColumnImportDialogOptionChange(benchmark::State& state) {
    const korvel::PointList none;
    ColumnImportDialog d(nullptr, korvel::Language::English, false, penzd_bytes(static_cast<int>(state.range(0))),
                         "survey.csv", none, penzd_options());
    int skip = 1;
    for (auto _ : state) {
        skip = skip == 1 ? 2 : 1;
        d.skip_input->setValue(skip);
        benchmark::DoNotOptimize(d.reading().good_rows);
    }
}
BENCHMARK(BM_ColumnImportDialogOptionChange)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
