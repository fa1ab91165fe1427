#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the sample of the quick start (MIF/MID, Lambert 93 coordinates).

- parcelles_avant / parcelles_apres: a 4 x 3 grid of 40 m x 30 m parcels
  linked by the IDU attribute; the "after" survey is the "before" one under a
  small shift, rotation and scale, plus a few centimetres per corner.
- feuilles: one sheet around the grid, as a before/after pair of polygons
  with corresponding vertices (the form TarvoMover reads).
- objets: buildings, a road, a fence in two sections, a single line and wells,
  to be moved.

The committed files are its output; run it again after changing it:
    python3 examples/make_sample.py examples
"""
import os
import sys

X0, Y0 = 652000.0, 6862000.0
COLS, ROWS = 4, 3
W, H = 40.0, 30.0
COORDSYS = ('CoordSys Earth Projection 3, 33, "m", 3, 46.5, 44, 49, 700000, 6600000 '
            'Bounds (75000, 6000000) (1275000, 7200000)')


def deform(x, y):
    """The 'after' position of a 'before' point: a smooth survey correction
    plus a deterministic few centimetres per point."""
    dx, dy = x - X0, y - Y0
    nx = 0.8 + 0.004 * dy - 0.002 * dx
    ny = -0.5 + 0.003 * dx + 0.001 * dy
    h = (int(round(dx * 10)) * 73856093) ^ (int(round(dy * 10)) * 19349663)
    nx += ((h % 7) - 3) * 0.01
    ny += (((h // 7) % 7) - 3) * 0.01
    return round(x + nx, 2), round(y + ny, 2)


def corner(i, j):
    return X0 + i * W, Y0 + j * H


def parcel_ring(i, j):
    ring = [corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)]
    if i == 1:
        # A middle vertex on the right side, shared with the neighbour's ring.
        ring.insert(2, (X0 + (i + 1) * W, Y0 + j * H + 12.0))
    if i == 2:
        ring.insert(4, (X0 + i * W, Y0 + j * H + 12.0))
    ring.append(ring[0])  # stored closed, as most MIF writers do
    return ring


def header(columns):
    lines = ['Version 300', 'Charset "WindowsLatin1"', 'Delimiter ","', COORDSYS,
             'Columns %d' % len(columns)]
    lines += ['  %s %s' % c for c in columns]
    lines.append('Data')
    return lines


def fmt(p):
    return '%.2f %.2f' % p


def region(rings):
    out = ['Region  %d' % len(rings)]
    for r in rings:
        out.append('  %d' % len(r))
        out += [fmt(p) for p in r]
    out += ['    Pen (1,2,0)', '    Brush (1,0,16777215)']
    return out


def pline(sections):
    if len(sections) == 1:
        out = ['Pline %d' % len(sections[0])] + [fmt(p) for p in sections[0]]
    else:
        out = ['Pline Multiple %d' % len(sections)]
        for s in sections:
            out.append('  %d' % len(s))
            out += [fmt(p) for p in s]
    return out + ['    Pen (1,2,0)']


def write(folder, name, columns, records):
    mif = header(columns)
    mid = []
    for geometry, values in records:
        mif += geometry
        mid.append(','.join('"%s"' % v if isinstance(v, str) else str(v) for v in values))
    for ext, lines in (('.mif', mif), ('.mid', mid)):
        with open(os.path.join(folder, name + ext), 'w', newline='\r\n') as f:
            f.write('\n'.join(lines) + '\n')


def main(folder):
    os.makedirs(folder, exist_ok=True)
    parcels = [(i, j) for j in range(ROWS) for i in range(COLS)]
    idu = lambda i, j: '000AB%02d' % (j * COLS + i + 1)
    before = [(region([parcel_ring(i, j)]), [idu(i, j)]) for i, j in parcels]
    # The after file lists its parcels in another order: pairing goes by IDU.
    after = [(region([[deform(*p) for p in parcel_ring(i, j)]]), [idu(i, j)])
             for i, j in reversed(parcels)]
    write(folder, 'parcelles_avant', [('IDU', 'Char(14)')], before)
    write(folder, 'parcelles_apres', [('IDU', 'Char(14)')], after)

    m = 20.0
    sheet = [(X0 - m, Y0 - m), (X0 + COLS * W + m, Y0 - m),
             (X0 + COLS * W + m, Y0 + ROWS * H + m), (X0 - m, Y0 + ROWS * H + m)]
    sheet.append(sheet[0])
    write(folder, 'feuilles', [('FEUILLE', 'Char(10)'), ('ETAT', 'Char(5)')],
          [(region([sheet]), ['AB', 'avant']),
           (region([[deform(*p) for p in sheet]]), ['AB', 'apres'])])

    def rect(x, y, w, h):
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h), (x, y)]

    objects = []
    # Buildings: one per parcel of the first row, one across two parcels, one
    # with a courtyard (two rings).
    for i in range(COLS):
        objects.append((region([rect(X0 + i * W + 8, Y0 + 6, 14, 9)]),
                        ['bati', i + 1]))
    objects.append((region([rect(X0 + W - 6, Y0 + H + 10, 12, 8)]), ['bati', 5]))
    objects.append((region([rect(X0 + 2 * W + 5, Y0 + 2 * H + 4, 24, 20),
                            rect(X0 + 2 * W + 12, Y0 + 2 * H + 10, 8, 6)]),
                    ['bati', 6]))
    # A road along the grid, starting and ending between the grid and the edge
    # of the sheet (moved by the triangulation there).
    road = [(X0 - 12, Y0 + H + 2), (X0 + 35.5, Y0 + H + 2.5), (X0 + 100, Y0 + H + 1.5),
            (X0 + COLS * W + 12, Y0 + H + 3)]
    objects.append((pline([road]), ['route', 7]))
    # A fence in two sections, one vertex exactly on a parcel corner (snapped).
    objects.append((pline([[(X0 + 5, Y0 + 2 * H + 5), (X0 + W, Y0 + 2 * H)],
                           [(X0 + 3 * W + 4, Y0 + 4), (X0 + 3 * W + 30, Y0 + 25)]]),
                    ['cloture', 8]))
    objects.append((['Line %s %s' % (fmt((X0 + 50, Y0 + 40)), fmt((X0 + 70, Y0 + 50))),
                     '    Pen (1,2,0)'], ['ligne', 9]))
    # Wells: inside a parcel, on the sheet margin, and far outside the sheet
    # (left where it is).
    for k, p in enumerate([(X0 + 60, Y0 + 75), (X0 - 10, Y0 - 6), (X0 - 500, Y0 - 500)]):
        objects.append((['Point %s' % fmt(p), '    Symbol (35,0,12)'], ['puits', 10 + k]))
    write(folder, 'objets', [('NATURE', 'Char(20)'), ('NUM', 'Integer')], objects)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
