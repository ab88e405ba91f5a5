#!/usr/bin/env python3
"""Synthesise every sound of Ward Match and write it to assets/sounds/.

Everything is generated from simple oscillators, envelopes and filtered
noise, using only the Python standard library.  Random numbers come from
generators with fixed seeds, so every run produces the same audio.

Short effects are written as mono 22050 Hz 16-bit WAV files.  The two music
loops are rendered as mono 22050 Hz audio and encoded with `oggenc -q 2`
(from vorbis-tools); if oggenc is not installed the loops are written as WAV
instead and a note is printed.  sounds.json lists what was written.

Usage:  python3 tools/make_sounds.py [output_dir]
"""

import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

SR = 22050
TWO_PI = 2.0 * math.pi
EFFECT_PEAK_DBFS = -3.0
MUSIC_PEAK_DBFS = -4.0  # a little extra headroom for the lossy encoder

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(os.path.dirname(HERE), "assets", "sounds")


# ---------------------------------------------------------------------------
# basic building blocks
# ---------------------------------------------------------------------------

def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * SR))


def osc_sine(ph):
    return math.sin(ph)


def osc_tri(ph):
    return (2.0 / math.pi) * math.asin(math.sin(ph))


_SQ_K = 2.5
_SQ_NORM = 1.0 / math.tanh(_SQ_K)


def osc_softsq(ph):
    return math.tanh(_SQ_K * math.sin(ph)) * _SQ_NORM


def osc_organ(ph):
    # sine with a touch of octave and twelfth: round but present
    return math.sin(ph) + 0.3 * math.sin(2.0 * ph) + 0.1 * math.sin(3.0 * ph)


def osc_bass(ph):
    # triangle plus a sine octave so it still speaks on small speakers
    return 0.8 * osc_tri(ph) + 0.35 * math.sin(2.0 * ph)


def env_level(t, gate, a, d, s, r):
    """Attack (linear), exponential decay towards sustain s with time
    constant d, held until `gate`, then a smooth release of length r."""
    def ads(x):
        if x < a:
            return x / a if a > 0 else 1.0
        return s + (1.0 - s) * math.exp(-(x - a) / d) if d > 0 else s
    if t < 0.0:
        return 0.0
    if t < gate:
        return ads(t)
    if r <= 0.0:
        return 0.0
    x = (t - gate) / r
    if x >= 1.0:
        return 0.0
    return ads(gate) * (1.0 - x) * (1.0 - x)


def note(out, t0, gate, freq, amp, osc=osc_sine, env=(0.005, 0.2, 0.6, 0.1),
         wrap=False, vib_depth=0.0, vib_rate=5.5, glide_from=None,
         glide_time=0.02, lowpass=None, detune_cents=0.0):
    """Mix one enveloped note into `out`.  With wrap=True indices wrap
    around the end of the buffer (used for seamless loops)."""
    a, d, s, r = env
    n0 = int(round(t0 * SR))
    total = int((gate + r) * SR) + 1
    length = len(out)
    base = freq * 2.0 ** (detune_cents / 1200.0)
    ph = 0.0
    lp_y = 0.0
    lp_k = None
    if lowpass is not None:
        lp_k = 1.0 - math.exp(-TWO_PI * lowpass / SR)
    for i in range(total):
        t = i / SR
        e = env_level(t, gate, a, d, s, r)
        f = base
        if glide_from is not None and t < glide_time * 6.0:
            f = base * (glide_from / freq) ** math.exp(-t / glide_time)
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(TWO_PI * vib_rate * t) * min(1.0, t / 0.15)
        ph += TWO_PI * f / SR
        v = osc(ph) * e * amp
        if lp_k is not None:
            lp_y += lp_k * (v - lp_y)
            v = lp_y
        idx = n0 + i
        if wrap:
            idx %= length
        elif idx >= length:
            break
        if idx >= 0:
            out[idx] += v


