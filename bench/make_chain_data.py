#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Data for running the whole chain (parcels paired, sheets paired, layer
moved) on a real commune, with a known smooth re-survey deformation.

From a before parcel layer (GeoJSON in a projected system, read from the
shapefile with ogr2ogr by the caller) it writes into OUT:

- parcelles_apres.json: the parcels under the deformation (a few metres of
  shift, rotation and scale of about 1e-4, waves of a metre over kilometres)
  plus centimetres of noise drawn from the position (a corner shared by
  parcels moves once), in shuffled order;
- feuilles_avant.json / feuilles_apres.json: sheets cut by a grid of SHEET
  m from the OUTLINE polygon (the parcels' union grown by a few tens of
  metres, made by the caller with ogr2ogr), a vertex every 100 m at most on
  the grid lines, linked by their number; without --outline, the grid cells
  over the parcels' extent with a margin of 60 m;
- objets.json: the layer to move, in random order: a building inside every
  parcel (its first vertex on a parcel corner), lines and points that reach
  the sheet edges across the margin between the outermost parcels and the
  sheet border;
- verite.json: the same layer under the deformation without noise (the
  truth), same order;
- cible.json: the isolated vertex of issue reports, given by --point X,Y,
  as a point feature (and its truth in verite_cible.json).

Usage: make_chain_data.py BEFORE.json OUT [--seed N] [--sheet 1000]
       [--noise 0.02] [--point X,Y] [--outline OUTLINE.json] [--link id]
       (--link: the parcels' attribute that names them, kept on the after
       parcels as "id")
