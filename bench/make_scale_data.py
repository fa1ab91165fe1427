#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the inputs of the scale benchmark into a folder (standard library only).

A square block of parcels of about N parcels, in cells of 25 m separated by
2 m streets, with jittered corners so that few of them line up exactly; every
parcel has five to seven vertices. The "after" survey is the "before" one under
a smooth known deformation (a shift, a slight shear and a wave).

- parcelles_avant.shp/.shx/.dbf, parcelles_apres.shp/.shx/.dbf: the parcels,
  linked by the IDU attribute; the after file lists them in reverse order, or
  with ORDER "shuffled" in a fixed pseudo-random order (as a file sorted by
  another key or edited since: no run of neighbours in the before order).
- feuilles.shp/.shx/.dbf: sheets of 500 m (20 x 20 cells, 400 parcels) as
  before/after polygon pairs whose sides have a vertex at every street.
- objets.mif/.mid: what the mover moves: per parcel a building inside it, a
  street line below it (three vertices in the street) and a point, every
  other point in the street. With OBJECTS "parcels" (the default) they come
  in the parcels' order; real layers rarely do: "shuffled" writes them in a
  fixed pseudo-random order (a layer edited for years), "sorted" sorted by
  another key (by NATURE, then row by row across the grid, where the parcels
  go column by column). NUM keeps each object's number in the parcels' order.

Usage: make_scale_data.py FOLDER PARCELS [ORDER [OBJECTS]]
       ORDER: reversed (the default) or shuffled; OBJECTS: parcels (the
       default), shuffled or sorted.
