#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the pairing named and how the buildings moved on one set of
bench/make_change_data.py (see accuracy_bench.sh).

Reads FOLDER/changements.txt, the pairing log FOLDER/paires/res.log and the
moved buildings FOLDER/controles/batiments.mif; prints, per kind of change,
the changed parcels named in the log / planted and the RMS and largest error
of the building vertices within 3 m of those changes, then the clean
parcels named and the RMS and largest error over every vertex. A sale
counts as named when both its parcels are; a zone, when the log reports it
as a zone.

Usage: change_eval.py FOLDER
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accuracy_eval import mif_vertices  # noqa: E402


def stats(errors):
    if not errors:
        return '%9s %9s %7d' % ('-', '-', 0)
    rms = math.sqrt(sum(e * e for e in errors) / len(errors))
    return '%9.4f %9.3f %7d' % (rms, max(errors), len(errors))


def main():
    folder = sys.argv[1]
    log = open(os.path.join(folder, 'paires', 'res.log'), 'rb').read().decode('latin-1')
    # A zone's line names its first parcel: that is no parcel set aside.
    named = set(re.findall(r'\b[PN]\d{8}\b', '\n'.join(
        line for line in log.splitlines() if not line.startswith('zone de '))))
    changes = []
    clean = []
    for line in open(os.path.join(folder, 'changements.txt')):
        words = line.split()
        if words[0] == 'propre':
            clean = words[2:]
        elif words[0] != 'zone_cadre':
            changes.append((words[0], float(words[1]), words[2:]))
    truth = []
    for line in open(os.path.join(folder, 'verite_batiments.txt')):
        x, y, kinds = line.split()
        truth.append((float(x), float(y), set(kinds.split(',')) - {'-'}))
    moved = mif_vertices(os.path.join(folder, 'controles', 'batiments.mif'))
    if len(moved) != len(truth):
        print('nombre de sommets different (%d / %d)' % (len(moved), len(truth)))
        return
    errors = [math.hypot(m[0] - t[0], m[1] - t[1]) for m, t in zip(moved, truth)]

    print('%-18s %8s %9s %9s %7s' % ('changement', 'nommees', 'rms_m', 'max_m', 'sommets'))
    kinds = []
    for name, _, _ in changes:
        if name not in kinds:
            kinds.append(name)
    for kind in kinds:
        of_kind = [c for c in changes if c[0] == kind]
        if kind == 'zone':
            zone_named = 1 if re.search(r'zone de \d+ parcelles', log) else 0
            inside = sum(1 for k in of_kind[0][2] if k in named)
            count = '%d/1' % zone_named
            extra = ' (parcelles de la zone nommees une a une : %d/%d)' % (inside,
                                                                         len(of_kind[0][2]))
        else:
            hits = sum(1 for c in of_kind if all(k in named for k in c[2]))
            count = '%d/%d' % (hits, len(of_kind))
            extra = ''
            if kind == 'vente':
                missed = ['%.1f' % c[1] for c in of_kind if not all(k in named for k in c[2])]
                if missed:
                    extra = ' (non nommees : %s m)' % ', '.join(missed)
        near = [e for e, t in zip(errors, truth) if kind in t[2]]
        print('%-18s %8s %s%s' % (kind, count, stats(near), extra))
    clean_named = [k for k in clean if k in named]
    print('parcelles propres nommees : %d/%d%s' % (
        len(clean_named), len(clean),
        (' (%s)' % ' '.join(clean_named[:8])) if clean_named else ''))
    print('%-18s %8s %s' % ('tous', '', stats(errors)))


if __name__ == '__main__':
    main()
