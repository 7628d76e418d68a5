#!/usr/bin/python3
"""The reference of the DXF benchmark: python3-ezdxf writing the entities of
BM_ExportDxf_100kPoints_200kFaces (a POINT and two TEXTs per point, one
3DFACE per triangle, on the writer's layers) to an R2010 file.
   /usr/bin/python3 bench/export_dxf_ezdxf.py 317 OUT.dxf"""
import sys
import time

import ezdxf

from export_reference_plans import grid_points, grid_triangles

side, out = int(sys.argv[1]), sys.argv[2]
pts, tris = grid_points(side), grid_triangles(side)
start = time.perf_counter()
doc = ezdxf.new("R2010")
for name, color in (("TIN_surface", 8), ("Elevation_points", 7), ("Elevation_points_num", 5),
                    ("Elevation_points_hight", 7)):
    doc.layers.add(name, color=color)
msp = doc.modelspace()
h = 1.6
for name, e, n, z in pts:
    msp.add_point((e, n, z), dxfattribs={"layer": "Elevation_points"})
    msp.add_text(name, dxfattribs={"layer": "Elevation_points_num", "height": h, "insert": (e + h, n + h, z)})
    msp.add_text(f"{z:.2f}", dxfattribs={"layer": "Elevation_points_hight", "height": h, "insert": (e + h, n - h, z)})
for a, b, c in tris:
    pa, pb, pc = pts[a][1:], pts[b][1:], pts[c][1:]
    msp.add_3dface([pa, pb, pc, pc], dxfattribs={"layer": "TIN_surface", "color": 8})
doc.saveas(out)
print(f"ezdxf: {len(pts) * 3 + len(tris)} entities in {time.perf_counter() - start:.2f} s")
