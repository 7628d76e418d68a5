"""The plans of the export benchmarks, built with the formulas of
export_bench_scene.h: a side x side grid of points, two triangles per cell."""


def grid_points(side):
    pts = []
    for r in range(side):
        for c in range(side):
            k = (r * 7 + c * 3)
            pts.append((str(r * side + c + 1), 400000.0 + c * 1.5 + (k % 11) * 0.001, 6000000.0 + r * 1.25,
                        100.0 + (k % 1000) * 0.013))
    return pts


def grid_triangles(side):
    tris = []
    for r in range(side - 1):
        for c in range(side - 1):
            a = r * side + c
            tris.append((a, a + 1, a + side + 1))
            tris.append((a, a + side + 1, a + side))
    return tris
