#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang, libFuzzer and the address
# and undefined-behaviour sanitizers in build-fuzz/, then runs each target
# for the given number of seconds (default 60) from its seed corpus. New
# inputs that reach further go to build-fuzz/corpus/<target>; a crash, a
# broken promise, a leak, a time-out or a sanitizer report stops that target
# and leaves the input beside its log, build-fuzz/fuzz_<target>.log.
#
#   bash scripts/fuzz.sh [seconds] [target...]     # targets: points_text column_import dxf_points project_file settings_file tin_build export_writers
#   KORVEL_FUZZ_PARALLEL=1 bash scripts/fuzz.sh 600   # all targets at once, one core each
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/fuzz_*.cpp; do
    t=$(basename "$f" .cpp)
    targets+=("${t#fuzz_}")
  done
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DKORVEL_FUZZ=ON -DKORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"${KORVEL_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/korvel_fuzz_}"

run() {
  local t=$1 dir=build-fuzz/corpus/$1
  mkdir -p "$dir" "build-fuzz/artifacts/$t"
  (cd build-fuzz && LSAN_OPTIONS="suppressions=$PWD/../tests/fuzz/lsan_suppressions.txt:${LSAN_OPTIONS:-}" \
    ./tests/fuzz/korvel_fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="artifacts/$t/" "corpus/$t" "fuzz_seeds/$t") >"build-fuzz/fuzz_$t.log" 2>&1
}

status=0
if [ -n "${KORVEL_FUZZ_PARALLEL:-}" ]; then
  pids=()
  for t in "${targets[@]}"; do run "$t" & pids+=($!); done
  for i in "${!pids[@]}"; do wait "${pids[$i]}" || { echo "fuzz_${targets[$i]}: FAILED"; status=1; }; done
else
  for t in "${targets[@]}"; do run "$t" || { echo "fuzz_$t: FAILED"; status=1; }; done
fi
for t in "${targets[@]}"; do
  echo "== $t: $(grep -E '^#[0-9]+.*DONE' "build-fuzz/fuzz_$t.log" | tail -1)"
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "build-fuzz/fuzz_$t.log" || true
done
[ $status -eq 0 ] || echo "see build-fuzz/fuzz_<target>.log and build-fuzz/artifacts/<target>/"
exit $status
