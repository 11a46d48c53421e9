"""The evaluation's seeded corpus: synthetic voices of known F0, class by class, and espeak-ng speech.

Every signal is 16-bit mono at 44100 Hz. Its truth is one value per tracker estimate: estimate j
is made when (j + 1) x 1024 samples have arrived and its window of 2048 samples is centred on sample
j x 1024. The truth is the mean rate of the glottal pulses inside that window when the voice sounds
over the whole window, 0 when nothing voiced sounds in it, and None (not scored) when a voice starts
or stops inside it. Speech has its truth from the reference trackers (see evaluate.py).
"""
import math
import os
import subprocess

import numpy as np
import scipy.io.wavfile
import scipy.signal

SR = 44100
HOP = 1024
WINDOW = 2048

VOWELS = {  # (F, bandwidth) of four formants
    'a': [(730, 90), (1090, 110), (2440, 170), (3400, 250)],
    'e': [(530, 70), (1840, 100), (2480, 160), (3500, 250)],
    'i': [(270, 60), (2290, 100), (3010, 150), (3700, 250)],
    'u': [(300, 60), (870, 80), (2240, 120), (3300, 250)],
}


def resonate(x, formants):
    """Two-pole resonators in cascade, each of gain 1 at 0 Hz."""
    for f, bw in formants:
        r = math.exp(-math.pi * bw / SR)
        c = 2 * r * math.cos(2 * math.pi * f / SR)
        gain = 1 - c + r * r
        x = scipy.signal.lfilter([gain], [1, -c, r * r], x)
    return x


def pulse_times(f0_of, start, stop, jitter, rng):
    """Glottal pulse times in samples from start to stop: each period 1 / f0 at the pulse, times
    1 + jitter x a standard normal value (clipped to three deviations)."""
    times = []
    t = start + rng.uniform(0, SR / f0_of(start))
    while t < stop:
        times.append(t)
        t += SR / f0_of(t) * (1 + jitter * float(np.clip(rng.standard_normal(), -3, 3)))
    return np.array(times)


def pulses(times, n, shimmer, rng):
    """Band-limited unit pulses at fractional times (a Hann-windowed sinc of 33 taps), each scaled
    by 1 + shimmer x a standard normal value (at least 0.1)."""
    x = np.zeros(n)
    taps = np.arange(-16, 17)
    for t in times:
        base = int(math.floor(t))
        frac = t - base
        k = taps - frac
        kernel = np.sinc(k * 0.9) * 0.9 * (0.5 + 0.5 * np.cos(np.pi * k / 17))
        amp = max(0.1, 1 + shimmer * rng.standard_normal())
        lo, hi = base - 16, base + 17
        a, b = max(lo, 0), min(hi, n)
        if a < b:
            x[a:b] += amp * kernel[a - lo:b - lo]
    return x


def tilt(x, pole):
    """The glottal source's fall-off: a one-pole low-pass."""
    return scipy.signal.lfilter([1 - pole], [1, -pole], x)


