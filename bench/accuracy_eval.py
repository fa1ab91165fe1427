#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Errors of the moved layers of one accuracy dataset (see accuracy_bench.sh).

Reads the mover's outputs in FOLDER/controles and FOLDER/compat, warps the
layers with GDAL's thin-plate spline on 1,000 links of FOLDER/paires/res_vec,
moves them with PROJ's triangulation of the pairing (ogr2ogr -ct with
FOLDER/paires/res_tinshift.json, timed against the mover's times in
FOLDER/temps_<layer>.txt when the bench wrote them), and prints RMS and
maximum error against FOLDER/verite_<layer>.txt.

Usage: accuracy_eval.py FOLDER
"""
import math
import os
import subprocess
import sys
import time

LAYERS = ['batiments', 'lignes', 'points']
TPS_LINKS = 1000


def mif_vertices(path):
    """Every vertex of a MIF file, in order (Point, Pline, Region, Line)."""
    out = []
    lines = open(path, 'rb').read().decode('latin-1').splitlines()
    i = 0
    while i < len(lines) and lines[i].strip().upper() != 'DATA':
        i += 1
    i += 1
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if not words:
            continue
        kind = words[0].upper()
        if kind == 'POINT':
            out.append((float(words[1]), float(words[2])))
        elif kind == 'LINE':
            out += [(float(words[1]), float(words[2])), (float(words[3]), float(words[4]))]
        elif kind in ('PLINE', 'REGION'):
            multiple = len(words) > 1 and words[1].upper() == 'MULTIPLE'
            if kind == 'REGION' or multiple:
                parts = int(words[-1])
            else:
                parts = 1
            for _ in range(parts):
                if kind == 'PLINE' and not multiple and len(words) > 1:
                    n = int(words[1])
                else:
                    n = int(lines[i].split()[0])
                    i += 1
                for _ in range(n):
                    x, y = lines[i].split()[:2]
                    out.append((float(x), float(y)))
                    i += 1
    return out


def vec_links(path):
    """The (before, after) ends of the vectors of a _vec.mif file."""
    links = []
    for line in open(path, 'rb').read().decode('latin-1').splitlines():
        w = line.split()
        if len(w) == 5 and w[0].upper() == 'LINE':
            links.append(tuple(float(v) for v in w[1:]))
    if not links:  # vectors written as two-vertex plines
        pts = mif_vertices(path)
        links = [pts[k] + pts[k + 1] for k in range(0, len(pts) - 1, 2)]
    return links


def errors(moved, truth):
    if len(moved) != len(truth):
        return None
    d = [math.hypot(a[0] - b[0], a[1] - b[1]) for a, b in zip(moved, truth)]
    return math.sqrt(sum(e * e for e in d) / len(d)), max(d), len(d)


def tps(folder, layer, links):
    # The spline cannot be solved with one position given two partners: the
    # links whose before or after end repeats are left out.
    ends = {}
    for x0, y0, x1, y1 in links:
        for end in ((0, x0, y0), (1, x1, y1)):
            ends[end] = ends.get(end, 0) + 1
    links = [l for l in links if ends[(0, l[0], l[1])] == 1 and ends[(1, l[2], l[3])] == 1]
    step = max(1, len(links) // TPS_LINKS)
    chosen = links[::step][:TPS_LINKS]
    out = os.path.join(folder, 'tps', layer + '.mif')
    cmd = ['ogr2ogr', '-f', 'MapInfo File', '-tps', out, os.path.join(folder, layer + '.mif')]
    for x0, y0, x1, y1 in chosen:
        cmd += ['-gcp', repr(x0), repr(y0), repr(x1), repr(y1)]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return out, len(chosen)


def tinshift(folder, layer):
    """The layer moved by ogr2ogr with the pairing's PROJ triangulation, and the seconds it took."""
    grid = os.path.join(folder, 'paires', 'res_tinshift.json')
    out = os.path.join(folder, 'tinshift', layer + '.mif')
    os.makedirs(os.path.dirname(out), exist_ok=True)
    cmd = ['ogr2ogr', '-f', 'MapInfo File', out, os.path.join(folder, layer + '.mif'),
           '-ct', '+proj=tinshift +file=' + grid]
    start = time.monotonic()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return out, time.monotonic() - start


def mover_seconds(folder, layer):
    try:
        return float(open(os.path.join(folder, 'temps_%s.txt' % layer)).read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def main():
    folder = sys.argv[1]
    links = vec_links(os.path.join(folder, 'paires', 'res_vec.mif'))
    print('%-10s %-9s %9s %9s %9s' % ('couche', 'methode', 'sommets', 'rms_m', 'max_m'))
    for layer in LAYERS:
        truth = [tuple(map(float, l.split())) for l in open(os.path.join(folder, 'verite_%s.txt' % layer))]
        results = []
        for method in ('controles', 'compat'):
            results.append((method, mif_vertices(os.path.join(folder, method, layer + '.mif'))))
        try:
            path, used = tps(folder, layer, links)
            results.append(('tps%d' % used, mif_vertices(path)))
        except (OSError, subprocess.CalledProcessError) as e:
            print('ogr2ogr -tps impossible: %s' % e)
        try:
            path, seconds = tinshift(folder, layer)
            results.append(('tinshift', mif_vertices(path)))
            mover = mover_seconds(folder, layer)
            if mover:
                print('%-10s temps ogr2ogr -ct tinshift %.3f s, TarvoMover %.3f s (rapport %.2f)'
                      % (layer, seconds, mover, seconds / mover))
        except (OSError, subprocess.CalledProcessError) as e:
            print('ogr2ogr -ct tinshift impossible: %s' % e)
        for method, moved in results:
            e = errors(moved, truth)
            if e is None:
                print('%-10s %-9s nombre de sommets different (%d / %d)' % (layer, method, len(moved), len(truth)))
            else:
                print('%-10s %-9s %9d %9.4f %9.3f' % (layer, method, e[2], e[0], e[1]))
    damaged = {l.split()[0]: l.split()[1] for l in open(os.path.join(folder, 'endommagees.txt'))}
    log = open(os.path.join(folder, 'paires', 'res.log'), 'rb').read().decode('latin-1')
    reported = {k for k in damaged if k in log}
    keys = [l.split('"')[1] for l in open(os.path.join(folder, 'parcelles_avant.mid')) if '"' in l]
    clean_named = [k for k in keys if k not in damaged and k in log]
    print('paires endommagees: %d generees, %d nommees dans le journal ; parcelles saines '
          'nommees: %d ; liens _vec: %d' % (len(damaged), len(reported), len(clean_named), len(links)))


if __name__ == '__main__':
    main()
