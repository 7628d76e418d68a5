#!/usr/bin/python3
"""Adds one symbol of every kind to a project made from samples/survey_points.txt,
so that the exports of the sample plan show them (see export_look.sh)."""
import json
import math
import sys

path = sys.argv[1]
doc = json.load(open(path, encoding="utf-8"))
g = doc["graphics"]
pts = g["points"]
e0 = min(p["east"] for p in pts)
n0 = min(p["north"] for p in pts)


def pt(e, n, h=0.0):
    return {"north": n0 + n, "east": e0 + e, "height": h, "name": ""}


def square(e, n, w, h):
    return {"contour": [pt(e, n), pt(e + w, n), pt(e + w, n + h), pt(e, n + h)]}


def edge_symbol(e, n, length, drop, ticks, circles=False):
    upper = [pt(e, n), pt(e + length / 2, n + 3), pt(e + length, n)]
    lower = [pt(e, n - drop), pt(e + length / 2, n + 3 - drop), pt(e + length, n - drop)]
    strokes = []
    for i in range(ticks):
        x = e0 + e + i * length / (ticks - 1)
        y = n0 + n + 3 * math.sin(math.pi * i / (ticks - 1))
        strokes.append({"e1": x, "n1": y, "e2": x, "n2": y - drop * (0.75 if i % 2 == 0 else 0.4)})
    s = {"upper": upper, "lower": lower, "strokes": strokes}
    if circles:
        s["circles"] = [{"e": st["e1"], "n": st["n2"] - 0.6, "r": 0.25} for st in strokes[1::2]]
    return s


g["forest_areas"] = [square(10, 10, 40, 30)]
g["grass_areas"] = [square(60, 10, 30, 30)]
g["bush_areas"] = [square(100, 10, 30, 30)]
g["lawn_areas"] = [square(10, 50, 30, 25)]
# A concave stone outline: an L, cut exactly in the drawing.
g["stone_areas"] = [{"contour": [pt(50, 50), pt(90, 50), pt(90, 65), pt(65, 65), pt(65, 85), pt(50, 85)]}]
g["cliff_symbols"] = [edge_symbol(100, 80, 30, 6, 16)]
g["rock_symbols"] = [edge_symbol(20, 120, 30, 4, 16)]
g["slope_symbols"] = [edge_symbol(60, 120, 30, 5, 16)]
g["slope_fortified_symbols"] = [edge_symbol(100, 120, 30, 5, 16, circles=True)]
pts[0]["name"] = "Репер 1"
pts[1]["name"] = "测点 2"
doc["view_settings"]["show_point_heights"] = True
json.dump(doc, open(path, "w", encoding="utf-8"), ensure_ascii=False, indent=4)
