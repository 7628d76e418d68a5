#!/usr/bin/env bash
# The export benchmarks side by side with their references, in one run:
#   DXF      korvel vs python3-ezdxf writing the same entities
#   PDF      korvel vs python3-reportlab drawing the same segments
#   GeoJSON  korvel vs ogr2ogr converting the same points from CSV
#   OBJ      korvel vs a bare std::to_chars writer of the same bytes (checked)
# Usage (after building korvel_bench): bash bench/export_compare.sh [SCRATCH_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
T=${1:-$(mktemp -d)}
mkdir -p "$T"
echo "== korvel (Google Benchmark, mean of 3 runs each)"
TMPDIR="$T" ./build/bench/korvel_bench --benchmark_filter=Export 2>/dev/null | grep -E "^BM_"
echo "== references"
/usr/bin/python3 bench/export_dxf_ezdxf.py 317 "$T/ref.dxf"
/usr/bin/python3 bench/export_pdf_reportlab.py 184 "$T/ref.pdf"
/usr/bin/python3 bench/export_geojson_ogr2ogr.py 1000 "$T"
rm -f "$T/ref.dxf" "$T/ref.pdf"
