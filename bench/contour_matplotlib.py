#!/usr/bin/python3
"""Times matplotlib's tricontour on the triangles korvel_bench contours.

Run the contour benchmark with KORVEL_SURFACE_DUMP_DIR=DIR first; it writes
DIR/survey_{n}_{order}.xyz (east, north, height as float64) and .tri (three
int32 point indices per triangle). This script computes the same levels as
the generator (interval 0.5 m from the first multiple at or below the lowest
height) and times tricontour on each dump:

    /usr/bin/python3 bench/contour_matplotlib.py DIR
"""
import glob
import math
import os
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.tri as mtri  # noqa: E402
import numpy as np  # noqa: E402


def levels_for(z, step=0.5):
    zmin, zmax = float(z.min()), float(z.max())
    first = math.floor(zmin / step) * step
    if first > zmin:
        first -= step
    out, v = [], first
    while v <= zmax + 1e-9 and len(out) < 10000:
        out.append(round(v, 6))
        v += step
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for xyz_path in sorted(glob.glob(os.path.join(folder, "survey_*.xyz")),
                           key=lambda p: (int(os.path.basename(p).split("_")[1]), p)):
        base = xyz_path[:-4]
        xyz = np.fromfile(xyz_path, dtype=np.float64).reshape(-1, 3)
        tris = np.fromfile(base + ".tri", dtype=np.int32).reshape(-1, 3)
        levels = levels_for(xyz[:, 2])
        best = None
        for _ in range(3 if len(xyz) < 1000000 else 1):
            fig, ax = plt.subplots()
            start = time.perf_counter()
            triangulation = mtri.Triangulation(xyz[:, 0], xyz[:, 1], tris)
            ax.tricontour(triangulation, xyz[:, 2], levels=levels)
            elapsed = time.perf_counter() - start
            plt.close(fig)
            best = elapsed if best is None else min(best, elapsed)
        print(f"{os.path.basename(base)}: {len(tris)} triangles, {len(levels)} levels, "
              f"tricontour {best * 1000:.1f} ms")


if __name__ == "__main__":
    main()
