#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two vintages of a parcel map with the changes real vintages show (standard library only).

A block of parcels sharing their corners and, here and there, a bend of
their boundary; the "after" vintage is the "before" one under a known
smooth deformation plus 2.5 cm of noise per point (a point shared by
several parcels moves once), and these changes:

- vente: a sale between neighbours moves their shared boundary along the
  edges of the pair (both parcels keep their vertex count);
- division / division_numero: a parcel split under two new numbers, or
  keeping its number for one half;
- fusion / fusion_numero: two parcels merged under a new number, or under
  the number of the first;
- renumerotation: a parcel under a new number;
- numero_reutilise: a number given to the parcel of another place, the
  parcel itself under a new number;
- sommet_retire: a corner left out of the after ring;
- zone: a re-surveyed patch, every point in it moved by another metre,
  sharper than the smooth field (the parcels over its edge are deformed).

KIND is "rural" (fields of 200 to 500 m, the deformation four times as
wide: older rural sheets are drawn at smaller scales and their errors run
over kilometres) or "dense" (urban plots of 5 to 10 m).

Writes parcelles_avant/apres.mif/.mid (linked by IDU), feuilles.mif/.mid
(sheets as before/after pairs), batiments.mif/.mid (a building in every
parcel), verite_batiments.txt (the true after position of every building
vertex: the smooth field, or the after parcels' field in the zone, the
zone's shift at their vertices interpolated across each parcel by mean
value coordinates; then the changes within 3 m, or "-") and changements.txt (kind, then the numbers of
the before parcels it changed; "propre" lines list the clean ones).