"""
import math
import os
import random
import struct
import sys

X0, Y0 = 650000.0, 6860000.0
CELL = 25.0
STREET = 2.0
SHEET_CELLS = 20


# Shear of the after survey, per metre: about what a re-survey shows (1e-4
# to 2e-4), so that across the 27 km of a million parcels the pairs still
# overlap; at 2e-3 they drifted 50 m apart there.
SHEAR_X, SHEAR_Y = 0.0002, 0.0001


def after(x, y):
    dx, dy = x - X0, y - Y0
    return (x + 0.5 + SHEAR_X * dy + 0.3 * math.sin(dx / 70.0),
            y - 0.4 + SHEAR_Y * dx + 0.3 * math.cos(dy / 90.0))


def jitter(i, j, k):
    """A deterministic offset in [-0.5, 0.5) m per corner."""
    h = (i * 73856093) ^ (j * 19349663) ^ (k * 83492791)
    return ((h % 1000) / 1000.0) - 0.5


def parcel_ring(i, j):
    x, y = X0 + i * CELL + STREET / 2, Y0 + j * CELL + STREET / 2
    s = CELL - STREET - 1.0
    ring = [(x + 0.5 + 0.3 * jitter(i, j, 0), y + 0.5 + 0.3 * jitter(i, j, 1)),
            (x + 0.5 + 0.3 * jitter(i, j, 2), y + s + 0.3 * jitter(i, j, 3))]
    if (i + j) % 3 == 0:
        ring.append((x + s / 2 + jitter(i, j, 4), y + s + 0.2 * jitter(i, j, 5)))
    ring.append((x + s + 0.3 * jitter(i, j, 6), y + s + 0.3 * jitter(i, j, 7)))
    if (i + j) % 2 == 0:
        ring.append((x + s + 0.2 * jitter(i, j, 8), y + s / 2 + jitter(i, j, 9)))
    ring.append((x + s + 0.3 * jitter(i, j, 10), y + 0.5 + 0.3 * jitter(i, j, 11)))
    ring.append(ring[0])  # clockwise, closed
    return [(round(px, 3), round(py, 3)) for px, py in ring]


def moved(ring):
    return [after(x, y) for x, y in ring]


class Shapefile:
    """Polygon shapefile (type 5) with its index and a one-column dBASE table."""

    def __init__(self, base, field, width):
        self.base, self.field, self.width = base, field, width
        self.records, self.offsets, self.keys = [], [], []
        self.size = 100
        self.box = None

    def add(self, ring, key):
        xs = [p[0] for p in ring]
        ys = [p[1] for p in ring]
        box = (min(xs), min(ys), max(xs), max(ys))
        self.box = box if self.box is None else (
            min(self.box[0], box[0]), min(self.box[1], box[1]),
            max(self.box[2], box[2]), max(self.box[3], box[3]))
        content = struct.pack('<i4d2ii', 5, *box, 1, len(ring), 0)
        content += b''.join(struct.pack('<2d', x, y) for x, y in ring)
        number = len(self.records) + 1
        self.offsets.append((self.size // 2, len(content) // 2))
        self.records.append(struct.pack('>2i', number, len(content) // 2) + content)
        self.size += 8 + len(content)
        self.keys.append(key)

    def _header(self, length):
        box = self.box or (0.0, 0.0, 0.0, 0.0)
        return (struct.pack('>7i', 9994, 0, 0, 0, 0, 0, length // 2) +
                struct.pack('<2i4d4d', 1000, 5, *box, 0.0, 0.0, 0.0, 0.0))

    def write(self):
        with open(self.base + '.shp', 'wb') as f:
            f.write(self._header(self.size))
            for r in self.records:
                f.write(r)
        with open(self.base + '.shx', 'wb') as f:
            f.write(self._header(100 + 8 * len(self.offsets)))
            for off, length in self.offsets:
                f.write(struct.pack('>2i', off, length))
        with open(self.base + '.dbf', 'wb') as f:
            f.write(struct.pack('<B3BIHH20x', 3, 126, 12, 14, len(self.keys), 65, 1 + self.width))
            f.write(struct.pack('<11sc4xBB14x', self.field.encode(), b'C', self.width, 0))
            f.write(b'\r')
            for k in self.keys:
                f.write(b' ' + k.encode().ljust(self.width)[:self.width])
            f.write(b'\x1a')


def fmt(p):
    return '%.3f %.3f' % p


def sheet_ring(si, sj, side):
    """A sheet of cells [si, si + SHEET_CELLS) x [sj, sj + ...) cut at the grid's
    edge, with a vertex at every street crossing its sides; clockwise, closed."""
    i0, j0 = si, sj
    i1, j1 = min(si + SHEET_CELLS, side), min(sj + SHEET_CELLS, side)
    pts = [(i0, j) for j in range(j0, j1)] + [(i, j1) for i in range(i0, i1)]
    pts += [(i1, j) for j in range(j1, j0, -1)] + [(i, j0) for i in range(i1, i0, -1)]
    ring = [(X0 + i * CELL, Y0 + j * CELL) for i, j in pts]
    ring.append(ring[0])
    return ring


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    order = sys.argv[3] if len(sys.argv) > 3 else 'reversed'
    if order not in ('reversed', 'shuffled'):
        sys.exit('make_scale_data.py: ORDER is reversed or shuffled, not ' + order)
    objects = sys.argv[4] if len(sys.argv) > 4 else 'parcels'
    if objects not in ('parcels', 'shuffled', 'sorted'):
        sys.exit('make_scale_data.py: OBJECTS is parcels, shuffled or sorted, not ' + objects)
    os.makedirs(folder, exist_ok=True)
    side = max(1, int(round(math.sqrt(count))))
    avant = Shapefile(os.path.join(folder, 'parcelles_avant'), 'IDU', 14)
    apres = Shapefile(os.path.join(folder, 'parcelles_apres'), 'IDU', 14)
    after_rings = []
    header = ['Version 300', 'Charset "WindowsLatin1"', 'Delimiter ","',
              'CoordSys Earth Projection 3, 33, "m", 3, 46.5, 44, 49, 700000, 6600000 '
              'Bounds (75000, 6000000) (1275000, 7200000)',
              'Columns 2', '  NATURE Char(10)', '  NUM Integer', 'Data', '']
    # Per object: (sort key, MIF lines, MID row).
    records = []
    vertices = 0
    for i in range(side):
        for j in range(side):
            key = '%06d%06d' % (i, j)
            ring = parcel_ring(i, j)
            avant.add(ring, key)
            after_rings.append((moved(ring), key))
            x, y = X0 + i * CELL, Y0 + j * CELL
            b = [(x + 6.0, y + 7.0), (x + 6.0, y + 15.5), (x + 16.5, y + 15.5),
                 (x + 16.5, y + 7.0), (x + 6.0, y + 7.0)]
            records.append((('bati', j, i), ['Region 1', '  %d' % len(b)] + [fmt(p) for p in b],
                            '"bati",%d' % len(records)))
            line = [(x + 1.7, y + 0.6), (x + 12.3, y + 0.9 + 0.2 * jitter(i, j, 12)),
                    (x + 23.1, y + 0.4)]
            records.append((('voie', j, i), ['Pline %d' % len(line)] + [fmt(p) for p in line],
                            '"voie",%d' % len(records)))
            point = (x + 9.0, y + 11.0) if (i + j) % 2 == 0 else (x + 24.0, y + 8.0 + jitter(i, j, 13))
            records.append((('puits', j, i), ['Point ' + fmt(point)],
                            '"puits",%d' % len(records)))
            vertices += len(b) + len(line) + 1
    if order == 'shuffled':
        random.Random(20).shuffle(after_rings)
    else:
        after_rings.reverse()
    for ring, key in after_rings:
        apres.add(ring, key)
    avant.write()
    apres.write()

    feuilles = Shapefile(os.path.join(folder, 'feuilles'), 'FEUILLE', 10)
    sheets = 0
    for si in range(0, side, SHEET_CELLS):
        for sj in range(0, side, SHEET_CELLS):
            ring = sheet_ring(si, sj, side)
            feuilles.add(ring, 'F%d' % sheets)
            feuilles.add(moved(ring), 'F%d' % sheets)
            sheets += 1
    feuilles.write()
    if objects == 'shuffled':
        random.Random(36).shuffle(records)
    elif objects == 'sorted':
        records.sort(key=lambda r: r[0])
    with open(os.path.join(folder, 'objets.mif'), 'wb') as f:
        f.write(('\r\n'.join(header) + '\r\n').encode())
        for _, lines, _ in records:
            f.write(('\r\n'.join(lines) + '\r\n').encode())
    with open(os.path.join(folder, 'objets.mid'), 'wb') as f:
        f.write(''.join(row + '\r\n' for _, _, row in records).encode())
    print('parcels=%d sheets=%d objects=%d vertices=%d' % (side * side, sheets, len(records),
                                                           vertices))


if __name__ == '__main__':
    main()
