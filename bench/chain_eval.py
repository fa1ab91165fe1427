#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Distance of a moved layer from the truth, over every vertex inside the
sheets and over the margin alone (inside the sheets, outside the convex hull
of the before parcels: between the outermost parcels and the sheet edge).

Usage: chain_eval.py MOVED.json LAYER.json TRUTH.json BEFORE_PARCELS.json SHEETS.json [LABEL]
       [--enveloppe M]

MOVED.json is the mover's output converted by ogr2ogr (its features carry
the `num` attribute of the layer); LAYER.json and TRUTH.json are
make_chain_data.py's objets.json and verite.json (the vertices are classed
by their position before), SHEETS.json its feuilles_avant.json; with
--enveloppe M, the mover ran without a sheet file and its sheet is the
parcels' hull widened by M metres: the vertices inside the sheets are
those within M of the hull. Prints one line:
LABEL vertices N rms R max M | margin vertices N rms R max M (metres).
"""
import json
import math
import sys


def vertices(geometry):
    kind, c = geometry["type"], geometry["coordinates"]
    if kind == "Point":
        return [c]
    if kind in ("LineString", "MultiPoint"):
        return c
    if kind in ("Polygon", "MultiLineString"):
        return [p for ring in c for p in ring]
    if kind == "MultiPolygon":
        return [p for poly in c for ring in poly for p in ring]
    return []


def hull(points):
    pts = sorted(set((p[0], p[1]) for p in points))

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def inside_convex(h, p):
    n = len(h)
    for i in range(n):
        a, b = h[i], h[(i + 1) % n]
        if (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) < 0:
            return False
    return True


def ring_holds(ring, p):
    inside = False
    j = len(ring) - 1
    for i in range(len(ring)):
        a, b = ring[i], ring[j]
        if (a[1] > p[1]) != (b[1] > p[1]) and \
                p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]:
            inside = not inside
        j = i
    return inside


def hull_distance(h, p):
    """Distance from p to the convex ring h (0 inside)."""
    if inside_convex(h, p):
        return 0.0
    best = math.inf
    for i in range(len(h)):
        a, b = h[i], h[(i + 1) % len(h)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)
        t = min(1.0, max(0.0, t))
        best = min(best, math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy))
    return best


def stats(misses):
    if not misses:
        return "vertices 0"
    rms = math.sqrt(sum(m * m for m in misses) / len(misses))
    return "vertices %d rms %.4f max %.3f" % (len(misses), rms, max(misses))


def main(argv):
    if len(argv) < 6:
        sys.stderr.write(__doc__)
        return 1
    moved = json.load(open(argv[1]))["features"]
    layer = {f["properties"]["num"]: f for f in json.load(open(argv[2]))["features"]}
    truth = {f["properties"]["num"]: f for f in json.load(open(argv[3]))["features"]}
    parcels = json.load(open(argv[4]))["features"]
    sheets = []
    for f in json.load(open(argv[5]))["features"]:
        ring = f["geometry"]["coordinates"][0]
        xs, ys = [p[0] for p in ring], [p[1] for p in ring]
        sheets.append((min(xs), min(ys), max(xs), max(ys), ring))

    args = argv[6:]
    widened = None
    if "--enveloppe" in args:
        k = args.index("--enveloppe")
        widened = float(args[k + 1])
        del args[k:k + 2]
    label = args[0] if args else "couche"
    h = hull([p for f in parcels for p in vertices(f["geometry"])])

    def in_sheets(p):
        if widened is not None:
            return hull_distance(h, p) <= widened
        return any(x0 <= p[0] <= x1 and y0 <= p[1] <= y1 and ring_holds(ring, p)
                   for x0, y0, x1, y1, ring in sheets)

    everything, margin = [], []
    for f in moved:
        num = f["properties"].get("num")
        t, o = truth.get(num), layer.get(num)
        if t is None or o is None or f["geometry"] is None:
            continue
        expected = vertices(t["geometry"])
        before = vertices(o["geometry"])
        got = vertices(f["geometry"])
        if not (len(got) == len(expected) == len(before)):
            continue
        for p, q, b in zip(got, expected, before):
            if not in_sheets(b):
                continue
            miss = math.hypot(p[0] - q[0], p[1] - q[1])
            everything.append(miss)
            if not inside_convex(h, b):
                margin.append(miss)
    print("%s %s | marge %s" % (label, stats(everything), stats(margin)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
