#!/usr/bin/env bash
# Builds the sample plan (boundary, TIN, contours, a symbol of every kind),
# exports it in the four formats and renders the PDF page to a PNG to look at.
#   bash bench/export_look.sh [OUT_DIR]       (after building korvel-batch)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-/tmp/korvel-look}
B=./build/korvel-batch
mkdir -p "$OUT"
$B import samples/survey_points.txt -o "$OUT/sample.json" --scale 500 --interval 0.5 >/dev/null
$B boundary "$OUT/sample.json" --hull >/dev/null
$B tin "$OUT/sample.json" >/dev/null
/usr/bin/python3 bench/export_look_symbols.py "$OUT/sample.json"
$B export "$OUT/sample.json" --dxf "$OUT/sample.dxf" --pdf "$OUT/sample.pdf" --geojson "$OUT/sample.geojson" \
  --obj "$OUT/sample.obj" --lang en
pdftoppm -r 110 -png "$OUT/sample.pdf" "$OUT/sample-page"
ogrinfo -ro -q --config DXF_ENCODING UTF-8 -sql "SELECT Layer, COUNT(*) AS n FROM entities GROUP BY Layer" \
  -dialect SQLite "$OUT/sample.dxf" 2>/dev/null | grep -E "Layer \(String\)|n \(Integer\)" | paste - - | sed "s/ *Layer (String) = //; s/ *n (Integer) = /: /"
echo "page: $OUT/sample-page-1.png"