def bell(out, t0, freq, amp, decay=0.5, wrap=False,
         partials=((1.0, 1.0, 1.0), (2.0, 0.45, 0.7), (2.76, 0.3, 0.5),
                   (4.07, 0.16, 0.35), (5.4, 0.08, 0.25))):
    """Additive, slightly inharmonic bell: (ratio, amplitude, decay scale)."""
    n0 = int(round(t0 * SR))
    total = int(decay * 6.0 * SR)
    length = len(out)
    parts = [(TWO_PI * freq * ra / SR, am, decay * dk) for ra, am, dk in partials
             if freq * ra < SR * 0.45]
    for i in range(total):
        t = i / SR
        v = 0.0
        for w, am, dk in parts:
            v += am * math.sin(w * i) * math.exp(-t / dk)
        v *= amp * min(1.0, t / 0.002)
        idx = n0 + i
        if wrap:
            idx %= length
        elif idx >= length:
            break
        out[idx] += v


def pluck(out, t0, freq, amp, decay=0.35, brightness=8, wrap=False):
    """Plucked string made from decaying harmonics (higher ones die faster)."""
    n0 = int(round(t0 * SR))
    total = int(decay * 5.0 * SR)
    length = len(out)
    parts = []
    for n in range(1, brightness + 1):
        if freq * n >= SR * 0.45:
            break
        parts.append((TWO_PI * freq * n / SR, 1.0 / n, decay / (1.0 + 0.6 * (n - 1))))
    for i in range(total):
        t = i / SR
        v = 0.0
        for w, am, dk in parts:
            v += am * math.sin(w * i) * math.exp(-t / dk)
        v *= amp * min(1.0, t / 0.002)
        idx = n0 + i
        if wrap:
            idx %= length
        elif idx >= length:
            break
        out[idx] += v


def noise_burst(out, rng, t0, dur, amp, decay, lp=None, hp=None,
                lp_end=None, wrap=False, attack=0.001):
    """Filtered white noise with an exponential decay.  lp/hp are one-pole
    cut-offs in Hz; lp_end sweeps the low-pass towards that value."""
    n0 = int(round(t0 * SR))
    total = int(dur * SR)
    length = len(out)
    lp_y = 0.0
    hp_y = 0.0
    hp_k = 1.0 - math.exp(-TWO_PI * hp / SR) if hp else None
    for i in range(total):
        t = i / SR
        x = rng.uniform(-1.0, 1.0)
        if lp:
            cut = lp if lp_end is None else lp * (lp_end / lp) ** (t / dur)
            k = 1.0 - math.exp(-TWO_PI * cut / SR)
            lp_y += k * (x - lp_y)
            x = lp_y
        if hp_k is not None:
            hp_y += hp_k * (x - hp_y)
            x = x - hp_y
        e = math.exp(-t / decay) * min(1.0, t / attack) if attack > 0 else math.exp(-t / decay)
        # fade the tail so the burst never ends on a step
        tail = min(1.0, (total - i) / (0.004 * SR))
        idx = n0 + i
        if wrap:
            idx %= length
        elif idx >= length:
            break
        out[idx] += x * e * amp * tail


def drum_kick(out, t0, amp, f_hi=110.0, f_lo=45.0, decay=0.22, wrap=False):
    n0 = int(round(t0 * SR))
    total = int(decay * 5.0 * SR)
    length = len(out)
    ph = 0.0
    for i in range(total):
        t = i / SR
        f = f_lo + (f_hi - f_lo) * math.exp(-t / 0.035)
        ph += TWO_PI * f / SR
        v = math.sin(ph) * math.exp(-t / decay) * min(1.0, t / 0.002) * amp
        idx = n0 + i
        if wrap:
            idx %= length
        elif idx >= length:
            break
        out[idx] += v


