"""The background music: a light, upbeat loop of 32 bars, sequenced and synthesised here.

Every note is written into the loop modulo its length, so the tails of the last bar ring on into
the first and the loop joins without a click. Nothing here is random: the noise of the drums
comes from a fixed xorshift sequence.
"""

import array
import math

TEMPO = 124  # beats a minute: 32 bars of 4/4 last 61.9 s
STEPS_PER_BAR = 16
BARS = 32

C, D, E, F, G, A, B = 0, 2, 4, 5, 7, 9, 11


def midi(pitch_class, octave):
    return 12 * (octave + 1) + pitch_class


def frequency(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# Chords as root note (octave 2, for the bass) and the three notes of the stab.
CHORDS = {
    "C": (midi(C, 2), [midi(C, 4), midi(E, 4), midi(G, 4)]),
    "G": (midi(G, 2), [midi(B, 3), midi(D, 4), midi(G, 4)]),
    "Am": (midi(A, 2), [midi(C, 4), midi(E, 4), midi(A, 4)]),
    "F": (midi(F, 2), [midi(C, 4), midi(F, 4), midi(A, 4)]),
}
VERSE = ["C", "G", "Am", "F"]
BRIDGE = ["Am", "F", "C", "G"]

# Melodies, bar by bar: (step, length in steps, note) with notes as (pitch class, octave).
MOTIF_A = [
    [(0, 2, (E, 5)), (2, 2, (G, 5)), (4, 4, (C, 6)), (8, 2, (G, 5)), (10, 2, (E, 5)),
     (12, 4, (G, 5))],
    [(0, 2, (D, 5)), (2, 2, (G, 5)), (4, 4, (B, 5)), (8, 2, (D, 6)), (10, 2, (B, 5)),
     (12, 4, (G, 5))],
    [(0, 2, (C, 6)), (2, 2, (B, 5)), (4, 4, (A, 5)), (8, 2, (E, 5)), (10, 2, (A, 5)),
     (12, 4, (C, 6))],
    [(0, 4, (A, 5)), (4, 2, (G, 5)), (6, 2, (F, 5)), (8, 4, (E, 5)), (12, 4, (D, 5))],
]
MOTIF_A2 = MOTIF_A[:3] + [
    [(0, 2, (A, 5)), (2, 2, (C, 6)), (4, 2, (A, 5)), (6, 2, (G, 5)), (8, 2, (F, 5)),
     (10, 2, (G, 5)), (12, 4, (E, 5))],
]
CHORUS = [
    [(0, 3, (G, 5)), (3, 3, (G, 5)), (6, 2, (A, 5)), (8, 2, (G, 5)), (10, 6, (E, 6))],
    [(0, 3, (D, 6)), (3, 3, (D, 6)), (6, 2, (E, 6)), (8, 2, (D, 6)), (10, 6, (B, 5))],
    [(0, 3, (C, 6)), (3, 3, (C, 6)), (6, 2, (D, 6)), (8, 2, (C, 6)), (10, 6, (A, 5))],
    [(0, 2, (A, 5)), (2, 2, (C, 6)), (4, 4, (F, 6)), (8, 4, (E, 6)), (12, 4, (D, 6))],
]
BRIDGE_ARP = [[(step, 2, note) for step, note in zip(range(0, 16, 2), bar)] for bar in [
    [(A, 5), (C, 6), (E, 6), (C, 6), (A, 5), (E, 5), (A, 5), (C, 6)],
    [(F, 5), (A, 5), (C, 6), (A, 5), (F, 5), (C, 5), (F, 5), (A, 5)],
    [(E, 5), (G, 5), (C, 6), (G, 5), (E, 5), (C, 5), (E, 5), (G, 5)],
    [(D, 5), (G, 5), (B, 5), (G, 5), (D, 5), (B, 4), (D, 5), (G, 5)],
]]

# Eight sections of four bars: (chords, melody, drums at full drive, fill at the end).
SECTIONS = [
    (VERSE, None, True, False),
    (VERSE, MOTIF_A, True, False),
    (VERSE, MOTIF_A2, True, False),
    (VERSE, CHORUS, True, True),
    (BRIDGE, BRIDGE_ARP, False, False),
    (VERSE, CHORUS, True, True),
    (VERSE, MOTIF_A, True, False),
    (VERSE, MOTIF_A2, True, True),
]


class Noise:
    """A fixed xorshift sequence, so that the drums are the same on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def envelope(i, count, rate, attack, decay, sustain, release):
    t = i / rate
    end = count / rate
    if t < attack:
        level = t / attack
    else:
        level = sustain + (1 - sustain) * math.exp(-(t - attack) / decay)
    if t > end - release:
        level *= max(0.0, (end - t) / release)
    return level


def lead(note, seconds, rate):
    f = frequency(note)
    count = int(seconds * rate)
    out = array.array("f", bytes(4 * count))
    for i in range(count):
        t = i / rate
        vibrato = 1 + 0.004 * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t * 4)
        phase = 2 * math.pi * f * vibrato * t
        # A soft square: the odd harmonics, fewer of them high up, so nothing aliases.
        value = (math.sin(phase) + math.sin(3 * phase) / 3 * 0.8 + math.sin(5 * phase) / 5 * 0.5
                 + math.sin(7 * phase) / 7 * 0.3)
        out[i] = value * envelope(i, count, rate, 0.006, 0.12, 0.55, 0.04)
    return out


def plucked(note, seconds, rate, harmonics, decay, sustain, detune=1.0):
    """A note of a few harmonics, each (multiple of the pitch, level), with a plucked shape."""
    f = frequency(note) * detune
    count = int(seconds * rate)
    out = array.array("f", bytes(4 * count))
    for i in range(count):
        phase = 2 * math.pi * f * i / rate
        value = sum(level * math.sin(multiple * phase) for multiple, level in harmonics)
        out[i] = value * envelope(i, count, rate, 0.004, decay, sustain, 0.025)
    return out


def bass(note, seconds, rate):
    return plucked(note, seconds, rate, ((1, 1.0), (2, 0.35), (3, 0.15)), 0.09, 0.5)


def stab(note, seconds, rate, detune):
    return plucked(note, seconds, rate, ((1, 1.0), (2, 0.4), (4, 0.2)), 0.06, 0.0, detune)


def kick(rate):
    count = int(0.32 * rate)
    out = array.array("f", bytes(4 * count))
    phase = 0.0
    for i in range(count):
        t = i / rate
        f = 45 + 110 * math.exp(-t / 0.03)
        phase += 2 * math.pi * f / rate
        out[i] = math.sin(phase) * math.exp(-t / 0.11) * min(1.0, t / 0.001 + 0.3)
    return out


def snare(rate, noise):
    count = int(0.22 * rate)
    out = array.array("f", bytes(4 * count))
    last = 0.0
    for i in range(count):
        t = i / rate
        white = noise.next()
        # A one-pole high pass takes the rumble out of the noise.
        high = white - last * 0.6
        last = white
        out[i] = (0.6 * high * math.exp(-t / 0.06)
                  + 0.5 * math.sin(2 * math.pi * 190 * t) * math.exp(-t / 0.04))
    return out


def hat(rate, noise, seconds):
    count = int(seconds * rate)
    out = array.array("f", bytes(4 * count))
    previous = 0.0
    for i in range(count):
        white = noise.next()
        out[i] = (white - previous) * 0.5 * math.exp(-(i / rate) / (seconds / 3))
        previous = white
    return out


class Loop:
    """Two channels of one loop; every note wraps round its end."""

    def __init__(self, rate):
        self.rate = rate
        self.step_samples = rate * 60 / TEMPO / 4
        self.length = int(round(BARS * STEPS_PER_BAR * self.step_samples))
        self.left = array.array("f", bytes(4 * self.length))
        self.right = array.array("f", bytes(4 * self.length))

    def add(self, step, sound, gain, pan=0.0):
        start = int(round(step * self.step_samples))
        left_gain = gain * math.sqrt(0.5 * (1 - pan))
        right_gain = gain * math.sqrt(0.5 * (1 + pan))
        length = self.length
        left, right = self.left, self.right
        for i, value in enumerate(sound):
            at = (start + i) % length
            left[at] += value * left_gain
            right[at] += value * right_gain

    def seconds(self, steps):
        return steps * self.step_samples / self.rate


def render_loop(rate):
    """The loop as interleaved stereo samples."""
    loop = Loop(rate)
    noise = Noise(0x5EED1234)
    kick_sound, snare_sound = kick(rate), snare(rate, noise)
    closed_hat, open_hat = hat(rate, noise, 0.05), hat(rate, noise, 0.22)
    cache = {}

    def note(kind, pitch, steps, *extra):
        key = (kind, pitch, steps) + extra
        if key not in cache:
            seconds = loop.seconds(steps)
            cache[key] = {"lead": lead, "bass": bass}[kind](pitch, seconds, rate) \
                if kind != "stab" else stab(pitch, seconds, rate, *extra)
        return cache[key]

    for section_index, (chords, melody, full_drive, fill) in enumerate(SECTIONS):
        for bar_in_section, chord_name in enumerate(chords):
            bar = section_index * 4 + bar_in_section
            first = bar * STEPS_PER_BAR
            root, stab_notes = CHORDS[chord_name]
            last_bar_of_fill = fill and bar_in_section == 3

            # Drums: four on the floor with claps on two and four; the bridge keeps only half.
            for beat in range(4):
                if full_drive or beat in (0, 2):
                    loop.add(first + beat * 4, kick_sound, 0.9)
                if beat in (1, 3):
                    loop.add(first + beat * 4, snare_sound, 0.45 if full_drive else 0.3)
                loop.add(first + beat * 4 + 2,
                         open_hat if beat == 3 and full_drive else closed_hat, 0.35, 0.3)
            for step in (1, 3, 5, 7, 9, 11, 13, 15):
                loop.add(first + step, closed_hat, 0.12, -0.3)
            if last_bar_of_fill:
                for step in (12, 13, 14, 15):
                    loop.add(first + step, snare_sound, 0.25 + 0.05 * (step - 12))

            # Bass: the root in eighths, up an octave on the last of each beat pair.
            for step in range(0, 16, 2):
                pitch = root + (12 if step % 8 == 6 else 0)
                loop.add(first + step, note("bass", pitch, 2), 0.55)

            # Chord stabs on the off-beats, spread across the two sides.
            for step in (2, 6, 10, 14):
                for index, pitch in enumerate(stab_notes):
                    pan = (-0.5, 0.0, 0.5)[index]
                    loop.add(first + step, note("stab", pitch, 2, 1.0 + 0.002 * (index - 1)),
                             0.16, pan)

            if melody is not None:
                for step, steps, (pitch_class, octave) in melody[bar_in_section]:
                    loop.add(first + step, note("lead", midi(pitch_class, octave), steps), 0.22,
                             0.1)

    interleaved = array.array("f", bytes(8 * loop.length))
    interleaved[0::2] = loop.left
    interleaved[1::2] = loop.right
    return interleaved
