#!/usr/bin/python3
"""The reference of the PDF benchmark: python3-reportlab drawing the TIN
segments of BM_ExportPdf_200kSegments (three per triangle, at the page
positions of the writer's page map) on one A4 page, one stroked path.
   /usr/bin/python3 bench/export_pdf_reportlab.py 184 OUT.pdf"""
import sys
import time

from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas

from export_reference_plans import grid_points, grid_triangles

side, out = int(sys.argv[1]), sys.argv[2]
pts, tris = grid_points(side), grid_triangles(side)
start = time.perf_counter()
minx = min(p[1] for p in pts)
maxx = max(p[1] for p in pts)
miny = min(p[2] for p in pts)
maxy = max(p[2] for p in pts)
W, H = 595.2756, 841.8898
scale = min((W - 72) / max(1.0, maxx - minx), (H - 72) / max(1.0, maxy - miny))
xy = [(36 + (p[1] - minx) * scale, 36 + (p[2] - miny) * scale) for p in pts]
c = canvas.Canvas(out, pagesize=(W, H))
c.setTitle("Korvel Export")
c.setLineWidth(0.5)
c.setStrokeColorRGB(0.5, 0.5, 0.5)
path = c.beginPath()
segments = 0
for a, b, d in tris:
    for u, v in ((a, b), (b, d), (d, a)):
        path.moveTo(*xy[u])
        path.lineTo(*xy[v])
        segments += 1
c.drawPath(path, stroke=1, fill=0)
c.showPage()
c.save()
print(f"reportlab: {segments} segments in {time.perf_counter() - start:.2f} s")