def svf_filter(samples, cutoff_fn, q=0.5):
    """Chamberlin state-variable low-pass with a time-varying cut-off."""
    low = band = 0.0
    res = []
    for i, x in enumerate(samples):
        fc = min(cutoff_fn(i / SR), SR / 6.5)
        f = 2.0 * math.sin(math.pi * fc / SR)
        low += f * band
        high = x - low - q * band
        band += f * high
        res.append(low)
    return res


def mix_into(dst, src, gain=1.0, offset=0):
    for i, v in enumerate(src):
        j = offset + i
        if 0 <= j < len(dst):
            dst[j] += v * gain


def normalise(samples, peak_dbfs):
    peak = max(abs(v) for v in samples) or 1.0
    g = 10.0 ** (peak_dbfs / 20.0) / peak
    return [v * g for v in samples]


def fade(samples, fade_in=0.003, fade_out=0.015):
    n = len(samples)
    fi = max(1, int(fade_in * SR))
    fo = max(1, int(fade_out * SR))
    out = list(samples)
    for i in range(min(fi, n)):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(min(fo, n)):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return out


def write_wav(path, samples):
    frames = bytearray()
    for v in samples:
        s = int(round(v * 32767.0))
        s = 32767 if s > 32767 else (-32768 if s < -32768 else s)
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(frames))


# ---------------------------------------------------------------------------
# short effects
# ---------------------------------------------------------------------------

def fx_swap():
    rng = random.Random(101)
    dur = 0.17
    out = silence(dur)
    # whoosh: noise through a band sweeping upward, bell-shaped loudness
    raw = []
    for i in range(len(out)):
        t = i / SR
        raw.append(rng.uniform(-1.0, 1.0) * math.sin(math.pi * t / dur) ** 1.5)
    swept = svf_filter(raw, lambda t: 500.0 + 2200.0 * (t / dur), q=0.6)
    mix_into(out, swept, 0.9)
    # soft blip gliding up underneath
    note(out, 0.015, 0.07, 780.0, 0.35, osc_sine, env=(0.01, 0.05, 0.3, 0.06),
         glide_from=480.0, glide_time=0.025)
    return out


def fx_refuse():
    out = silence(0.36)
    for t0, m in ((0.0, 57), (0.15, 52)):  # A3 then E3: a gentle "bonk-bonk"
        f = midi_hz(m)
        note(out, t0, 0.06, f, 0.6, osc_tri, env=(0.003, 0.06, 0.0, 0.1),
             glide_from=f * 1.35, glide_time=0.012)
        note(out, t0, 0.05, f * 2.0, 0.22, osc_sine, env=(0.002, 0.035, 0.0, 0.06))
    return out


def fx_match():
    out = silence(0.42)
    # bright pluck chord, lightly strummed: C5 E5 G5 C6
    for k, m in enumerate((72, 76, 79, 84)):
        pluck(out, 0.008 * k, midi_hz(m), 0.3, decay=0.12, brightness=9)
    return out


def fx_bomb():
    rng = random.Random(202)
    out = silence(0.62)
    drum_kick(out, 0.0, 0.9, f_hi=100.0, f_lo=38.0, decay=0.16)
    # octave partner so the boom is heard on small speakers
    drum_kick(out, 0.0, 0.3, f_hi=200.0, f_lo=76.0, decay=0.09)
    noise_burst(out, rng, 0.0, 0.6, 0.7, decay=0.12, lp=1800.0, lp_end=150.0,
                attack=0.004)
    # gentle saturation for warmth, keeps peaks round
    return [math.tanh(1.4 * v) for v in out]


