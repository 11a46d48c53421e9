#!/usr/bin/python3
# Reference values for analysis_test.cpp (BriskoAnalysisReference), computed once with Debian's
# python3-numpy (1.24) in double precision straight from the documented steps of one buffer's
# analysis: mean removed, optional pre-emphasis x[i] = (s[i+1] - m) - 0.95 (s[i] - m) with
# x[N-1] = 0, power p_k = |X_k|^2 of the unscaled DFT for k = 0 .. H-1 (H = N/2), level
# L = 10 log10 floored at -50 dB, first-buffer smoothing S = 0.2 new + 0.8 * 0; cepstrum: the
# floored log10 powers mirrored about Y[H] (Y[0] = 0), less their mean over the H values,
# transformed, S[k] = 0.2 |Y_k|^2 / N for k >= 5; smoothed spectrum: real parts of Y_k zeroed
# from k = trunc(0.002 SR) up (the DC/Nyquist pair and the imaginary parts kept), the inverse
# (unscaled, H times the sequence: the packed layout's inverse) giving S[k] = 0.2 (10 Y[H+k] / H).
# Run: python3 apps/brisko/tests/analysis_reference.py
import numpy as np

def signal(n, period, seed):
    # Clicks of 20000 at i % period == 7 over seeded noise in -1000 .. 1000 (integer arithmetic,
    # the same in the test).
    state = seed
    s = np.zeros(n, dtype=np.int64)
    for i in range(n):
        state = (state * 1103515245 + 12345) % 2**31
        s[i] = (state >> 16) % 2001 - 1000 + (20000 if i % period == 7 else 0)
    return s

def floored_log10(p):
    return np.where(p < 1e-5, -5.0, np.log10(np.maximum(p, 1e-300)))

def powers(s, pre):
    n = len(s)
    d = s - s.mean()
    if pre:
        x = np.zeros(n)
        x[:-1] = d[1:] - 0.95 * d[:-1]
    else:
        x = d.astype(float)
    X = np.fft.fft(x)
    return np.abs(X[: n // 2]) ** 2

def spectrum(s, pre):
    return 0.2 * 10 * floored_log10(powers(s, pre))

def folded(s, pre):
    n = len(s); h = n // 2
    v = floored_log10(powers(s, pre))
    y = np.zeros(n)
    for k in range(h):
        y[h + k] = v[k]
        y[h - k] = v[k]
    return y - v.mean()

def cepstrum(s, pre):
    n = len(s); h = n // 2
    Y = np.fft.fft(folded(s, pre))
    S = 0.2 * np.abs(Y[:h]) ** 2 / n
    S[:5] = 0
    return S

def smoothed(s, pre, rate):
    n = len(s); h = n // 2
    Y = np.fft.fft(folded(s, pre))
    qlo = int(0.002 * rate)
    Y[qlo:n - qlo + 1] = 1j * Y[qlo:n - qlo + 1].imag  # real parts of bins qlo .. N-qlo, Nyquist kept
    Y[h] = np.fft.fft(folded(s, pre))[h]
    y = np.fft.ifft(Y).real * h  # unscaled inverse of the packed layout: H times the sequence
    return 0.2 * 10 * y[h:] / h

a = signal(1024, 90, 20)
S = cepstrum(a, True)
print("cepstrum 11025/1024 pre:", {k: repr(S[k]) for k in (5, 6, 45, 89, 90, 91, 180, 511)})
print("  sum S[5..511]", repr(S.sum()), "argmax in 22..219", 22 + int(np.argmax(S[22:220])))
S2 = cepstrum(signal(1024, 77, 21), True) + 0.8 * S  # a second buffer: 0.2 new + 0.8 old
print("  after a second buffer (period 77, seed 21):", {k: repr(S2[k]) for k in (5, 77, 90, 154, 511)},
      "sum", repr(S2.sum()))
silence = np.full(1024, 1234)
print("cepstrum of silence S[5..]:", set(cepstrum(silence, True)[5:]))
b = signal(16384, 300, 7)
h = 8192
for name, S in (("spectrum", spectrum(b, True)), ("smoothed", smoothed(b, True, 44100)),
                ("cepstrum", cepstrum(b, True))):
    print("44100/16384", name, "S[H-2], S[H-1]:", repr(S[h - 2]), repr(S[h - 1]))