def truth_of(times, voiced_from, voiced_to, n, ring=0.02):
    """Per estimate: mean pulse rate over a window wholly inside [voiced_from, voiced_to), 0 for a
    window wholly outside the voice and its ringing (ring seconds after it stops), else None."""
    truth = []
    for j in range(n // HOP + 1):
        lo, hi = j * HOP - WINDOW // 2, j * HOP + WINDOW // 2
        if lo >= voiced_from and hi <= voiced_to:
            inside = times[(times >= lo) & (times < hi)]
            truth.append(float(SR * (len(inside) - 1) / (inside[-1] - inside[0])) if len(inside) >= 2 else None)
        elif hi <= voiced_from or lo >= voiced_to + ring * SR:
            truth.append(0.0)
        else:
            truth.append(None)
    return truth


def scaled(x, rms):
    power = np.sqrt(np.mean(x[np.abs(x) > 0] ** 2)) if np.any(x) else 1
    return x * (rms / power)


class Voice:
    """A voice between two times (seconds) inside a signal of `seconds`."""

    def __init__(self, rng, f0, vowel='a', formants=None, jitter=0.0, shimmer=0.0, pole=0.9, seconds=0.9,
                 on=0.15, off=None, breath=0.0):
        n = int(seconds * SR)
        self.n = n
        start, stop = int(on * SR), int((off if off is not None else seconds - 0.15) * SR)
        f0_of = f0 if callable(f0) else (lambda t, f=f0: f)
        self.times = pulse_times(f0_of, start, stop, jitter, rng)
        src = pulses(self.times, n, shimmer, rng)
        if pole:
            src = tilt(src, pole)
        if breath:
            # Aspiration: white noise, louder in the open half of each glottal cycle.
            noise = rng.standard_normal(n)
            gate = np.zeros(n)
            for a, b in zip(self.times[:-1], self.times[1:]):
                gate[int(a):int((a + b) / 2)] = 1
            noise *= 0.3 + 0.7 * gate
            noise[:start] = 0
            noise[stop:] = 0
            src = src / (np.std(src[start:stop]) + 1e-12) + breath * noise
        self.x = resonate(src, formants or VOWELS[vowel])
        self.start, self.stop = start, stop

    def truth(self):
        return truth_of(self.times, self.start, self.stop, self.n)


def write(path, x):
    scipy.io.wavfile.write(path, SR, np.clip(np.round(x), -32767, 32767).astype(np.int16))


def noise(kind, n, rng):
    w = rng.standard_normal(n)
    if kind == 'white':
        return w
    spectrum = np.fft.rfft(w)
    f = np.arange(len(spectrum))
    f[0] = 1
    spectrum /= np.sqrt(f) if kind == 'pink' else f
    return np.fft.irfft(spectrum, n)


def vowel_voice(rng, lo=40, hi=400, **kw):
    f0 = float(math.exp(rng.uniform(math.log(lo), math.log(hi))))
    return Voice(rng, f0, vowel=rng.choice(list(VOWELS)), jitter=rng.uniform(0, 0.03), shimmer=rng.uniform(0, 0.3),
                 **kw)


def synthetic(rng_of):
    """(class, name, samples, truth) of every synthetic signal."""
    rng = rng_of('pulse trains')
    for f1 in (300, 400, 500, 600, 700, 800):
        for k in range(2, 9):
            for jitter in (0.0, 0.01):
                formants = [(f1, 60 + f1 / 20), (max(1700, f1 + 600), 100), (2600, 150), (3500, 250)]
                v = Voice(rng, f1 / k, formants=formants, jitter=jitter, pole=0)
                yield 'pulse trains, F1 = k F0', f'pulse-{f1}-{k}-{jitter}', scaled(v.x, 4000), v.truth()
    rng = rng_of('vowels')
    for i in range(48):
        v = vowel_voice(rng)
        yield 'vowels', f'vowel-{i}', scaled(v.x, 4000), v.truth()
    rng = rng_of('creaky')
    for i in range(16):
        v = Voice(rng, rng.uniform(50, 70), vowel=rng.choice(list(VOWELS)), jitter=rng.uniform(0.02, 0.05),
                  shimmer=rng.uniform(0.1, 0.3), pole=0.5)
        yield 'creaky 50-70 Hz', f'creaky-{i}', scaled(v.x, 4000), v.truth()
    rng = rng_of('telephone')
    sos = scipy.signal.butter(4, [300, 3400], btype='bandpass', fs=SR, output='sos')
    for i in range(48):
        v = vowel_voice(rng)
        yield 'telephone band 300-3400 Hz', f'phone-{i}', scaled(scipy.signal.sosfilt(sos, v.x), 4000), v.truth()
    for times in (2, 4):
        rng = rng_of(f'clipped {times}')
        for i in range(24):
            v = vowel_voice(rng)
            x = v.x / np.max(np.abs(v.x)) * times * 32767
            yield f'clipped at {times} x full scale', f'clip{times}-{i}', x, v.truth()
    for kind in ('white', 'pink', 'brown'):
        rng = rng_of(kind)
        for i in range(32):
            v = vowel_voice(rng, 60, 400)
            x = scaled(v.x, 4000)
            snr = (20, 10, 5, 0)[i % 4]
            nz = noise(kind, len(x), rng)
            voiced = x[v.start:v.stop]
            nz *= np.sqrt(np.mean(voiced ** 2) / np.mean(nz ** 2)) / 10 ** (snr / 20)
            yield f'{kind} noise 20/10/5/0 dB', f'{kind}-{snr}-{i}', x + nz, v.truth()
    rng = rng_of('breathy')
    for i in range(24):
        v = vowel_voice(rng, 60, 400, pole=0.97, breath=rng.uniform(0.5, 1.5))
        yield 'breathy', f'breathy-{i}', scaled(v.x, 4000), v.truth()
    rng = rng_of('glides')
    for i in range(12):
        def glide(t, length=1.5 * SR, start=0.15 * SR):
            u = min(max((t - start) / length, 0), 1)
            return 80 * (300 / 80) ** (1 - abs(2 * u - 1))
        v = Voice(rng, glide, vowel=rng.choice(list(VOWELS)), jitter=0.005, seconds=1.8)
        yield 'glides 80-300-80 Hz', f'glide-{i}', scaled(v.x, 4000), v.truth()
    rng = rng_of('vibrato')
    for i in range(16):
        base, depth = rng.uniform(100, 300), rng.uniform(0.02, 0.06)
        v = Voice(rng, lambda t, b=base, d=depth: b * (1 + d * math.sin(2 * math.pi * 5.5 * t / SR)),
                  vowel=rng.choice(list(VOWELS)), jitter=0.005, seconds=1.2)
        yield 'vibrato 5.5 Hz 2-6 %', f'vibrato-{i}', scaled(v.x, 4000), v.truth()
    rng = rng_of('onsets')
    for i in range(24):
        v = vowel_voice(rng, 80, 300, seconds=1.0, on=0.3, off=0.7)
        yield 'onsets and offsets', f'onset-{i}', scaled(v.x, 6000), v.truth()
    rng = rng_of('two voices')
    for i in range(24):
        a = vowel_voice(rng, 80, 250)
        ratio = rng.uniform(1.15, 1.45) ** rng.choice([-1, 1])
        b = Voice(rng, a.times.size and float(SR * (len(a.times) - 1) / (a.times[-1] - a.times[0])) * ratio,
                  vowel=rng.choice(list(VOWELS)), jitter=0.01)
        x = scaled(a.x, 4000) + scaled(b.x, 4000 / math.sqrt(10))
        yield 'two voices (second 10 dB down)', f'two-{i}', x, a.truth()
    rng = rng_of('clicks')
    for i in range(12):
        n = int(1.0 * SR)
        x = np.zeros(n)
        for at in rng.uniform(0, n - 20, 6).astype(int):
            width = int(rng.integers(1, 12))
            x[at:at + width] = rng.uniform(15000, 32767) * rng.choice([-1, 1], width)
        yield 'clicks in silence', f'clicks-{i}', x, [0.0] * (n // HOP + 1)


SPEECH = [('en+m1', 40), ('en+m3', 20), ('en+f2', 50), ('en+f4', 70), ('de', 30), ('fr+m2', 60),
          ('en-us+m7', 10), ('es+f1', 90), ('en+m5', 99), ('nl', 0)]
TEXT = ['The north wind and the sun were disputing which was the stronger.',
        'When a traveller came along wrapped in a warm cloak, they agreed.']


def speech(folder):
    """(class, name, samples, None) for espeak-ng speech in several voices and pitches."""
    for i, (voice, pitch) in enumerate(SPEECH):
        for j, text in enumerate(TEXT):
            raw = os.path.join(folder, f'espeak-{i}-{j}.22k.wav')
            subprocess.run(['espeak-ng', '-v', voice, '-p', str(pitch), '-s', str(150 + 20 * j), '-w', raw, text],
                           check=True, timeout=60)
            rate, y = scipy.io.wavfile.read(raw)
            os.remove(raw)
            y = scipy.signal.resample_poly(y.astype(float), SR, rate)
            yield 'espeak-ng speech', f'espeak-{i}-{j}', y / np.max(np.abs(y)) * 16000, None


# Festival's diphone voices (Debian packages festival and festvox-*: male, female and a child's
# voice, built from recordings of people) with a text in each voice's language, ASCII only.
FESTIVAL = [
    ('kal_diphone', 'How much wood would a woodchuck chuck if a woodchuck could chuck wood?'),
    ('kal_diphone', TEXT[0]),
    ('ked_diphone', 'How much wood would a woodchuck chuck if a woodchuck could chuck wood?'),
    ('ked_diphone', TEXT[1]),
    ('lp_diphone', 'Il vento di tramontana e il sole litigavano su chi dei due fosse il piu forte.'),
    ('pc_diphone', 'Il vento di tramontana e il sole litigavano su chi dei due fosse il piu forte.'),
    ('czech_dita', 'Severak a slunce se hadali, kdo z nich je silnejsi.'),
    ('czech_machac', 'Severak a slunce se hadali, kdo z nich je silnejsi.'),
    ('czech_ph', 'Severak a slunce se hadali, kdo z nich je silnejsi.'),
    ('czech_krb', 'Severak a slunce se hadali, kdo z nich je silnejsi.'),
    ('suo_fi_lj_diphone', 'Pohjantuuli ja aurinko kiistelivat siita, kumpi heista oli voimakkaampi.'),
    ('hy_fi_mv_diphone', 'Pohjantuuli ja aurinko kiistelivat siita, kumpi heista oli voimakkaampi.'),
]
ALSA_SOUNDS = '/usr/share/sounds/alsa'  # alsa-utils' recorded speaker-test voice


def recorded(folder):
    """(class, name, samples, None) for voices built from recordings: Festival's diphone voices and
    the alsa-utils sound files, each resampled to 44.1 kHz with its peak at 16000."""
    sources = []
    for i, (voice, text) in enumerate(FESTIVAL):
        raw = os.path.join(folder, f'festival-{i}.wav')
        txt = raw + '.txt'
        with open(txt, 'w') as f:
            f.write(text + '\n')
        subprocess.run(['text2wave', '-eval', f'(voice_{voice})', txt, '-o', raw], check=True, timeout=120,
                       capture_output=True)
        os.remove(txt)
        sources.append((f'festival-{i}-{voice}', raw, True))
    if os.path.isdir(ALSA_SOUNDS):
        for name in sorted(os.listdir(ALSA_SOUNDS)):
            if name.endswith('.wav'):
                sources.append((f'alsa-{name[:-4]}', os.path.join(ALSA_SOUNDS, name), False))
    for name, path, made in sources:
        rate, y = scipy.io.wavfile.read(path)
        if made:
            os.remove(path)
        if y.ndim > 1:
            y = y[:, 0]
        g = math.gcd(SR, rate)
        y = scipy.signal.resample_poly(y.astype(float), SR // g, rate // g)
        yield 'recorded voices', name, y / np.max(np.abs(y)) * 16000, None


def generate(folder, seed):
    """Writes the corpus into folder; returns [(class, wav path, truth or None)]."""
    os.makedirs(folder, exist_ok=True)
    def rng_of(name):
        # One stream per class, so that adding a class changes no other.
        return np.random.default_rng([seed, sum(ord(c) * 31 ** i for i, c in enumerate(name)) % 2 ** 32])

    items = []
    for cls, name, x, truth in list(synthetic(rng_of)) + list(speech(folder)) + list(recorded(folder)):
        path = os.path.join(folder, name + '.wav')
        write(path, x)
        items.append((cls, path, truth))
    return items