def fx_thaw():
    rng = random.Random(303)
    dur = 0.52
    out = silence(dur)
    # shimmer: two slightly detuned high tones that beat, swelling and fading
    for f in (1568.0, 1577.0, 2349.0):
        note(out, 0.0, 0.25, f, 0.1, osc_sine, env=(0.08, 0.3, 0.8, 0.2))
    # glassy pings scattered over time, thinning out
    t = 0.0
    while t < dur - 0.08:
        f = rng.uniform(2600.0, 5200.0)
        bell(out, t, f, rng.uniform(0.08, 0.18), decay=rng.uniform(0.012, 0.03),
             partials=((1.0, 1.0, 1.0), (1.5, 0.3, 0.6)))
        t += rng.uniform(0.012, 0.035) * (1.0 + 3.0 * t)
    # crackle: tiny bright noise ticks
    for _ in range(14):
        noise_burst(out, rng, rng.uniform(0.0, 0.35), 0.012, rng.uniform(0.1, 0.25),
                    decay=0.002, hp=3000.0, lp=7000.0)
    return out


def fx_score():
    out = silence(0.2)
    for t0, m, gate in ((0.0, 83, 0.045), (0.045, 88, 0.03)):  # B5 -> E6
        f = midi_hz(m)
        note(out, t0, gate, f, 0.5, osc_sine, env=(0.002, 0.06, 0.0, 0.11))
        note(out, t0, gate, 2.0 * f, 0.12, osc_sine, env=(0.002, 0.03, 0.0, 0.05))
    return out


def fx_cure():
    rng = random.Random(404)
    out = silence(0.78)
    for k, m in enumerate((72, 76, 79)):  # C5 E5 G5 rising
        bell(out, 0.1 * k, midi_hz(m), 0.32, decay=0.16)
    bell(out, 0.3, midi_hz(84), 0.36, decay=0.17)  # C6 on top
    for _ in range(9):  # sparkle
        bell(out, rng.uniform(0.3, 0.55), rng.uniform(3500.0, 6000.0),
             rng.uniform(0.04, 0.09), decay=0.02,
             partials=((1.0, 1.0, 1.0),))
    return out


def fx_win():
    rng = random.Random(505)
    out = silence(1.5)
    brass_env = (0.012, 0.12, 0.7, 0.07)
    seq = ((0.0, 0.1, 67), (0.12, 0.1, 72), (0.24, 0.1, 76), (0.36, 0.2, 79),
           (0.6, 0.09, 76), (0.72, 0.58, 79))
    for t0, gate, m in seq:
        f = midi_hz(m)
        note(out, t0, gate, f, 0.32, osc_softsq, env=brass_env, lowpass=2600.0,
             vib_depth=0.006 if gate > 0.3 else 0.0)
        note(out, t0, gate, f * 2.0, 0.08, osc_sine, env=brass_env)
    # held major chord under the last note
    for m in (48, 60, 64, 67):
        note(out, 0.72, 0.55, midi_hz(m), 0.14, osc_tri, env=(0.02, 0.3, 0.7, 0.15))
    drum_kick(out, 0.72, 0.35, f_hi=120.0, f_lo=60.0, decay=0.15)
    for _ in range(12):
        bell(out, rng.uniform(0.75, 1.2), rng.uniform(3000.0, 6000.0),
             rng.uniform(0.03, 0.07), decay=0.03, partials=((1.0, 1.0, 1.0),))
    return out


def fx_loss():
    dur = 1.2
    raw = silence(dur)
    notes = ((0.0, 0.22, 67), (0.28, 0.22, 66), (0.56, 0.22, 65), (0.84, 0.26, 64))
    for t0, gate, m in notes:
        f = midi_hz(m)
        last = m == 64
        n0 = int(t0 * SR)
        rel = 0.08
        total = int((gate + rel) * SR)
        ph = 0.0
        for i in range(total):
            t = i / SR
            e = env_level(t, gate, 0.02, 0.3, 0.8, rel)
            ff = f * (1.0 + (0.012 * math.sin(TWO_PI * 6.0 * t) if last else 0.0))
            ph += TWO_PI * ff / SR
            # band-limited saw, few partials
            v = 0.0
            n = 1
            while n <= 14 and ff * n < SR * 0.42:
                v += math.sin(n * ph) / n
                n += 1
            idx = n0 + i
            if idx < len(raw):
                raw[idx] += v * e * 0.4
    # "wah": a low-pass that opens and closes over every note
    def cutoff(t):
        for t0, gate, _ in notes:
            if t0 <= t < t0 + gate + 0.1:
                x = (t - t0) / (gate + 0.1)
                return 350.0 + 1500.0 * math.sin(math.pi * min(1.0, x)) ** 1.5
        return 350.0
    return svf_filter(raw, cutoff, q=0.35)