Usage: make_change_data.py FOLDER rural|dense [SEED]
"""
import math
import os
import random
import sys

from make_accuracy_data import Layer  # the same MIF/MID writer

NOISE = 0.025
NEAR = 3.0  # metres around a change whose building vertices it concerns

SETS = {
    # parcels across, sizes (m), corner jitter, bend offset, field scale,
    # sale moves, building sizes and margin, zone side, parcels per sheet side
    'rural': dict(side=16, sizes=(200.0, 500.0), jitter=4.0, bend=3.0, scale=4.0,
                  sales=[0.3, 0.5, 0.8, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 2.5],
                  building=(10.0, 30.0), margin=1.5, zone=1000.0, sheet=7),
    'dense': dict(side=70, sizes=(5.0, 10.0), jitter=0.3, bend=0.3, scale=1.0,
                  sales=[0.3, 0.5, 0.6, 0.8, 1.0, 1.2, 1.5, 2.0, 0.7, 1.8],
                  building=(1.5, 3.0), margin=0.8, zone=200.0, sheet=35),
}
X0, Y0 = 650000.0, 6860000.0
ZONE_SHIFT = (0.8, -0.6)


def field(x, y, scale):
    """The known smooth deformation: affine, then three waves of 0.5 to 1.5 m."""
    dx, dy = (x - X0) / scale, (y - Y0) / scale
    ax = 0.8 + 4e-5 * dx - 9e-5 * dy
    ay = -0.6 + 9e-5 * dx + 4e-5 * dy
    wx = 1.5 * math.sin(dx / 420.0 + 0.3) + 0.5 * math.cos(dy / 260.0)
    wy = 1.0 * math.cos(dx / 350.0) + 0.7 * math.sin((dx + dy) / 610.0)
    return (x + ax + wx, y + ay + wy)


def mean_value(ring, pt, values):
    """The values at the vertices of a ring interpolated at a point inside
    it by mean value coordinates (Floater): smooth inside, linear along
    each edge, the same whichever vertex the ring starts at."""
    weights = []
    count = len(ring)

    def angle(u, v):
        ux, uy, vx, vy = u[0] - pt[0], u[1] - pt[1], v[0] - pt[0], v[1] - pt[1]
        return math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)
    for i in range(count):
        prev, here, nxt = ring[i - 1], ring[i], ring[(i + 1) % count]
        r = math.hypot(here[0] - pt[0], here[1] - pt[1])
        if r < 1e-9:
            return values[i]
        weights.append((math.tan(angle(prev, here) / 2) + math.tan(angle(here, nxt) / 2)) / r)
    return sum(w * v for w, v in zip(weights, values)) / sum(weights)


def main():
    folder, kind = sys.argv[1], sys.argv[2]
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 33)
    p = SETS[kind]
    os.makedirs(folder, exist_ok=True)
    n = p['side']
    lo, hi = p['sizes']
    xs, ys = [X0], [Y0]
    for _ in range(n):
        xs.append(xs[-1] + rng.uniform(lo, hi))
        ys.append(ys[-1] + rng.uniform(lo, hi))
    zx0 = (xs[0] + xs[-1]) / 2 - p['zone'] / 2 + 0.37 * (xs[-1] - xs[0]) / 4
    zy0 = (ys[0] + ys[-1]) / 2 - p['zone'] / 2 - 0.21 * (ys[-1] - ys[0]) / 4
    zone = (zx0, zy0, zx0 + p['zone'], zy0 + p['zone'])

    def in_zone(pt):
        return zone[0] <= pt[0] <= zone[2] and zone[1] <= pt[1] <= zone[3]

    after_of = {}

    def after(pt):
        if pt not in after_of:
            t = field(pt[0], pt[1], p['scale'])
            s = ZONE_SHIFT if in_zone(pt) else (0.0, 0.0)
            after_of[pt] = (round(t[0] + s[0] + rng.gauss(0, NOISE), 3),
                            round(t[1] + s[1] + rng.gauss(0, NOISE), 3))
        return after_of[pt]

    j = p['jitter']
    corner = {(a, b): (round(xs[a] + (rng.uniform(-j, j) if 0 < a < n else 0), 3),
                       round(ys[b] + (rng.uniform(-j, j) if 0 < b < n else 0), 3))
              for a in range(n + 1) for b in range(n + 1)}

    # Bends of inner boundaries, shared by the two parcels either side:
    # vertical edge (a, b) joins corner (a, b) to (a, b + 1), horizontal
    # edge (a, b) joins (a, b) to (a + 1, b).
    def bend(c0, c1, across):
        m = ((c0[0] + c1[0]) / 2, (c0[1] + c1[1]) / 2)
        off = rng.uniform(-p['bend'], p['bend'])
        return (round(m[0] + off, 3), round(m[1], 3)) if across == 'x' else \
            (round(m[0], 3), round(m[1] + off, 3))
    vbend = {(a, b): bend(corner[(a, b)], corner[(a, b + 1)], 'x')
             for a in range(1, n) for b in range(n) if rng.random() < 0.3}
    hbend = {(a, b): bend(corner[(a, b)], corner[(a + 1, b)], 'y')
             for a in range(n) for b in range(1, n) if rng.random() < 0.3}

    def ring(a, b):
        """Clockwise from the lower left: up the left edge, along the top,
        down the right edge, back along the bottom."""
        r = [corner[(a, b)]]
        if (a, b) in vbend:
            r.append(vbend[(a, b)])
        r.append(corner[(a, b + 1)])
        if (a, b + 1) in hbend:
            r.append(hbend[(a, b + 1)])
        r.append(corner[(a + 1, b + 1)])
        if (a + 1, b) in vbend:
            r.append(vbend[(a + 1, b)])
        r.append(corner[(a + 1, b)])
        if (a, b) in hbend:
            r.append(hbend[(a, b)])
        return r

    def key(a, b):
        return 'P%04d%04d' % (a, b)

    before = {}  # key -> ring
    cells = {}   # key -> (a, b)
    for a in range(n):
        for b in range(n):
            before[key(a, b)] = ring(a, b)
            cells[key(a, b)] = (a, b)
    after_rings = {k: [after(pt) for pt in r] for k, r in before.items()}
    changes = []   # (kind, [before keys], [points of the change for "near"])
    used = set()
    new_number = [0]

    def fresh():
        new_number[0] += 1
        return 'N%08d' % new_number[0]

    def zone_parcels(k):
        r = before[k]
        inside = [in_zone(pt) for pt in r]
        return all(inside), any(inside)

    free = [k for k in before if not zone_parcels(k)[1]]
    rng.shuffle(free)

    blocked = set()  # the changed parcels and those around them

    def take(pred):
        for k in free:
            if k not in blocked and pred(k):
                return k
        return None

    def block(*keys):
        # Changes stay apart, so that each is judged on its own.
        for k in keys:
            used.add(k)
            a, b = cells[k]
            blocked.update(key(a + da, b + db) for da in (-1, 0, 1) for db in (-1, 0, 1))

    # The zone too: a sale beside its edge would read as a piece of it.
    for k in before:
        if zone_parcels(k)[1]:
            a, b = cells[k]
            blocked.update(key(a + da, b + db) for da in (-1, 0, 1) for db in (-1, 0, 1))

    def interior(k):
        a, b = cells[k]
        return 0 < a < n - 1 and 0 < b < n - 1

    def plain_sides(a, b):
        # No bend on the top and bottom edges of parcel (a, b).
        return (a, b) not in hbend and (a, b + 1) not in hbend

    # Sales: the boundary between (a, b) and (a + 1, b) moves by m along x.
    for m in p['sales']:
        m *= rng.choice((-1, 1))
        def ok(k):
            a, b = cells[k]
            right = key(a + 1, b) if a + 1 < n else None
            return (right is not None and right not in blocked and interior(k) and
                    plain_sides(a, b) and plain_sides(a + 1, b))
        k = take(ok)
        if k is None:
            continue
        a, b = cells[k]
        k2 = key(a + 1, b)
        block(k, k2)
        c1, c2 = corner[(a + 1, b)], corner[(a + 1, b + 1)]
        def along(c, other, dist):
            dx, dy = other[0] - c[0], other[1] - c[1]
            length = math.hypot(dx, dy)
            return (round(c[0] + dx * dist / length, 3), round(c[1] + dy * dist / length, 3))
        # Along the bottom and top edges, toward the parcel that shrinks.
        if m > 0:
            p1, p2 = along(c1, corner[(a + 2, b)], m), along(c2, corner[(a + 2, b + 1)], m)
        else:
            p1, p2 = along(c1, corner[(a, b)], -m), along(c2, corner[(a, b + 1)], -m)
        moved = {c1: p1, c2: p2}
        if (a + 1, b) in vbend:
            v = vbend[(a + 1, b)]
            moved[v] = (round(v[0] + (p1[0] - c1[0] + p2[0] - c2[0]) / 2, 3), v[1])
        for kk in (k, k2):
            after_rings[kk] = [after(moved.get(pt, pt)) for pt in before[kk]]
        changes.append(('vente', [k, k2], [c1, c2, p1, p2], abs(m)))

    extra_after = []  # (key, ring) of after parcels without a before parcel
    dropped = set()   # before keys without an after parcel of their number
    # Reused numbers, before the kinds that need less room: four of them
    # even among the few hundred fields of the rural set.
    for _ in range(4):
        k = take(interior)
        if k is None:
            continue
        block(k)
        a, b = cells[k]
        far = key((a + n // 2) % n, (b + n // 3) % n)
        extra_after.append((fresh(), after_rings[k]))
        after_rings[k] = [after(pt) for pt in before[far]]
        changes.append(('numero_reutilise', [k], before[k], 0.0))

    def split_points(a, b):
        t0, t1 = corner[(a, b)], corner[(a + 1, b)]
        u0, u1 = corner[(a, b + 1)], corner[(a + 1, b + 1)]
        mb = (round((t0[0] + t1[0]) / 2, 3), round((t0[1] + t1[1]) / 2, 3))
        mt = (round((u0[0] + u1[0]) / 2, 3), round((u0[1] + u1[1]) / 2, 3))
        return mb, mt

    for kind_name in ('division', 'division_numero', 'division', 'division_numero'):
        k = take(lambda k: interior(k) and plain_sides(*cells[k]))
        if k is None:
            continue
        block(k)
        a, b = cells[k]
        mb, mt = split_points(a, b)
        left = [corner[(a, b)]] + ([vbend[(a, b)]] if (a, b) in vbend else []) + \
            [corner[(a, b + 1)], mt, mb]
        right = [mb, mt, corner[(a + 1, b + 1)]] + \
            ([vbend[(a + 1, b)]] if (a + 1, b) in vbend else []) + [corner[(a + 1, b)]]
        left_a, right_a = [after(pt) for pt in left], [after(pt) for pt in right]
        if kind_name == 'division':
            dropped.add(k)
            extra_after += [(fresh(), left_a), (fresh(), right_a)]
        else:
            after_rings[k] = left_a
            extra_after.append((fresh(), right_a))
        changes.append((kind_name, [k], before[k], 0.0))
    for kind_name in ('fusion', 'fusion_numero', 'fusion', 'fusion_numero'):
        def ok(k):
            a, b = cells[k]
            return a + 1 < n and key(a + 1, b) not in blocked and interior(k) and \
                (a + 1, b) not in vbend
        k = take(ok)
        if k is None:
            continue
        a, b = cells[k]
        k2 = key(a + 1, b)
        block(k, k2)
        merged = [corner[(a, b)]] + ([vbend[(a, b)]] if (a, b) in vbend else []) + \
            [corner[(a, b + 1)]] + ([hbend[(a, b + 1)]] if (a, b + 1) in hbend else []) + \
            [corner[(a + 1, b + 1)]] + ([hbend[(a + 1, b + 1)]] if (a + 1, b + 1) in hbend else []) + \
            [corner[(a + 2, b + 1)]] + ([vbend[(a + 2, b)]] if (a + 2, b) in vbend else []) + \
            [corner[(a + 2, b)]] + ([hbend[(a + 1, b)]] if (a + 1, b) in hbend else []) + \
            [corner[(a + 1, b)]] + ([hbend[(a, b)]] if (a, b) in hbend else [])
        merged_a = [after(pt) for pt in merged]
        dropped.add(k2)
        if kind_name == 'fusion':
            dropped.add(k)
            extra_after.append((fresh(), merged_a))
        else:
            after_rings[k] = merged_a
        changes.append((kind_name, [k, k2], before[k] + before[k2], 0.0))
    for _ in range(4):
        k = take(lambda k: True)
        if k is None:
            continue
        block(k)
        dropped.add(k)
        extra_after.append((fresh(), after_rings[k]))
        changes.append(('renumerotation', [k], before[k], 0.0))
    for _ in range(6):
        k = take(lambda k: len(before[k]) >= 4)
        if k is None:
            continue
        block(k)
        r = list(after_rings[k])
        del r[2]  # neither the first nor the closing vertex
        after_rings[k] = r
        changes.append(('sommet_retire', [k], before[k], 0.0))
    zone_inner = [k for k in before if zone_parcels(k)[0]]
    zone_edge = [k for k in before if zone_parcels(k)[1] and not zone_parcels(k)[0]]
    changes.append(('zone', zone_inner + zone_edge, [], 0.0))

    order = list(before)
    avant = Layer(folder, 'parcelles_avant', ['IDU Char(14)'])
    for k in order:
        avant.region([before[k] + [before[k][0]]], '"%s"' % k)
    avant.close()
    apres_items = [(k, after_rings[k]) for k in order if k not in dropped] + extra_after
    rng.shuffle(apres_items)
    apres = Layer(folder, 'parcelles_apres', ['IDU Char(14)'])
    for k, r in apres_items:
        apres.region([r + [r[0]]], '"%s"' % k)
    apres.close()

    changed = set()
    with open(os.path.join(folder, 'changements.txt'), 'w') as f:
        for name, keys, _, size in changes:
            f.write('%s %.2f %s\n' % (name, size, ' '.join(keys)))
            changed.update(keys)
        f.write('zone_cadre %.3f %.3f %.3f %.3f\n' % zone)
        f.write('propre 0 %s\n' % ' '.join(k for k in order if k not in changed))

    # Sheets: the whole block cut in squares of p['sheet'] parcels, a vertex
    # at every corner of the grid along their edges.
    sheets = Layer(folder, 'feuilles', ['FEUILLE Char(10)'])
    s = p['sheet']
    for sa in range(0, n, s):
        for sb in range(0, n, s):
            a1, b1 = min(sa + s, n), min(sb + s, n)
            path = [(sa, b) for b in range(sb, b1)] + [(a, b1) for a in range(sa, a1)]
            path += [(a1, b) for b in range(b1, sb, -1)] + [(a, sb) for a in range(a1, sa, -1)]
            r = [corner[c] for c in path]
            row = '"F%d_%d"' % (sa, sb)
            sheets.region([r + [r[0]]], row)
            sheets.region([[field(x, y, p['scale']) for x, y in r + [r[0]]]], row)
    sheets.close()

    # A building in every parcel of the before layer, its true after
    # position and the changes near it.
    near = []  # (name, xmin, ymin, xmax, ymax)
    for name, keys, pts, _ in changes:
        if name == 'zone':
            for k in keys:
                r = before[k]
                near.append((name, min(q[0] for q in r), min(q[1] for q in r),
                             max(q[0] for q in r), max(q[1] for q in r)))
            continue
        near.append((name, min(q[0] for q in pts), min(q[1] for q in pts),
                     max(q[0] for q in pts), max(q[1] for q in pts)))
    batiments = Layer(folder, 'batiments', ['NUM Integer'])
    truth_lines = []
    bmin, bmax = p['building']
    mg = p['margin']
    for num, k in enumerate(order, 1):
        a, b = cells[k]
        x0, x1 = xs[a] + p['jitter'] + mg, xs[a + 1] - p['jitter'] - mg
        y0, y1 = ys[b] + p['jitter'] + mg, ys[b + 1] - p['jitter'] - mg
        w, h = min(rng.uniform(bmin, bmax), x1 - x0), min(rng.uniform(bmin, bmax), y1 - y0)
        # Rural buildings stand near a boundary, as farms along a lane.
        if kind == 'rural' and rng.random() < 0.6:
            bx = rng.choice((x0, x1 - w))
        else:
            bx = rng.uniform(x0, x1 - w)
        by = rng.uniform(y0, y1 - h)
        bld = [(bx, by), (bx, by + h), (bx + w, by + h), (bx + w, by), (bx, by)]
        bld = [(round(x, 3), round(y, 3)) for x, y in bld]
        batiments.region([bld], str(num))
        # In the zone the truth is the after parcels' field: the shift of
        # every vertex of the building's parcel (its bends too: a bend
        # outside the zone keeps the old survey, though both ends of its
        # boundary lie inside), interpolated across it.
        flags = [1.0 if in_zone(c) else 0.0 for c in before[k]]
        for x, y in bld:
            t = field(x, y, p['scale'])
            lam = flags[0] if min(flags) == max(flags) else \
                mean_value(before[k], (x, y), flags)
            kinds = sorted({nm for nm, ax0, ay0, ax1, ay1 in near
                            if ax0 - NEAR <= x <= ax1 + NEAR and ay0 - NEAR <= y <= ay1 + NEAR})
            truth_lines.append('%.4f %.4f %s' % (t[0] + lam * ZONE_SHIFT[0],
                                                 t[1] + lam * ZONE_SHIFT[1],
                                                 ','.join(kinds) if kinds else '-'))
    batiments.close()
    with open(os.path.join(folder, 'verite_batiments.txt'), 'w') as f:
        f.write('\n'.join(truth_lines) + '\n')
    print('%s: parcelles=%d changements=%d zone=%d+%d propres=%d' % (
        kind, len(order), len(changes) - 1, len(zone_inner), len(zone_edge),
        len(order) - len(changed)))


if __name__ == '__main__':
    main()
