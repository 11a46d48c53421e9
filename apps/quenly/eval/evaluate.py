#!/usr/bin/python3
"""quenly's pitch tracker against reference trackers, class by class and range by range.

    apps/quenly/eval/evaluate.py [--build build/main] [--seed 1] [--out apps/quenly/eval/results.md]
                                 [--classes vowels,creaky,...]

Builds the driver (quenly_eval_driver), writes the seeded corpus (corpus.py) into a scratch folder,
runs on the same windows quenly's tracker, the two earlier rules kept in the driver (today's rule
and the plain rule), Praat's To Pitch (ac) and (cc), SPTK's RAPT and aubio's YIN, and writes the
table: per class and range (From 30, 40, 50; To 375, 500, 700, 1000), for each tracker, the share of
voiced windows within 2 % of the truth, an octave up, an octave down, other gross errors (more than
20 % off), voicing misses, and the share of unvoiced windows read as voiced (false alarms).
Windows whose truth lies outside From .. To are not scored at that range. Any further rule the
driver prints (a variant of quenly's method) is tabled like the others, and a closing table gives
their gross errors and voicing misses by the bottom of the range. A further table follows quenly's
gross errors window by window: how many of them Praat (ac) shares, and how many some reference
reads within 20 %. The references are
separate programs (Debian packages praat, sptk, aubio-tools, espeak-ng; the recorded voices need festival,
the festvox diphone voices and alsa-utils), run, never linked.
With --classes only the classes named run (a few minutes): quenly's and the earlier rules' readings
are those of the full run, while the references see a shorter stream (Praat's silence threshold is
relative to the stream's loudest sample), so their figures may differ a little from the full run's.
"""
import argparse
import hashlib
import json
import math
import os
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import scipy.io.wavfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402

SR, HOP = corpus.SR, corpus.HOP
FROMS = (30, 40, 50)
TOS = (375, 500, 700, 1000)
GAP = 24  # hops of silence between the signals in the references' long stream
TRACKERS = ['quenly', 'today', 'plain', 'praat-ac', 'praat-cc', 'rapt', 'aubio-yin']
REFERENCES = ['praat-ac', 'praat-cc', 'rapt', 'aubio-yin']
# quenly after a quiet room and as the program starts, at the file's level and 6 and 12 dB down.
STARTS = ['quenly', 'quenly-start', 'quenly-6dB', 'quenly-start-6dB', 'quenly-12dB', 'quenly-start-12dB']
TIMEOUT = 3600
SHARED = '#shared'  # the counts of quenly's gross windows that the references share
VARIANTS_LOCK = threading.Lock()
VARIANTS = []  # further rules the driver prints (variants of quenly's method), in its order

# Praat's script: its arguments, the sound read, then what each use of it does with it.
PRAAT_READ = '''form Pitch
  sentence wav
  sentence out
  real floor
  real ceiling
endform
s = Read from file: wav$
'''
PRAAT = PRAAT_READ + '''selectObject: s
p = To Pitch (ac): ''' + f'{HOP}/{SR}' + ''', floor, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, ceiling
m = To Matrix
Save as matrix text file: out$ + ".ac"
selectObject: s
p = To Pitch (cc): ''' + f'{HOP}/{SR}' + ''', floor, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, ceiling
m = To Matrix
Save as matrix text file: out$ + ".cc"
'''


class Cache:
    """The references' tracks by stream and range, kept between runs (they take most of a run's time)."""

    def __init__(self, folder, wav):
        self.folder = folder
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.key = hashlib.sha1(open(wav, 'rb').read()).hexdigest()[:16]

    def get(self, name, make):
        if not self.folder:
            return make()
        path = os.path.join(self.folder, f'{self.key}-{name}.json')
        if os.path.exists(path):
            return {k: {int(j): v for j, v in t.items()} for k, t in json.load(open(path)).items()}
        tracks = make()
        with open(path + '.tmp', 'w') as f:
            json.dump(tracks, f)
        os.replace(path + '.tmp', path)
        return tracks


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, timeout=TIMEOUT, capture_output=True, text=True, **kw).stdout