def fx_button():
    rng = random.Random(606)
    out = silence(0.08)
    note(out, 0.0, 0.002, 1700.0, 0.6, osc_sine, env=(0.0005, 0.008, 0.0, 0.02))
    note(out, 0.0, 0.003, 650.0, 0.4, osc_sine, env=(0.0008, 0.012, 0.0, 0.025))
    noise_burst(out, rng, 0.0, 0.01, 0.25, decay=0.0015, hp=2500.0)
    return out


def fx_tap():
    rng = random.Random(707)
    out = silence(0.08)
    note(out, 0.0, 0.002, 950.0, 0.6, osc_sine, env=(0.001, 0.007, 0.0, 0.015))
    noise_burst(out, rng, 0.0, 0.008, 0.12, decay=0.0015, hp=1500.0, lp=5000.0)
    return out


def fx_star():
    out = silence(0.62)
    bell(out, 0.0, midi_hz(88), 0.5, decay=0.17)        # E6
    bell(out, 0.0, midi_hz(88) * 1.003, 0.15, decay=0.12)  # slight chorus
    return out


def fx_star_2():
    # the won dialog's second star: a step up from the first
    out = silence(0.62)
    bell(out, 0.0, midi_hz(91), 0.5, decay=0.17)        # G6
    bell(out, 0.0, midi_hz(91) * 1.003, 0.15, decay=0.12)
    return out


def fx_star_3():
    # the third star: higher again, with a fifth above
    out = silence(0.7)
    bell(out, 0.0, midi_hz(95), 0.5, decay=0.19)        # B6
    bell(out, 0.02, midi_hz(102), 0.2, decay=0.14)      # F#7
    return out


def fx_spare():
    # one move left over, ticked off in the won dialog: a short bright blip
    out = silence(0.16)
    note(out, 0.0, 0.04, midi_hz(96), 0.5, osc_sine, env=(0.002, 0.05, 0.0, 0.06),
         glide_from=midi_hz(91), glide_time=0.02)
    return out


EFFECTS = [
    ("swap", fx_swap),
    ("refuse", fx_refuse),
    ("match", fx_match),
    ("bomb", fx_bomb),
    ("thaw", fx_thaw),
    ("score", fx_score),
    ("cure", fx_cure),
    ("win", fx_win),
    ("loss", fx_loss),
    ("button", fx_button),
    ("tap", fx_tap),
    ("star", fx_star),
    ("star_2", fx_star_2),
    ("star_3", fx_star_3),
    ("spare", fx_spare),
]


# ---------------------------------------------------------------------------
# music loops
# ---------------------------------------------------------------------------

