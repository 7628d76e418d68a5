#!/usr/bin/python3
"""Draws banner.png, the splash image: a relief with contour lines and a TIN
under the program's name. Run from the repository root:
/usr/bin/python3 art/make_banner.py
"""
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import matplotlib.tri as mtri
import numpy as np
from matplotlib.colors import LinearSegmentedColormap
from matplotlib.patches import FancyBboxPatch

W, H, DPI = 1200, 600, 100
plt.rcParams["contour.negative_linestyle"] = "solid"
rng = np.random.default_rng(7)


def relief(x, y):
    z = (1.4 * np.exp(-((x - 8.2) ** 2 + (y - 3.6) ** 2) / 5.0)
         + 0.9 * np.exp(-((x - 10.8) ** 2 + (y - 1.2) ** 2) / 2.2)
         + 0.7 * np.exp(-((x - 5.6) ** 2 + (y - 5.4) ** 2) / 3.5)
         - 0.5 * np.exp(-((x - 3.0) ** 2 + (y - 1.0) ** 2) / 4.0)
         + 0.08 * np.sin(1.3 * x) * np.cos(0.9 * y) + 0.05 * x)
    return z


x = np.linspace(0, 12, 600)
y = np.linspace(0, 6, 300)
X, Y = np.meshgrid(x, y)
Z = relief(X, Y)

fig = plt.figure(figsize=(W / DPI, H / DPI), dpi=DPI)
ax = fig.add_axes([0, 0, 1, 1])
ax.set_xlim(0, 12)
ax.set_ylim(0, 6)
ax.axis("off")

cmap = LinearSegmentedColormap.from_list(
    "korvel", ["#0B2540", "#0F3B5C", "#145A6E", "#1C7A72", "#3E9A6B", "#8DB86B", "#D9C98A"])
levels = np.linspace(Z.min(), Z.max(), 28)
ax.contourf(X, Y, Z, levels=levels, cmap=cmap)
thin = levels[::1]
ax.contour(X, Y, Z, levels=thin, colors="white", linewidths=0.6, alpha=0.35)
ax.contour(X, Y, Z, levels=levels[::5], colors="white", linewidths=1.5, alpha=0.6)

# A TIN over the right part of the plan.
px = rng.uniform(6.2, 12.2, 70)
py = rng.uniform(-0.2, 6.2, 70)
tri = mtri.Triangulation(px, py)
ax.triplot(tri, color="#FFE082", linewidth=0.7, alpha=0.55)
ax.plot(px, py, "o", color="#FFF8E1", markersize=2.6, alpha=0.85)

# Shade under the title so the text reads well.
shade = np.linspace(0.82, 0.0, 400) ** 1.6
grad = np.zeros((2, 400, 4))
grad[..., 0:3] = np.array([0.03, 0.09, 0.16])
grad[..., 3] = shade
ax.imshow(grad, extent=(0, 8.5, 0, 6), aspect="auto", zorder=3)

ax.text(0.75, 3.55, "Korvel", fontsize=84, fontweight="bold", color="white", zorder=5,
        family="DejaVu Sans", va="baseline")
ax.text(0.82, 2.75, "Surface creator  v.2.0", fontsize=26, color="#B2DFDB", zorder=5,
        family="DejaVu Sans", va="baseline")
ax.plot([0.85, 5.6], [2.45, 2.45], color="#FFE082", linewidth=2.2, zorder=5, solid_capstyle="round")
ax.text(0.85, 1.85, "Топографический редактор: точки, TIN, горизонтали, условные знаки",
        fontsize=12.5, color="#E0F2F1", zorder=5, family="DejaVu Sans")
ax.text(0.85, 1.45, "Точки — в рельеф, рельеф — в план", fontsize=12.5, color="#FFE082",
        style="italic", zorder=5, family="DejaVu Sans")
ax.text(11.75, 0.25, "версия 2.01", fontsize=11, color="white", alpha=0.8, ha="right", zorder=5,
        family="DejaVu Sans")

fig.savefig("banner.png", dpi=DPI, pil_kwargs={"optimize": True})
