#!/usr/bin/python3
"""quenly's gross errors followed window by window against Praat's (ac) own candidates.

    apps/quenly/eval/follow.py CLASS FROM TO [--build build/main] [--seed 1] [--show N]

Writes the corpus's files of CLASS (corpus.py, same seed as evaluate.py), runs quenly's tracker on
each (floor 1e6, as the evaluation's "quenly"), its candidates frame by frame (the driver's
"candidates" mode), and Praat's To Pitch (ac) on each file alone with the evaluation's settings,
whose Pitch object keeps every frame's candidates. For every window quenly reads more than 20 % off
the truth while Praat (ac) reads it within 20 %, it says where the two part:
  frame   quenly's strongest voiced candidate in that frame is itself wrong; then
            centred: the same method (numpy, below) on a frame of three periods of the lowest
                     pitch centred on the scored window reads it right: the frame quenly sees (the
                     last samples of the last two buffers, ending at the newest sample) is the cause
            also:    the centred frame is wrong too, so Praat's frame differs from the method's
                     (its interpolation, its windowing) or Praat's path carried it
  path    quenly's strongest voiced candidate is right (within 20 %) and its path chose another
  gap     the window's value came from a frame next to one the gate or voicing rule turned away
It also runs the method (numpy) on quenly's own frame (the last samples when the estimate is made)
and counts the windows where its strongest candidate is quenly's: where it is, quenly's candidate
step is the method's and the frame is what differs. It prints the counts per kind and, with
--show, the first N windows in full.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402
import evaluate  # noqa: E402

SR, HOP = corpus.SR, corpus.HOP

PRAAT = evaluate.PRAAT_READ + '''p = To Pitch (ac): ''' + f'{HOP}/{SR}' + ''', floor, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, ceiling
Save as short text file: out$
'''


def praat_candidates(wav, floor, ceiling, folder):
    """Per hop j: (Praat's chosen F0 or 0, [(F0, strength)] of its frame nearest j's time)."""
    script = os.path.join(folder, 'follow.praat')
    with open(script, 'w') as f:
        f.write(PRAAT)
    out = os.path.join(folder, 'pitch.txt')
    subprocess.run(['praat', '--run', script, wav, out, str(floor), str(ceiling)], check=True, timeout=600,
                   capture_output=True)
    words = open(out).read().split('\n')
    words = [w.strip() for w in words if w.strip()]
    # Short text: file type, object class, xmin, xmax, nx, dx, x1, ceiling, maxnCandidates, then
    # per frame: intensity, nCandidates, then frequency and strength of each candidate.
    at = 2
    _, _, nx, dx, x1 = (float(w) for w in words[at:at + 5])
    nx = int(nx)
    at += 7
    frames = []
    for _ in range(nx):
        at += 1  # intensity
        n = int(words[at])
        at += 1
        cands = [(float(words[at + 2 * k]), float(words[at + 2 * k + 1])) for k in range(n)]
        at += 2 * n
        frames.append(cands)
    by_hop = {}
    for j in range(int((x1 + nx * dx) * SR / HOP) + 2):
        i = math.floor((j * HOP / SR - x1) / dx + 0.5)
        if 0 <= i < nx:
            by_hop[j] = (frames[i][0][0] if frames[i] else 0.0, frames[i])  # first: the path's choice
    return by_hop


def centred_candidates(x, centre, lowest, minlag, maxlag, length=None):
    """The method's candidates on a frame of three periods of `lowest` Hz (or `length` samples)
    centred on `centre`:
    mean removed, Hanning window, autocorrelation over the window's, local maxima above 0.225 with
    the octave cost, strongest first (lag refined by a parabola, height above 1 reflected)."""
    length = length or int(3 * SR / lowest)
    lo = int(centre - length // 2)
    frame = np.zeros(length)
    a, b = max(lo, 0), min(lo + length, len(x))
    if a < b:
        frame[a - lo:b - lo] = x[a:b]
    window = 0.5 - 0.5 * np.cos(2 * np.pi * (np.arange(length) + 0.5) / length)
    def acf(v):
        size = 1 << int(math.ceil(math.log2(length * 1.5 + 1)))
        s = np.fft.rfft(v, size)
        r = np.fft.irfft(np.abs(s) ** 2, size)[:length // 2 + 1]
        return r / r[0] if r[0] > 0 else r
    rw = acf(window)
    ra = acf((frame - frame.mean()) * window)
    if not ra[0] > 0:
        return []
    rx = ra / rw
    found = []
    for k in range(max(minlag, 1), min(maxlag, length // 2 - 1) + 1):
        if rx[k] > rx[k - 1] and rx[k] >= rx[k + 1] and rx[k] > 0.225:
            p, q, r = rx[k - 1], rx[k], rx[k + 1]
            bend = p - 2 * q + r
            off = min(max(0.5 * (p - r) / bend, -0.5), 0.5) if bend < 0 else 0.0
            h = q + 0.5 * off * (r - p) + 0.5 * off * off * bend if bend < 0 else q
            h = 1 / h if h > 1 else h
            lag = k + off
            found.append((SR / lag, h - 0.01 * math.log2(lag / maxlag)))
    return sorted(found, key=lambda c: -c[1])


def near(f, truth, share=0.2):
    return f > 0 and abs(f - truth) <= share * truth


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('cls')
    parser.add_argument('floor', type=int)
    parser.add_argument('ceiling', type=int)
    parser.add_argument('--build', default=os.path.join(here, '..', '..', '..', 'build', 'main'))
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--show', type=int, default=0)
    args = parser.parse_args()
    exe = os.path.join(args.build, 'bin', 'quenly_eval_driver')
    minlag = SR // args.ceiling if args.ceiling >= 500 else 88
    maxlag = SR // args.floor if args.floor <= 50 else 882
    lowest = SR / maxlag
    kinds = dict(frame_centred=0, frame_also=0, path=0, gap=0)
    # quenly's own frame: the last min(3 x maxlag, 4096) samples when estimate j is made.
    own_length = min(3 * maxlag, 4096)
    same = [0, 0]  # windows where the method (numpy) on quenly's own frame agrees with quenly's strongest
    shown = []
    with tempfile.TemporaryDirectory(prefix='quenly-follow-') as folder:
        items = [it for it in corpus.generate(os.path.join(folder, 'corpus'), args.seed) if it[0].startswith(args.cls)]
        if not items:
            sys.exit(f'no class begins with {args.cls}')
        listing = os.path.join(folder, 'list.txt')
        with open(listing, 'w') as f:
            f.write('\n'.join(p for _, p, _ in items) + '\n')
        readings, cands = {}, {}
        for line in subprocess.run([exe, str(args.floor), str(args.ceiling), listing], check=True,
                                   capture_output=True, text=True).stdout.split('\n'):
            if line:
                path, rule, *values = line.split()
                if rule == 'quenly':
                    readings[path] = [float(v) for v in values]
        for line in subprocess.run([exe, str(args.floor), str(args.ceiling), listing, 'candidates'], check=True,
                                   capture_output=True, text=True).stdout.split('\n'):
            if line:
                path, _, j, on, *cs = line.split()
                cands[(path, int(j))] = (on == '1', [tuple(float(v) for v in c.split(':')) for c in cs])
        for cls, path, truth in items:
            import scipy.io.wavfile
            _, x = scipy.io.wavfile.read(path)
            x = x.astype(float)
            pr = praat_candidates(path, args.floor, args.ceiling, folder)
            found = readings[path]
            for j, tv in enumerate(truth):
                if not tv or not args.floor <= tv <= args.ceiling or j >= len(found):
                    continue
                if not (found[j] > 0 and not near(found[j], tv)):
                    continue
                pv, pc = pr.get(j, (0.0, []))
                if not near(pv, tv):
                    continue
                on, qc = cands.get((path, j), (False, []))
                voiced = [c for c in qc if c[0] > 0]
                neighbours = [cands.get((path, k), (True, []))[0] for k in (j - 1, j + 1)]
                own = centred_candidates(x, (j + 1) * HOP - own_length / 2, lowest, minlag, maxlag, own_length)
                if voiced and own:
                    same[1] += 1
                    same[0] += abs(own[0][0] - voiced[0][0]) <= 0.02 * voiced[0][0]
                if voiced and near(voiced[0][0], tv):
                    kind = 'gap' if not all(neighbours) else 'path'
                else:
                    cc = centred_candidates(x, j * HOP, lowest, minlag, maxlag)
                    kind = 'frame_centred' if cc and near(cc[0][0], tv) else 'frame_also'
                kinds[kind] += 1
                if len(shown) < args.show:
                    shown.append(f'{os.path.basename(path)} j={j} truth {tv:.1f} quenly {found[j]:.1f} ({kind}); '
                                 f'its candidates ' + ', '.join(f'{f:.0f}:{s:.2f}' for f, s in qc[:4])
                                 + f'; praat {pv:.1f}, candidates ' + ', '.join(f'{f:.0f}:{s:.2f}' for f, s in pc[:4]))
    total = sum(kinds.values())
    print(f'{args.cls} from {args.floor} to {args.ceiling}: {total} windows quenly reads gross and Praat (ac) '
          f'within 20 %: ' + ', '.join(f'{k} {v}' for k, v in kinds.items()))
    print(f'  the method (numpy) on quenly\'s own frame has the same strongest candidate in {same[0]} of {same[1]}')
    for s in shown:
        print('  ' + s)


if __name__ == '__main__':
    main()