class Loop:
    """A buffer exactly `bars` bars long; every note wraps around the end so
    the file loops without a gap.  Times are given in beats."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.spb = int(round(SR * 60.0 / bpm))  # whole samples per beat
        self.bars = bars
        self.bpb = beats_per_bar
        self.length = self.spb * beats_per_bar * bars
        self.beat_s = self.spb / SR

    def buf(self):
        return [0.0] * self.length

    def t(self, bar, beat):
        return ((bar * self.bpb + beat) * self.spb) / SR


def circular_echo(samples, delay_samples, feedback, wet):
    """Feedback echo on a loop buffer: the echo of the end spills into the
    start.  Two passes let the wrapped echoes settle."""
    n = len(samples)
    y = list(samples)
    for _ in range(3):
        for i in range(n):
            y[i] = samples[i] + feedback * y[i - delay_samples]
    return [samples[i] + wet * (y[i] - samples[i]) for i in range(n)]


def one_pole_lp_circular(samples, cutoff):
    k = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    y = 0.0
    for v in samples[-2000:]:  # warm up on the tail so the start matches
        y += k * (v - y)
    out = []
    for v in samples:
        y += k * (v - y)
        out.append(y)
    return out


def music_menu():
    """Relaxed, friendly, ~110 bpm, F major, 8 bars."""
    lp = Loop(110, 8)
    rng = random.Random(1110)
    bs = lp.beat_s
    # (bass root, pad voicing)
    chords = [
        (41, (53, 57, 60, 64)),   # Fmaj7
        (50, (53, 57, 60, 62)),   # Dm7
        (43, (53, 58, 62, 67)),   # Gm7
        (48, (52, 55, 58, 60)),   # C7
        (41, (53, 57, 60, 64)),   # Fmaj7
        (45, (55, 57, 60, 64)),   # Am7
        (46, (53, 58, 62, 69)),   # Bbmaj7
        (48, (52, 55, 58, 62)),   # C9-ish
    ]
    melody = [
        [(0, 1.5, 72), (1.5, 0.5, 69), (2, 1, 72), (3, 1, 76)],
        [(0, 2, 77), (2, 1, 76), (3, 1, 74)],
        [(0, 1.5, 74), (1.5, 0.5, 72), (2, 2, 70)],
        [(0, 1, 72), (1, 1, 67), (2, 1.5, 64)],
        [(0, 1.5, 69), (1.5, 0.5, 72), (2, 1, 77), (3, 1, 76)],
        [(0, 2, 76), (2, 1, 72), (3, 1, 69)],
        [(0, 1, 74), (1, 1, 77), (2, 1.5, 81), (3.5, 0.5, 79)],
        [(0, 1, 77), (1, 1, 76), (2, 1.5, 72)],
    ]
    bass = lp.buf()
    pad = lp.buf()
    mel = lp.buf()
    drums = lp.buf()
    for bar, (root, voicing) in enumerate(chords):
        for beat, gate, m in ((0, 1.6, root), (2, 0.9, root + 7), (3, 0.8, root + 12)):
            note(bass, lp.t(bar, beat), gate * bs, midi_hz(m), 0.5, osc_bass,
                 env=(0.01, 0.25, 0.7, 0.08), wrap=True)
        for m in voicing:
            for cents in (-4.0, 4.0):
                note(pad, lp.t(bar, 0), 3.8 * bs, midi_hz(m), 0.06, osc_organ,
                     env=(0.25, 0.8, 0.75, 0.45), wrap=True, detune_cents=cents)
        for beat, length, m in melody[bar]:
            note(mel, lp.t(bar, beat), length * bs * 0.9, midi_hz(m), 0.28,
                 osc_organ, env=(0.008, 0.35, 0.45, 0.18), wrap=True,
                 vib_depth=0.003 if length >= 1.5 else 0.0)
        # light percussion
        for beat in (0, 2.5):
            drum_kick(drums, lp.t(bar, beat), 0.45, f_hi=95.0, f_lo=48.0,
                      decay=0.12, wrap=True)
        for beat in (1, 3):  # soft rim tick
            noise_burst(drums, rng, lp.t(bar, beat), 0.05, 0.16, decay=0.012,
                        hp=1200.0, lp=4500.0, wrap=True)
        for k in range(8):  # quiet shaker on eighths, accent on the off-beat
            noise_burst(drums, rng, lp.t(bar, k * 0.5), 0.05,
                        0.07 if k % 2 else 0.035, decay=0.014, hp=5000.0,
                        wrap=True, attack=0.004)
    mel = circular_echo(mel, int(lp.spb * 0.75), 0.3, 0.35)
    pad = one_pole_lp_circular(pad, 2500.0)
    out = [b + p + m + d for b, p, m, d in zip(bass, pad, mel, drums)]
    return out, lp


def music_play():
    """Light and bouncy, ~124 bpm, C major, 10 bars (two 4-bar phrases and a
    2-bar turnaround back to the top)."""
    lp = Loop(124, 10)
    rng = random.Random(1240)
    bs = lp.beat_s
    chords = [
        (48, (60, 64, 67)),       # C
        (45, (57, 60, 64)),       # Am
        (41, (57, 60, 65)),       # F
        (43, (55, 59, 62)),       # G
        (48, (60, 64, 67)),       # C
        (45, (57, 60, 64)),       # Am
        (38, (57, 62, 65)),       # Dm
        (43, (55, 59, 62)),       # G
        (41, (57, 60, 65)),       # F
        (43, (55, 59, 62, 65)),   # G7
    ]
    melody = [
        [(0, .5, 72), (.5, .5, 76), (1, .5, 79), (1.5, .5, 76), (2, 1, 79), (3, .5, 76), (3.5, .5, 77)],
        [(0, 1, 76), (1, .5, 72), (1.5, .5, 74), (2, 1, 76), (3, 1, 69)],
        [(0, .5, 72), (.5, .5, 77), (1, .5, 81), (1.5, .5, 77), (2, 1, 79), (3, .5, 77), (3.5, .5, 76)],
        [(0, 1.5, 74), (1.5, .5, 71), (2, 1, 67), (3, .5, 71), (3.5, .5, 74)],
        [(0, .5, 76), (.5, .5, 79), (1, 1, 84), (2, .5, 83), (2.5, .5, 81), (3, 1, 79)],
        [(0, .5, 76), (.5, .5, 72), (1, 1, 69), (2, .5, 72), (2.5, .5, 76), (3, 1, 81)],
        [(0, 1, 77), (1, .5, 76), (1.5, .5, 74), (2, 1, 77), (3, 1, 81)],
        [(0, 1.5, 79), (1.5, .5, 77), (2, 1, 74), (3, 1, 71)],
        [(0, .5, 72), (.5, .5, 74), (1, .5, 77), (1.5, .5, 81), (2, 1, 79), (3, .5, 77), (3.5, .5, 76)],
        [(0, 1, 74), (1, .5, 77), (1.5, .5, 74), (2, 1, 71), (3, .5, 67), (3.5, .5, 71)],
    ]
    bass_pat = ((0, 0.45, 0), (1, 0.4, 12), (1.5, 0.4, 7), (2, 0.45, 0),
                (3, 0.4, 12), (3.5, 0.4, 7))
    bass = lp.buf()
    pad = lp.buf()
    mel = lp.buf()
    drums = lp.buf()
    for bar, (root, voicing) in enumerate(chords):
        for beat, gate, iv in bass_pat:
            note(bass, lp.t(bar, beat), gate * bs, midi_hz(root + iv), 0.45,
                 osc_bass, env=(0.005, 0.12, 0.5, 0.05), wrap=True)
        for m in voicing:
            # off-beat stabs
            for beat in (0.5, 1.5, 2.5, 3.5):
                note(pad, lp.t(bar, beat), 0.16, midi_hz(m), 0.07, osc_softsq,
                     env=(0.004, 0.07, 0.3, 0.06), wrap=True, lowpass=1800.0)
            # a very quiet sustained bed for body
            note(pad, lp.t(bar, 0), 3.8 * bs, midi_hz(m), 0.025, osc_sine,
                 env=(0.15, 0.6, 0.8, 0.3), wrap=True)
        for beat, length, m in melody[bar]:
            note(mel, lp.t(bar, beat), length * bs * 0.8, midi_hz(m), 0.26,
                 osc_tri, env=(0.004, 0.12, 0.45, 0.07), wrap=True)
            note(mel, lp.t(bar, beat), length * bs * 0.8, midi_hz(m + 12), 0.05,
                 osc_sine, env=(0.003, 0.05, 0.1, 0.05), wrap=True)
        for beat in (0, 2) + ((2.5,) if bar % 2 else ()):
            drum_kick(drums, lp.t(bar, beat), 0.5, f_hi=110.0, f_lo=50.0,
                      decay=0.1, wrap=True)
        snares = (1, 3) + ((3.5,) if bar == len(chords) - 1 else ())
        for beat in snares:
            noise_burst(drums, rng, lp.t(bar, beat), 0.12, 0.22, decay=0.035,
                        hp=900.0, lp=5000.0, wrap=True)
            note(drums, lp.t(bar, beat), 0.01, 190.0, 0.12, osc_sine,
                 env=(0.001, 0.03, 0.0, 0.05), wrap=True)
        for k in range(8):
            noise_burst(drums, rng, lp.t(bar, k * 0.5), 0.04,
                        0.08 if k % 2 else 0.045, decay=0.01, hp=6000.0,
                        wrap=True, attack=0.0015)
    mel = circular_echo(mel, int(lp.spb * 0.75), 0.25, 0.25)
    out = [b + p + m + d for b, p, m, d in zip(bass, pad, mel, drums)]
    return out, lp


MUSIC = [
    ("music_menu", music_menu),
    ("music_play", music_play),
]


# ---------------------------------------------------------------------------
# output
# ---------------------------------------------------------------------------

def encode_ogg(samples, path_ogg, serial):
    oggenc = shutil.which("oggenc")
    if oggenc is None:
        return False
    fd, tmp = tempfile.mkstemp(suffix=".wav")
    os.close(fd)
    try:
        write_wav(tmp, samples)
        subprocess.run([oggenc, "-Q", "-q", "2", "-s", str(serial),
                        "-o", path_ogg, tmp], check=True)
    finally:
        os.remove(tmp)
    return True


def remove_if_exists(path):
    if os.path.exists(path):
        os.remove(path)


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else DEFAULT_OUT
    os.makedirs(out_dir, exist_ok=True)

    effect_names = []
    for name, fn in EFFECTS:
        raw = fn()
        dur = len(raw) / SR
        # fade first, then normalise, so the peak lands on the target even
        # when it sits in the first milliseconds (clicks, ticks)
        samples = normalise(fade(raw,
                                 fade_in=0.002 if name in ("tap", "button") else 0.003,
                                 fade_out=min(0.05, 0.08 * dur)),
                            EFFECT_PEAK_DBFS)
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, samples)
        effect_names.append(name)
        print("%-12s %6.3f s  %s" % (name, len(samples) / SR, path))

    music_ext = "ogg"
    if shutil.which("oggenc") is None:
        music_ext = "wav"
        print("oggenc not found (install vorbis-tools); writing music as WAV",
              file=sys.stderr)
    music_names = []
    for serial, (name, fn) in enumerate(MUSIC, start=1):
        samples, loop = fn()
        assert len(samples) == loop.length
        samples = normalise(samples, MUSIC_PEAK_DBFS)
        ogg_path = os.path.join(out_dir, name + ".ogg")
        wav_path = os.path.join(out_dir, name + ".wav")
        if music_ext == "ogg":
            encode_ogg(samples, ogg_path, serial)
            remove_if_exists(wav_path)
            path = ogg_path
        else:
            write_wav(wav_path, samples)
            remove_if_exists(ogg_path)
            path = wav_path
        music_names.append(name)
        print("%-12s %6.3f s  %d bars, %d samples/beat  %s"
              % (name, len(samples) / SR, loop.bars, loop.spb, path))

    manifest = {
        "effects": effect_names,
        "music": music_names,
        "format": {"effects": "wav", "music": music_ext},
    }
    with open(os.path.join(out_dir, "sounds.json"), "w") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
