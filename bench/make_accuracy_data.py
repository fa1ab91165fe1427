#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the inputs and the truth of the accuracy benchmark (standard library only).

A block of about N parcels in cells of 25 m with 2 m streets, corners shared
by neighbouring parcels and jittered; one parcel in 25 has a second part (a
garden across the street). The "after" survey is the "before" one under a
known smooth deformation (an affine part and sinusoids of 0.5 to 1.5 m) plus
2.5 cm of noise per corner. About 5 % of the pairs are damaged, in equal
shares: a vertex removed from the after ring of a one-part parcel, a vertex
removed from the after ring of a two-part parcel, a wrong partner (the after
parcel of another place under the same number) and a spike (an after vertex
4 m off).

- parcelles_avant.mif/.mid, parcelles_apres.mif/.mid: the parcels, linked by IDU.
- feuilles.mif/.mid: sheets of 500 m as before/after polygon pairs.
- batiments, lignes, points (.mif/.mid): the layers the mover moves.
- verite_<layer>.txt: the true after position of every vertex of a layer,
  one "x y" per line in the order of the layer's vertices.
- endommagees.txt: the numbers of the damaged parcels and their damage.

Usage: make_accuracy_data.py FOLDER PARCELS [SEED]
"""
import math
import os
import random
import sys

X0, Y0 = 650000.0, 6860000.0
CELL = 25.0
STREET = 2.0
SHEET_CELLS = 20
NOISE = 0.025
HEADER = ('Version 300\r\nCharset "WindowsLatin1"\r\nDelimiter ","\r\n'
          'CoordSys Earth Projection 3, 33, "m", 3, 46.5, 44, 49, 700000, 6600000 '
          'Bounds (75000, 6000000) (1275000, 7200000)\r\n')


def truth(x, y):
    """The known deformation: affine, then three waves of 0.5 to 1.5 m."""
    dx, dy = x - X0, y - Y0
    ax = 0.8 + 4e-5 * dx - 9e-5 * dy
    ay = -0.6 + 9e-5 * dx + 4e-5 * dy
    wx = 1.5 * math.sin(dx / 420.0 + 0.3) + 0.5 * math.cos(dy / 260.0)
    wy = 1.0 * math.cos(dx / 350.0) + 0.7 * math.sin((dx + dy) / 610.0)
    return (x + ax + wx, y + ay + wy)


class Layer:
    def __init__(self, folder, name, columns):
        self.mif = open(os.path.join(folder, name + '.mif'), 'w', newline='')
        self.mid = open(os.path.join(folder, name + '.mid'), 'w', newline='')
        self.mif.write(HEADER + 'Columns %d\r\n' % len(columns))
        for c in columns:
            self.mif.write('  %s\r\n' % c)
        self.mif.write('Data\r\n')

    def region(self, rings, row):
        self.mif.write('Region %d\r\n' % len(rings))
        for ring in rings:
            self.mif.write('  %d\r\n' % len(ring))
            for x, y in ring:
                self.mif.write('%.3f %.3f\r\n' % (x, y))
        self.mid.write(row + '\r\n')

    def pline(self, pts, row):
        self.mif.write('Pline %d\r\n' % len(pts))
        for x, y in pts:
            self.mif.write('%.3f %.3f\r\n' % (x, y))
        self.mid.write(row + '\r\n')

    def point(self, p, row):
        self.mif.write('Point %.3f %.3f\r\n' % p)
        self.mid.write(row + '\r\n')

    def close(self):
        self.mif.close()
        self.mid.close()


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 19)
    os.makedirs(folder, exist_ok=True)
    side = max(2, int(round(math.sqrt(count))))

    # Shared corners: (i, j) is the corner at the lower left of cell (i, j),
    # inset from the street; its after position carries its own noise.
    corner, corner_after = {}, {}

    def at(i, j, k):
        key = (i, j, k)
        if key not in corner:
            x = X0 + i * CELL + STREET / 2 + (0 if k in (0, 1) else CELL - STREET)
            y = Y0 + j * CELL + STREET / 2 + (0 if k in (0, 3) else CELL - STREET)
            p = (round(x + rng.uniform(-0.4, 0.4), 3), round(y + rng.uniform(-0.4, 0.4), 3))
            corner[key] = p
            t = truth(*p)
            corner_after[key] = (round(t[0] + rng.gauss(0, NOISE), 3),
                                 round(t[1] + rng.gauss(0, NOISE), 3))
        return corner[key], corner_after[key]

    def noisy(p):
        t = truth(*p)
        return (round(t[0] + rng.gauss(0, NOISE), 3), round(t[1] + rng.gauss(0, NOISE), 3))

    parcels = []  # (key, before rings, after rings)
    for i in range(side):
        for j in range(side):
            pts = [at(i, j, k) for k in range(4)]  # ll, ul, ur, lr: clockwise
            before = [p[0] for p in pts]
            after = [p[1] for p in pts]
            # A vertex in the middle of the top side for every other parcel.
            if (i + j) % 2 == 0:
                mid = (round((before[1][0] + before[2][0]) / 2 + rng.uniform(-1, 1), 3),
                       round((before[1][1] + before[2][1]) / 2 + rng.uniform(-0.3, 0.3), 3))
                before.insert(2, mid)
                after.insert(2, noisy(mid))
            rings_b, rings_a = [before + [before[0]]], [after + [after[0]]]
            if (i * 7 + j * 3) % 25 == 0:
                # A garden: a second part in the next cell's street corner.
                gx, gy = X0 + (i + 1) * CELL - 1.6, Y0 + j * CELL + 4.0
                g = [(gx, gy), (gx, gy + 6.0), (gx + 1.2, gy + 6.0), (gx + 1.2, gy)]
                g = [(round(x, 3), round(y, 3)) for x, y in g]
                ga = [noisy(p) for p in g]
                rings_b.append(g + [g[0]])
                rings_a.append(ga + [ga[0]])
            parcels.append(('%06d%06d' % (i, j), rings_b, rings_a))

    # Damage: 5 % of the parcels, the four kinds in turn.
    order = list(range(len(parcels)))
    rng.shuffle(order)
    multi = [k for k in order if len(parcels[k][1]) > 1]
    single = [k for k in order if len(parcels[k][1]) == 1]
    wanted = max(4, len(parcels) // 20)
    damaged = {}
    kinds = ['sommet_retire', 'sommet_retire_multi', 'mauvais_partenaire', 'pointe']
    for n in range(wanted):
        kind = kinds[n % 4]
        pool = multi if kind == 'sommet_retire_multi' else single
        while pool and pool[0] in damaged:
            pool.pop(0)
        if not pool:
            continue
        k = pool.pop(0)
        key, rb, ra = parcels[k]
        ra = [list(r) for r in ra]
        if kind in ('sommet_retire', 'sommet_retire_multi'):
            r = ra[-1] if kind == 'sommet_retire_multi' else ra[0]
            del r[2]  # a corner that is neither the first nor the closing one
        elif kind == 'mauvais_partenaire':
            # The after parcel of a place 10 cells away, under this number.
            other = parcels[(k + 10 * side + 10) % len(parcels)]
            ra = [list(r) for r in other[2]]
        else:
            r = ra[0]
            x, y = r[1]
            r[1] = (round(x - 4.0, 3), round(y + 1.0, 3))
        parcels[k] = (key, rb, ra)
        damaged[k] = kind

    cols = ['IDU Char(14)']
    avant = Layer(folder, 'parcelles_avant', cols)
    apres = Layer(folder, 'parcelles_apres', cols)
    for key, rb, ra in parcels:
        avant.region(rb, '"%s"' % key)
    for key, rb, ra in reversed(parcels):
        apres.region(ra, '"%s"' % key)
    avant.close()
    apres.close()
    with open(os.path.join(folder, 'endommagees.txt'), 'w') as f:
        for k, kind in sorted(damaged.items()):
            f.write('%s %s\n' % (parcels[k][0], kind))

    # Sheets: before/after pairs, a vertex at every street crossing.
    sheets = Layer(folder, 'feuilles', ['FEUILLE Char(10)'])
    for si in range(0, side, SHEET_CELLS):
        for sj in range(0, side, SHEET_CELLS):
            i1, j1 = min(si + SHEET_CELLS, side), min(sj + SHEET_CELLS, side)
            cells = [(si, j) for j in range(sj, j1)] + [(i, j1) for i in range(si, i1)]
            cells += [(i1, j) for j in range(j1, sj, -1)] + [(i, sj) for i in range(i1, si, -1)]
            ring = [(X0 + i * CELL, Y0 + j * CELL) for i, j in cells]
            ring.append(ring[0])
            row = '"F%d_%d"' % (si, sj)
            sheets.region([ring], row)
            sheets.region([[truth(*p) for p in ring]], row)
    sheets.close()

    # The layers to move and their truth.
    layers = {'batiments': Layer(folder, 'batiments', ['NUM Integer']),
              'lignes': Layer(folder, 'lignes', ['NUM Integer']),
              'points': Layer(folder, 'points', ['NUM Integer'])}
    truths = {name: [] for name in layers}
    num = 0
    for i in range(side):
        for j in range(side):
            x, y = X0 + i * CELL, Y0 + j * CELL
            num += 1
            w, h = rng.uniform(6, 11), rng.uniform(5, 9)
            bx, by = x + rng.uniform(4, 19 - w), y + rng.uniform(4, 19 - h)
            b = [(bx, by), (bx, by + h), (bx + w, by + h), (bx + w, by), (bx, by)]
            b = [(round(px, 3), round(py, 3)) for px, py in b]
            layers['batiments'].region([b], str(num))
            truths['batiments'] += b
            if j % 2 == 0:
                # A road along the street below the row, across a few cells,
                # then up the street on the right: street, corners, parcels.
                # In the last column the right street is the sheets' outer
                # edge, where nothing moves: the road turns up inside.
                right = 23.5 if i == side - 1 else 25.0
                pts = [(x + 0.3, y + 0.9), (x + 12.5, y + 1.1), (x + 24.0, y + 0.8),
                       (x + right, y + 12.0), (x + right - 0.2, y + 24.0)]
                pts = [(round(px, 3), round(py, 3)) for px, py in pts]
                layers['lignes'].pline(pts, str(num))
                truths['lignes'] += pts
            p = (round(x + rng.uniform(0, CELL), 3), round(y + rng.uniform(0, CELL), 3))
            layers['points'].point(p, str(num))
            truths['points'].append(p)
    for name, layer in layers.items():
        layer.close()
        with open(os.path.join(folder, 'verite_%s.txt' % name), 'w') as f:
            for p in truths[name]:
                f.write('%.4f %.4f\n' % truth(*p))
    print('parcelles=%d endommagees=%d feuilles=%d' % (len(parcels), len(damaged),
                                                         ((side + SHEET_CELLS - 1) // SHEET_CELLS) ** 2))


if __name__ == '__main__':
    main()