def praat(wav, floor, ceiling, folder):
    """Praat's ac and cc tracks of the stream, by hop."""
    script = os.path.join(folder, 'pitch.praat')
    with open(script, 'w') as f:
        f.write(PRAAT)
    out = os.path.join(folder, f'praat-{floor}-{ceiling}.txt')
    run(['praat', '--run', script, wav, out, str(floor), str(ceiling)])
    tracks = {}
    for name in ('ac', 'cc'):
        # A Matrix text file: its header gives the frame count, time step and first frame's time.
        words = open(f'{out}.{name}').read().split()
        n, dt, t1 = int(words[4]), float(words[5]), float(words[6])
        values = [float(v) for v in words[12:12 + n]]
        # Each hop takes the frame nearest its time. Praat centres its frames in the stream, so
        # they may lie half a hop off the hops; rounding frame times to hops instead would send
        # two frames to one hop and leave the next hop without a value (a false voicing miss).
        last = int((t1 + (n - 1) * dt) * SR / HOP) + 1
        tracks['praat-' + name] = {}
        for j in range(last + 1):
            i = math.floor((j * HOP / SR - t1) / dt + 0.5)
            if 0 <= i < n:
                tracks['praat-' + name][j] = values[i]
    return tracks


def rapt(raw, floor, ceiling):
    out = subprocess.run(['/usr/libexec/sptk/bin/pitch', '-a', '0', '-s', str(SR / 1000), '-p', str(HOP), '-L',
                          str(floor), '-H', str(ceiling), '-o', '1', raw], check=True, timeout=TIMEOUT,
                         capture_output=True).stdout
    return dict(enumerate(np.frombuffer(out, dtype=np.float32).astype(float)))


def aubio(wav):
    track = {}
    for line in run(['aubiopitch', '-i', wav, '-p', 'yin', '-B', '2048', '-H', str(HOP), '-u', 'Hz']).split('\n'):
        if line.strip():
            t, v = line.split()
            track[round(float(t) * SR / HOP)] = float(v)
    return track


def driver(exe, items, floor, ceiling, folder):
    listing = os.path.join(folder, f'list-{floor}-{ceiling}.txt')
    with open(listing, 'w') as f:
        f.write('\n'.join(path for _, path, _ in items) + '\n')
    found = {}
    for line in run([exe, str(floor), str(ceiling), listing]).split('\n'):
        if line:
            path, rule, *values = line.split()
            found[(path, rule)] = [float(v) for v in values]
            with VARIANTS_LOCK:
                if rule not in TRACKERS and rule not in VARIANTS:
                    VARIANTS.append(rule)  # a variant the driver prints besides its standard rules
    return found


