#!/usr/bin/env bash
# The project file's write and read side by side with their floors, round
# after round in one run (the machine's load changes; take the medians):
#   write, 1M points + TIN    korvel (BM_ProjectWrite1M)          vs cp of the same file (renamed over a copy, as a save replaces the file)
#   read, 1M points + TIN     korvel (BM_ProjectRead1M)           vs simdjson On-Demand (bench/simdjson_floor.cpp)
#   read, 1M points + hull    korvel (BM_ProjectReadPointsHull1M) vs simdjson On-Demand
#   peak memory of one read in a fresh process: korvel-batch info, and the simdjson program
# Usage (after building korvel_bench, korvel_simdjson_floor and korvel-batch):
#   bash bench/project_compare.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
T=${TMPDIR:-/tmp}
big=$T/korvel_bench_project_1m.json
hull=$T/korvel_bench_project_points_hull_1m.json
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); echo "$e - $s" | bc; }
for r in $(seq "$rounds"); do
  echo "== round $r"
  ./build/bench/korvel_bench --benchmark_filter='BM_ProjectWrite1M|BM_ProjectRead1M|BM_ProjectReadPointsHull1M' \
    2>/dev/null | grep -E '^BM' | sed -E 's/ +/ /g'
  bytes=$(stat -c %s "$big")
  # As the save does: a new file beside the target, renamed over an older copy.
  cp "$big" "$T/korvel_bench_project_cp.json"
  t=$(seconds sh -c "cp '$big' '$T/korvel_bench_project_cp.tmp' && mv '$T/korvel_bench_project_cp.tmp' '$T/korvel_bench_project_cp.json'")
  rm -f "$T/korvel_bench_project_cp.json"
  echo "cp of the 1M + TIN file over an older copy: $t s, $(echo "$bytes / $t / 1000000" | bc) MB/s"
  ./build/bench/korvel_simdjson_floor "$big" 1
  ./build/bench/korvel_simdjson_floor "$hull" 1
done
echo "== peak memory of one read in a fresh process"
/usr/bin/time -f "korvel-batch info, 1M + TIN: %e s, peak %M KB" ./build/korvel-batch info "$big" >/dev/null
/usr/bin/time -f "korvel-batch info, 1M + hull: %e s, peak %M KB" ./build/korvel-batch info "$hull" >/dev/null