"""
import json
import math
import os
import random
import sys


def deformation(x0, y0):
    """The smooth re-survey deformation around (x0, y0)."""

    def smooth(x, y):
        u, v = x - x0, y - y0
        return (x + 2.5 + 1e-4 * u - 1.2e-4 * v + 1.0 * math.sin(2 * math.pi * v / 2400.0)
                + 0.4 * math.sin(2 * math.pi * (u + v) / 3100.0),
                y - 1.8 + 1.1e-4 * v + 1e-4 * u + 0.9 * math.cos(2 * math.pi * u / 2700.0))

    return smooth


def noisy(smooth, noise):
    def moved(x, y):
        sx, sy = smooth(x, y)
        # Drawn from the position: a corner shared by parcels moves once.
        nx = noise * math.sin(x * 12.9898 + y * 78.233)
        ny = noise * math.cos(x * 39.346 + y * 11.135)
        return sx + nx, sy + ny

    return moved


def map_rings(rings, f):
    return [[list(f(p[0], p[1])) for p in ring] for ring in rings]


def feature(geometry_type, coordinates, props):
    return {"type": "Feature", "properties": props,
            "geometry": {"type": geometry_type, "coordinates": coordinates}}


def write(path, features):
    with open(path, "w") as out:
        json.dump({"type": "FeatureCollection", "features": features}, out)


def sheet_ring(x, y, size, step=100.0):
    ring = []
    n = int(round(size / step))
    corners = [(x, y), (x, y + size), (x + size, y + size), (x + size, y)]
    for k in range(4):
        a, b = corners[k], corners[(k + 1) % 4]
        for i in range(n):
            t = i / n
            ring.append([a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t])
    ring.append(list(ring[0]))
    return ring


def clip(subject, x0, y0, x1, y1):
    """Sutherland-Hodgman: the subject ring (closed) within the rectangle."""
    ring = subject[:-1]
    for inside, cut in (
            (lambda p: p[0] >= x0, lambda a, b: (x0, a[1] + (b[1] - a[1]) * (x0 - a[0]) / (b[0] - a[0]))),
            (lambda p: p[0] <= x1, lambda a, b: (x1, a[1] + (b[1] - a[1]) * (x1 - a[0]) / (b[0] - a[0]))),
            (lambda p: p[1] >= y0, lambda a, b: (a[0] + (b[0] - a[0]) * (y0 - a[1]) / (b[1] - a[1]), y0)),
            (lambda p: p[1] <= y1, lambda a, b: (a[0] + (b[0] - a[0]) * (y1 - a[1]) / (b[1] - a[1]), y1))):
        out = []
        for i in range(len(ring)):
            a, b = ring[i - 1], ring[i]
            if inside(b):
                if not inside(a):
                    out.append(cut(a, b))
                out.append(b)
            elif inside(a):
                out.append(cut(a, b))
        ring = out
        if not ring:
            return []
    # Grid lines get a vertex every 100 m, as sheet borders have.
    dense = []
    for i in range(len(ring)):
        a, b = ring[i], ring[(i + 1) % len(ring)]
        dense.append([a[0], a[1]])
        n = int(math.hypot(b[0] - a[0], b[1] - a[1]) // 100.0)
        for k in range(1, n + 1):
            t = k / (n + 1)
            dense.append([a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t])
    dense.append(list(dense[0]))
    return dense


def area(ring):
    return 0.5 * abs(sum(ring[i][0] * ring[i + 1][1] - ring[i + 1][0] * ring[i][1]
                         for i in range(len(ring) - 1)))


def shrunk(ring, metres):
    """A building: the ring pulled towards its centre, its first vertex kept
    on the parcel corner."""
    cx = sum(p[0] for p in ring[:-1]) / (len(ring) - 1)
    cy = sum(p[1] for p in ring[:-1]) / (len(ring) - 1)
    out = []
    for i, p in enumerate(ring[:-1]):
        if i == 0:
            out.append(list(p))
            continue
        dx, dy = cx - p[0], cy - p[1]
        d = math.hypot(dx, dy)
        k = min(metres, 0.5 * d) / d if d > 0 else 0
        out.append([p[0] + dx * k, p[1] + dy * k])
    out.append(list(out[0]))
    return out


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 1
    src, out_dir = argv[1], argv[2]
    seed, sheet, noise, point, outline, link = 7, 1000.0, 0.02, None, None, "id"
    i = 3
    while i + 1 < len(argv):
        if argv[i] == "--seed":
            seed = int(argv[i + 1])
        elif argv[i] == "--sheet":
            sheet = float(argv[i + 1])
        elif argv[i] == "--noise":
            noise = float(argv[i + 1])
        elif argv[i] == "--outline":
            outline = json.load(open(argv[i + 1]))["features"][0]["geometry"]["coordinates"][0]
        elif argv[i] == "--link":
            link = argv[i + 1]
        elif argv[i] == "--point":
            point = [float(v) for v in argv[i + 1].split(",")]
        i += 2
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(seed)
    parcels = [f for f in json.load(open(src))["features"]
               if f["geometry"] and f["geometry"]["type"] == "Polygon"]
    xs = [p[0] for f in parcels for r in f["geometry"]["coordinates"] for p in r]
    ys = [p[1] for f in parcels for r in f["geometry"]["coordinates"] for p in r]
    x0, y0 = min(xs), min(ys)
    smooth = deformation(x0, y0)
    moved = noisy(smooth, noise)

    after = [feature("Polygon", map_rings(f["geometry"]["coordinates"], moved),
                     {"id": f["properties"][link]}) for f in parcels]
    rng.shuffle(after)
    write(os.path.join(out_dir, "parcelles_apres.json"), after)

    # Sheets: a grid over the parcels with a margin of 60 m at least.
    margin = 60.0
    gx0 = math.floor((x0 - margin) / 100.0) * 100.0
    gy0 = math.floor((y0 - margin) / 100.0) * 100.0
    nx = int(math.ceil((max(xs) + margin - gx0) / sheet))
    ny = int(math.ceil((max(ys) + margin - gy0) / sheet))
    sheets_before, sheets_after = [], []
    for i in range(nx):
        for j in range(ny):
            if outline is None:
                ring = sheet_ring(gx0 + i * sheet, gy0 + j * sheet, sheet)
            else:
                ring = clip(outline, gx0 + i * sheet, gy0 + j * sheet, gx0 + (i + 1) * sheet,
                            gy0 + (j + 1) * sheet)
                if len(ring) < 4 or area(ring) < 1000.0:
                    continue
            key = "F%02d%02d" % (i, j)
            sheets_before.append(feature("Polygon", [ring], {"id": key}))
            sheets_after.append(feature("Polygon", map_rings([ring], moved), {"id": key}))
    rng.shuffle(sheets_after)
    write(os.path.join(out_dir, "feuilles_avant.json"), sheets_before)
    write(os.path.join(out_dir, "feuilles_apres.json"), sheets_after)

    # The layer: a building in every parcel, then lines and points across the
    # whole sheet area, the margin included.
    layer = []
    for f in parcels:
        outer = f["geometry"]["coordinates"][0]
        if len(outer) >= 4:
            layer.append(("Polygon", [shrunk(outer, 2.0)]))
    x1, y1 = gx0 + nx * sheet, gy0 + ny * sheet
    step = 37.0
    y = gy0 + 3.0
    while y < y1 - 3.0:
        line = []
        x = gx0 + 3.0
        while x < x1 - 3.0:
            line.append([x, y + 2.0 * math.sin(x / 50.0)])
            x += step
        layer.append(("LineString", line))
        y += 211.0
    for _ in range(3000):
        layer.append(("Point", [rng.uniform(gx0 + 1, x1 - 1), rng.uniform(gy0 + 1, y1 - 1)]))
    rng.shuffle(layer)
    objects, truth = [], []
    for n, (kind, coords) in enumerate(layer):
        props = {"num": n}
        objects.append(feature(kind, coords, props))
        if kind == "Polygon":
            t = map_rings(coords, smooth)
        elif kind == "LineString":
            t = [list(smooth(p[0], p[1])) for p in coords]
        else:
            t = list(smooth(coords[0], coords[1]))
        truth.append(feature(kind, t, props))
    write(os.path.join(out_dir, "objets.json"), objects)
    write(os.path.join(out_dir, "verite.json"), truth)
    if point is not None:
        write(os.path.join(out_dir, "cible.json"), [feature("Point", point, {"num": 0})])
        write(os.path.join(out_dir, "verite_cible.json"),
              [feature("Point", list(smooth(point[0], point[1])), {"num": 0})])
    with open(os.path.join(out_dir, "feuilles_bbox.txt"), "w") as out:
        out.write("%r %r %r %r\n" % (gx0, gy0, x1, y1))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