def stream(items, folder):
    """All signals in one stream, each starting on a hop after GAP hops of silence: (wav, raw, starts)."""
    parts, starts, at = [], [], 0
    for _, path, _ in items:
        _, x = scipy.io.wavfile.read(path)
        hops = -(-len(x) // HOP)
        starts.append(at + GAP)
        parts += [np.zeros(GAP * HOP, np.int16), x, np.zeros(hops * HOP - len(x), np.int16)]
        at += GAP + hops
    parts.append(np.zeros(GAP * HOP, np.int16))
    x = np.concatenate(parts)
    wav, raw = os.path.join(folder, 'stream.wav'), os.path.join(folder, 'stream.f32')
    scipy.io.wavfile.write(wav, SR, x)
    x.astype(np.float32).tofile(raw)
    return wav, raw, starts


def score(pairs):
    """(voiced windows, within, up, down, other, miss, unvoiced windows, false alarms) of (truth, found)."""
    c = dict(voiced=0, within=0, up=0, down=0, other=0, miss=0, unvoiced=0, fa=0)
    for truth, found in pairs:
        if truth == 0:
            c['unvoiced'] += 1
            c['fa'] += found > 0
            continue
        c['voiced'] += 1
        if not found > 0:
            c['miss'] += 1
            continue
        octaves = math.log2(found / truth)
        if abs(found - truth) <= 0.02 * truth:
            c['within'] += 1
        elif abs(octaves - 1) <= 0.1:
            c['up'] += 1
        elif abs(octaves + 1) <= 0.1:
            c['down'] += 1
        elif abs(found - truth) > 0.2 * truth:
            c['other'] += 1
    return c


def is_gross(truth, found):
    """A voiced reading more than 20 % off a voiced truth (an octave up or down, or other)."""
    return found > 0 and abs(found - truth) > 0.2 * truth


def pct(a, b):
    return 100.0 * a / b if b else float('nan')


def gross(c):
    return pct(c['up'] + c['down'] + c['other'], c['voiced'])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(here, '..', '..', '..', 'build', 'main'))
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--out', default=os.path.join(here, 'results.md'))
    parser.add_argument('--jobs', type=int, default=3)
    parser.add_argument('--cache', default=os.path.join(os.environ.get('XDG_CACHE_HOME', os.path.expanduser('~/.cache')),
                                                        'quenly-eval'),
                        help='folder keeping the references\' tracks between runs ("" for none)')
    parser.add_argument('--classes', help='comma-separated beginnings of class names (e.g. "vowels,creaky"): '
                        'only those classes are run')
    args = parser.parse_args()
    run(['cmake', '--build', args.build, '--target', 'quenly_eval_driver'])
    exe = os.path.join(args.build, 'bin', 'quenly_eval_driver')

    with tempfile.TemporaryDirectory(prefix='quenly-eval-') as folder:
        print('corpus ...', file=sys.stderr)
        items = corpus.generate(os.path.join(folder, 'corpus'), args.seed)
        if args.classes:
            wanted = [w.strip() for w in args.classes.split(',') if w.strip()]
            items = [item for item in items if any(item[0].startswith(w) for w in wanted)]
            if not items:
                sys.exit(f'no class begins with any of: {args.classes}')
        wav, raw, starts = stream(items, folder)
        at = {path: start for (_, path, _), start in zip(items, starts)}
        lengths = {path: -(-len(scipy.io.wavfile.read(path)[1]) // HOP) for _, path, _ in items}

        # Speech: the truth is where Praat (ac) and RAPT, over 40 - 600 Hz, agree within 2 %.
        print('speech truth ...', file=sys.stderr)
        cache = Cache(args.cache, wav)
        truth_refs = cache.get('truth-by-hop', lambda: {'ac': praat(wav, 40, 600, folder)['praat-ac'], 'rapt': rapt(raw, 40, 600)})
        p, r = truth_refs['ac'], truth_refs['rapt']
        for i, (cls, path, truth) in enumerate(items):
            if truth is None:
                t = []
                for j in range(lengths[path] + 1):
                    a, b = p.get(at[path] + j, 0), r.get(at[path] + j, 0)
                    t.append(0.0 if a == 0 and b == 0 else (a + b) / 2 if a > 0 and b > 0 and abs(a - b) <= 0.02 * min(a, b)
                             else None)
                items[i] = (cls, path, t)

        yin = cache.get('aubio', lambda: {'yin': aubio(wav)})['yin']
        ranges = [(f, t) for f in FROMS for t in TOS]

        def one_range(rng):
            floor, ceiling = rng
            sub = os.path.join(folder, f'{floor}-{ceiling}')
            os.makedirs(sub)
            print(f'range {floor}-{ceiling} ...', file=sys.stderr)
            found = driver(exe, items, floor, ceiling, sub)
            def references():
                refs = praat(wav, floor, ceiling, sub)
                refs['rapt'] = rapt(raw, floor, ceiling)
                return refs
            refs = cache.get(f'by-hop-{floor}-{ceiling}', references)
            refs['aubio-yin'] = yin
            counts = {}
            for cls, path, truth in items:
                for tracker in TRACKERS + [v for v in VARIANTS if (path, v) in found]:
                    pairs = []
                    for j, tv in enumerate(truth):
                        if tv is None or (tv > 0 and not floor <= tv <= ceiling):
                            continue
                        if tracker in REFERENCES:
                            v = refs[tracker].get(at[path] + j, 0.0)
                        else:
                            values = found[(path, tracker)]
                            v = values[j] if j < len(values) else 0.0
                        pairs.append((tv, v))
                    c = score(pairs)
                    total = counts.setdefault((cls, tracker), dict.fromkeys(c, 0))
                    for k in c:
                        total[k] += c[k]
                # quenly's gross errors window by window: does Praat (ac), the method by its author,
                # err on the same window, and does any reference read it right?
                shared = counts.setdefault((cls, SHARED), dict(quenly=0, ac=0, some=0))
                values = found[(path, 'quenly')]
                for j, tv in enumerate(truth):
                    if not tv or not floor <= tv <= ceiling or not is_gross(tv, values[j] if j < len(values) else 0.0):
                        continue
                    shared['quenly'] += 1
                    ref = {r: refs[r].get(at[path] + j, 0.0) for r in REFERENCES}
                    shared['ac'] += is_gross(tv, ref['praat-ac'])
                    shared['some'] += any(v > 0 and not is_gross(tv, v) for v in ref.values())
            return rng, counts

        with ThreadPoolExecutor(args.jobs) as pool:
            results = dict(pool.map(one_range, ranges))

    classes = list(dict.fromkeys(cls for cls, _, _ in items))
    write_tables(results, classes, ranges, args)


def cell(c):
    v = c['voiced']
    if not v:
        return f"- | - | - | - | - | {pct(c['fa'], c['unvoiced']):.1f}" if c['unvoiced'] else '- | - | - | - | - | -'
    fa = f"{pct(c['fa'], c['unvoiced']):.1f}" if c['unvoiced'] else '-'
    return (f"{pct(c['within'], v):.1f} | {pct(c['up'], v):.1f} | {pct(c['down'], v):.1f} | "
            f"{pct(c['other'], v):.1f} | {pct(c['miss'], v):.1f} | {fa}")


def write_tables(results, classes, ranges, args):
    trackers = TRACKERS + VARIANTS
    head = ('| tracker | within 2 % | octave up | octave down | other gross | voicing misses | false alarms |\n'
            '|---|---|---|---|---|---|---|')
    only = f' --classes {args.classes}' if args.classes else ''
    lines = [f'Made by `apps/quenly/eval/evaluate.py --seed {args.seed}{only}`. Shares in % of the voiced windows '
             '(false alarms: of the unvoiced windows).', '']
    summary = ['| class | windows | quenly within 2 % | quenly gross | best reference gross | worst range: quenly gross - best reference | today gross | plain gross |',
               '|---|---|---|---|---|---|---|---|']
    # The program as the user starts it (floor 1e10, fed from silence into each file) beside the
    # tracker after a quiet room (floor 1e6), at the file's level and 6 and 12 dB down.
    levels = [t for t in STARTS if t in trackers]
    started = ['| class | windows | ' + ' | '.join(f'{t}: within 2 % / gross / misses / false alarms' for t in levels) + ' |',
               '|---|---|' + '---|' * len(levels)]
    # Gross errors, voicing misses and false alarms of every tracker, each class over all ranges.
    plain_trackers = [t for t in ['quenly', 'quenly-start'] + TRACKERS[1:] if t in trackers]
    misses = ['| class | ' + ' | '.join(f'{t}: gross / misses / false alarms' for t in plain_trackers) + ' |',
              '|---|' + '---|' * len(plain_trackers)]
    for cls in classes:
        lines += [f'## {cls}', '']
        total = {t: None for t in trackers}
        worst = (-1e9, None)
        for rng in ranges:
            lines += [f'From {rng[0]} to {rng[1]} Hz:', '', head]
            for t in trackers:
                c = results[rng][(cls, t)]
                lines.append(f'| {t} | {cell(c)} |')
                if total[t] is None:
                    total[t] = dict(c)
                else:
                    for k in c:
                        total[t][k] += c[k]
            lines.append('')
            if results[rng][(cls, 'quenly')]['voiced']:
                best = min(gross(results[rng][(cls, t)]) for t in REFERENCES)
                margin = gross(results[rng][(cls, 'quenly')]) - best
                if margin > worst[0]:
                    worst = (margin, rng)
        def gmf(c, within=False):
            fa = f"{pct(c['fa'], c['unvoiced']):.1f}" if c['unvoiced'] else '-'
            if not c['voiced']:
                return ('- / ' if within else '') + f'- / - / {fa}'
            w = f"{pct(c['within'], c['voiced']):.1f} / " if within else ''
            return w + f"{gross(c):.1f} / {pct(c['miss'], c['voiced']):.1f} / {fa}"
        n = total['quenly']['voiced'] or total['quenly']['unvoiced']
        started.append(f'| {cls} | {n} | ' + ' | '.join(gmf(total[t], True) for t in levels) + ' |')
        misses.append(f'| {cls} | ' + ' | '.join(gmf(total[t]) for t in plain_trackers) + ' |')
        q = total['quenly']
        if q['voiced']:
            best = min(gross(total[t]) for t in REFERENCES)
            where = f'{worst[0]:+.1f} ({worst[1][0]}-{worst[1][1]})'
            summary.append(f"| {cls} | {q['voiced']} | {pct(q['within'], q['voiced']):.1f} | {gross(q):.1f} | {best:.1f} | "
                           f"{where} | {gross(total['today']):.1f} | {gross(total['plain']):.1f} |")
        else:
            fas = ', '.join(f"{t} {pct(total[t]['fa'], total[t]['unvoiced']):.1f}" for t in trackers)
            summary.append(f"| {cls} | {q['unvoiced']} unvoiced | false alarms: {fas} | | | | | |")
    # Gross errors by the bottom of the range (each over the four tops), where the window differs.
    by_from = ['| class | ' + ' | '.join(f'From {f}: quenly / best reference / today' for f in FROMS) + ' |',
               '|---|' + '---|' * len(FROMS)]
    for cls in classes:
        cells = []
        for f in FROMS:
            total = {}
            for t in trackers:
                total[t] = {}
                for rng in ranges:
                    if rng[0] == f:
                        for k, v in results[rng][(cls, t)].items():
                            total[t][k] = total[t].get(k, 0) + v
            if not total['quenly']['voiced']:
                cells.append('-')
                continue
            best = min(gross(total[t]) for t in REFERENCES)
            cells.append(f"{gross(total['quenly']):.1f} / {best:.1f} / {gross(total['today']):.1f}")
        by_from.append(f'| {cls} | ' + ' | '.join(cells) + ' |')
    variants = []
    if VARIANTS:
        # Each of quenly's variants against the best reference and today's rule: gross / misses.
        variants = ['| class | tracker | ' + ' | '.join(f'From {f}: gross / misses' for f in FROMS) + ' |',
                    '|---|---|' + '---|' * len(FROMS)]
        for cls in classes:
            for t in ['quenly'] + VARIANTS + ['today', 'best reference']:
                cells = []
                for f in FROMS:
                    def summed(name):
                        c = {}
                        for rng in ranges:
                            if rng[0] == f:
                                for k, v in results[rng][(cls, name)].items():
                                    c[k] = c.get(k, 0) + v
                        return c
                    if t == 'best reference':
                        best = min(REFERENCES, key=lambda r: gross(summed(r)) if summed(r)['voiced'] else 0)
                        c = summed(best)
                    else:
                        c = summed(t)
                    cells.append(f"{gross(c):.1f} / {pct(c['miss'], c['voiced']):.1f}" if c['voiced'] else
                                 f"fa {pct(c['fa'], c['unvoiced']):.1f}")
                variants.append(f'| {cls} | {t} | ' + ' | '.join(cells) + ' |')
        variants = ['Gross errors and voicing misses (%) of the method\'s variants by the bottom of the range:', '']\
            + variants + ['']
    # The mark, cell by cell (class and range): gross errors at most the best reference's + 1 point.
    # Each tracker, the references included, against it.
    cells = [(cls, rng) for cls in classes for rng in ranges if results[rng][(cls, 'quenly')]['voiced']]
    marks = ['| tracker | cells above the best reference + 1 point (of ' + str(len(cells)) + ') | by class |', '|---|---|---|']
    for t in trackers:
        above = {}
        for cls, rng in cells:
            best = min(gross(results[rng][(cls, r)]) for r in REFERENCES)
            if gross(results[rng][(cls, t)]) > best + 1.0 + 1e-9:
                above[cls] = above.get(cls, 0) + 1
        marks.append(f"| {t} | {sum(above.values())} | " + ', '.join(f'{cls} {n}' for cls, n in above.items()) + ' |')
    marks = ['Class and range cells where a tracker\'s gross errors exceed the best reference\'s by more than '
             'one point:', ''] + marks + ['']
    # The same against each reference on its own.
    named = ['| tracker | ' + ' | '.join(f'cells above {r} + 1 point' for r in REFERENCES) + ' |',
             '|---|' + '---|' * len(REFERENCES)]
    for t in ['quenly', 'today']:
        counts = [sum(gross(results[rng][(cls, t)]) > gross(results[rng][(cls, r)]) + 1.0 + 1e-9 for cls, rng in cells)
                  for r in REFERENCES]
        named.append(f'| {t} | ' + ' | '.join(str(n) for n in counts) + ' |')
    marks += ['The same against each reference on its own (of ' + str(len(cells)) + ' cells):', ''] + named + ['']
    # Where quenly errs: the windows the method's own author's implementation gets wrong as well.
    shared = ['| class | ' + ' | '.join(f'From {f}: quenly\'s gross windows / also gross in Praat (ac) / '
                                         'read right by some reference' for f in FROMS) + ' |',
              '|---|' + '---|' * len(FROMS)]
    for cls in classes:
        cells = []
        for f in FROMS:
            n = {k: sum(results[rng][(cls, SHARED)][k] for rng in ranges if rng[0] == f) for k in ('quenly', 'ac', 'some')}
            cells.append(f"{n['quenly']} / {pct(n['ac'], n['quenly']):.0f} % / {pct(n['some'], n['quenly']):.0f} %"
                         if n['quenly'] else '0')
        shared.append(f'| {cls} | ' + ' | '.join(cells) + ' |')
    marks += ['quenly\'s gross errors window by window (over the four tops of each From): how many, the share '
              'Praat (ac) also reads more than 20 % off, and the share some reference reads within 20 %:', ''] \
        + shared + ['']
    with open(args.out, 'w') as f:
        f.write('# quenly: the evaluation by class and range\n\n' + '\n'.join(summary) + '\n\n'
                + 'The program from its start (quenly-start: floor 1e10, fed from silence into each file) and after '
                'a quiet room (quenly: floor 1e6), at the file\'s level and 6 and 12 dB down, over all ranges (%):\n\n'
                + '\n'.join(started) + '\n\n'
                + 'Gross errors, voicing misses (of the voiced windows) and false alarms (of the unvoiced ones), %, '
                'over all ranges:\n\n' + '\n'.join(misses) + '\n\n'
                + 'Gross errors (%) by the bottom of the range:\n\n' + '\n'.join(by_from) + '\n\n'
                + '\n'.join(marks) + '\n' + '\n'.join(variants) + '\n' + '\n'.join(lines))
    print('\n'.join(summary) + '\n\n' + '\n'.join(started) + '\n\n' + '\n'.join(misses) + '\n\n' + '\n'.join(by_from) + '\n\n' + '\n'.join(marks) + '\n' + '\n'.join(variants))


if __name__ == '__main__':
    main()
