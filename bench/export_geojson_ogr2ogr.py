#!/usr/bin/python3
"""The reference of the GeoJSON benchmark: ogr2ogr (gdal-bin) converting the
points of BM_ExportGeoJson_1MPoints from CSV to GeoJSON; only the conversion
is timed.
   /usr/bin/python3 bench/export_geojson_ogr2ogr.py 1000 SCRATCH_DIR"""
import os
import subprocess
import sys
import time

from export_reference_plans import grid_points

side, scratch = int(sys.argv[1]), sys.argv[2]
csv, out = os.path.join(scratch, "points.csv"), os.path.join(scratch, "ref.geojson")
with open(csv, "w", encoding="utf-8") as f:
    f.write("name,description,east,north,height\n")
    for name, e, n, z in grid_points(side):
        f.write(f"{name},,{e!r},{n!r},{z!r}\n")
if os.path.exists(out):
    os.remove(out)
start = time.perf_counter()
subprocess.run(["ogr2ogr", "-f", "GeoJSON", out, csv, "-oo", "X_POSSIBLE_NAMES=east", "-oo", "Y_POSSIBLE_NAMES=north",
                "-oo", "Z_POSSIBLE_NAMES=height", "-oo", "KEEP_GEOM_COLUMNS=NO"], check=True)
print(f"ogr2ogr: {side * side} points from CSV in {time.perf_counter() - start:.2f} s")
os.remove(csv)
os.remove(out)
