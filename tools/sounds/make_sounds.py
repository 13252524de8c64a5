#!/usr/bin/env python3
"""Writes every clip of the game into a folder as Ogg Vorbis.

Effects are synthesised with sox, the hero's lines are spoken by espeak-ng and shaped by sox into
one excited character, and the music loop is sequenced and rendered here. Every clip of a group
is brought to the same loudness (the gated loudness that the clip test measures too) with its
peak held under -1 dBFS, then encoded with a serial number taken from its name, so the same
inputs always give the same files.

Usage: make_sounds.py OUTPUT_DIR [--only NAME...]
"""

import argparse
import array
import math
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import music
from loudness import gated_loudness_db, peak_db

EFFECT_RATE = 22050
MUSIC_RATE = 44100

# Loudness of each group, in dB of the gated mean power against full scale. The music sits
# well under the effects and voices so that a hit or a line is never masked by it.
EFFECT_LOUDNESS_DB = -17.0
VOICE_LOUDNESS_DB = -17.0
MUSIC_LOUDNESS_DB = -23.0
# Peaks are held here before encoding; Vorbis may overshoot a little, and the clips must stay at
# or below -1 dBFS once decoded.
PEAK_CEILING = 10 ** (-3.0 / 20)

VORBIS_QUALITY = {"effect": "1", "voice": "1", "music": "0"}

# Each effect: parts mixed together, each (start in seconds, sox synth arguments, sox effect
# arguments). Every part is rendered at EFFECT_RATE, mono.
def tone(start, length, synth, effects=()):
    return (start, ["synth", f"{length}"] + synth.split(), list(effects))


def chime(start, freq, length=0.35, level=-6):
    return tone(start, length, f"sine {freq} sine {freq * 2.01:.1f}",
                ["remix", "1v0.8,2v0.2", "fade", "p", "0.002", f"{length}", f"{length * 0.9:.3f}",
                 "gain", f"{level}"])


def knock(start, freq, length=0.12, level=-3):
    return tone(start, length, f"sine {freq}:{freq * 0.6:.0f}",
                ["fade", "h", "0.001", f"{length}", f"{length * 0.95:.3f}", "gain", f"{level}"])


def burst(start, length, lowpass, highpass, level=-3):
    return tone(start, length, "brownnoise" if lowpass < 2000 else "whitenoise",
                ["lowpass", f"{lowpass}", "highpass", f"{highpass}", "fade", "q", "0.002",
                 f"{length}", f"{length * 0.9:.3f}", "gain", f"{level}"])


def sweep(start, length, wave_name, f0, f1, level=-6, fade_out=None):
    fade_out = length * 0.6 if fade_out is None else fade_out
    return tone(start, length, f"{wave_name} {f0}:{f1}",
                ["fade", "q", "0.004", f"{length}", f"{fade_out:.3f}", "gain", f"{level}"])


EFFECTS = {
    # A bright two-note ring of coins.
    "coinSound": [chime(0.0, 1568, 0.25), chime(0.07, 2093, 0.4)],
    # A small tick for every point taken: short, so a volley of hits stays light.
    "scoreSound": [tone(0, 0.06, "sine 1200:1500",
                        ["fade", "h", "0.001", "0.06", "0.05", "gain", "-6"])],
    # The end: a long falling groan over a low thud.
    "deathSound": [sweep(0, 1.3, "sawtooth", 440, 55, -10, 0.9),
                   sweep(0.05, 1.2, "square", 330, 40, -16, 0.9),
                   knock(0, 70, 0.5, -2)],
    "buttonClickSound": [tone(0, 0.05, "square 1800",
                              ["lowpass", "4000", "fade", "h", "0.001", "0.05", "0.045",
                               "gain", "-8"]),
                         knock(0, 600, 0.04, -6)],
    # A rising whoosh with a chime for a new cannon in the hand.
    "skinSwitchSound": [burst(0, 0.35, 6000, 900, -8), sweep(0, 0.3, "sine", 500, 1400, -8),
                        chime(0.22, 1760, 0.3, -8)],
    "skinSwitchPanelSound": [burst(0, 0.3, 3000, 400, -6), sweep(0, 0.28, "triangle", 300, 700,
                                                                  -10)],
    # A flat, descending buzz: no.
    "notEnoughTokenSound": [tone(0, 0.16, "square 180", ["lowpass", "1500", "fade", "h", "0.005",
                                                         "0.16", "0.03", "gain", "-12"]),
                            tone(0.18, 0.26, "square 140", ["lowpass", "1500", "fade", "h",
                                                            "0.005", "0.26", "0.12", "gain",
                                                            "-12"])],
    # Three bursts: a deep crunch, a bright shatter and a popping crack.
    "objackleDestroyedSound1": [burst(0, 0.45, 900, 40, 0), knock(0, 120, 0.3, -2)],
    "objackleDestroyedSound2": [burst(0, 0.35, 9000, 2000, -4), chime(0.01, 2637, 0.3, -10),
                                chime(0.04, 3520, 0.25, -12), knock(0, 300, 0.1, -6)],
    "objackleDestroyedSound3": [knock(0, 900, 0.06, -2), burst(0.0, 0.2, 5000, 500, -4),
                                knock(0.05, 220, 0.25, -4)],
    # The soft knock of a ball on a block.
    "castleImpactSound": [knock(0, 260, 0.09, -2), burst(0, 0.03, 1500, 200, -14)],
    # A wooden creak, then a chime.
    "chestOpenSound": [tone(0, 0.45, "sawtooth 95:130",
                            ["tremolo", "38", "90", "lowpass", "1400", "highpass", "150", "fade",
                             "q", "0.05", "0.45", "0.1", "gain", "-6"]),
                       chime(0.42, 1319, 0.3, -7), chime(0.5, 1976, 0.4, -7)],
    "plusBulletImpactSound": [sweep(0, 0.14, "sine", 400, 1300, -4, 0.06),
                              chime(0.06, 1568, 0.15, -10)],
    # A sparkle: a quick run of high glints.
    "collectGemSound": [chime(0.00, 2637, 0.18, -9), chime(0.04, 3136, 0.18, -9),
                        chime(0.08, 3951, 0.2, -9), chime(0.12, 5274, 0.3, -11)],
    # The skills: each a big sound of its own.
    # 1: an electric zap down the field.
    "skill1Sound": [sweep(0, 0.9, "sawtooth", 1800, 120, -10, 0.5),
                    tone(0, 0.9, "square 60", ["tremolo", "30", "100", "lowpass", "2500", "fade",
                                               "q", "0.01", "0.9", "0.4", "gain", "-10"]),
                    burst(0, 0.5, 8000, 2500, -12)],
    # 2: a falling whistle and a heavy boom.
    "skill2Sound": [sweep(0, 0.7, "sine", 2400, 500, -10, 0.1), burst(0.65, 0.9, 600, 30, 0),
                    knock(0.65, 60, 0.8, 0)],
    # 3: a shimmering rise.
    "skill3Sound": [sweep(0, 1.1, "triangle", 300, 1200, -10, 0.3),
                    sweep(0, 1.1, "triangle", 450, 1800, -12, 0.3),
                    chime(0.8, 2349, 0.6, -10), chime(0.9, 2960, 0.6, -10)],
    # 4: a bright fanfare of fifths (gems count twice).
    "skill4Sound": [tone(0, 0.25, "square 523", ["lowpass", "3500", "fade", "h", "0.01", "0.25",
                                                 "0.1", "gain", "-14"]),
                    tone(0.2, 0.25, "square 659", ["lowpass", "3500", "fade", "h", "0.01", "0.25",
                                                   "0.1", "gain", "-14"]),
                    tone(0.4, 0.8, "square 784 ", ["lowpass", "3500", "fade", "h", "0.01", "0.8",
                                                   "0.5", "gain", "-14"]),
                    chime(0.4, 1568, 0.8, -8)],
    "skillPanelOpenSound": [sweep(0, 0.22, "triangle", 600, 1200, -8, 0.1),
                            chime(0.1, 1760, 0.25, -10)],
    "mapPanelSound": [burst(0, 0.28, 2500, 300, -6), sweep(0, 0.25, "sine", 900, 500, -10, 0.1)],
    # A new map rolls in: a wide swell with a chord on top.
    "mapChangeSound": [burst(0, 1.4, 3000, 200, -10), chime(0.3, 784, 1.0, -9),
                       chime(0.3, 988, 1.0, -10), chime(0.3, 1175, 1.0, -10)],
}

# The sixteen cannons' shots: each a thump with its own pitch, tail and bite, from a light pop
# for the first to a heavy boom for the last.
for number in range(1, 17):
    step = number - 1
    body = 180 - step * 8
    length = 0.16 + step * 0.025
    bite = 6000 - step * 250
    parts = [knock(0, body, length, -2), burst(0, 0.05 + step * 0.012, bite, 300, -6)]
    if step % 4 == 1:
        parts.append(sweep(0, 0.1, "square", 900 + step * 30, 300, -16, 0.06))
    if step % 4 == 2:
        parts.append(tone(0.02, 0.12, f"sine {1200 + step * 40}",
                          ["fade", "h", "0.001", "0.12", "0.1", "gain", "-16"]))
    if step % 4 == 3:
        parts.append(burst(0.03, length, 700, 40, -6))
    EFFECTS[f"cannonShot{number}"] = parts

# The hero's voice lines, spoken as written.
VOICES = {
    "heroAreYouReadyVoice": "Are you ready?",
    "heroAttackVoice": "Attack!",
    "heroAwesomeVoice": "Awesome!",
    "heroBomBabySound": "Boom, baby!",
    "heroBrawoVoice": "Bravo!",
    "heroByeByeVoice": "Bye bye!",
    "heroCoinsSound": "Coins!",
    "heroDestroyItVoice": "Destroy it!",
    "heroEasyVoice": "Easy!",
    "heroFireVoice": "Fire!",
    "heroDestroyItNowVoice": "Destroy it now!",
    "heroGameOverVoice": "Game over!",
    "heroGreatJobVoice": "Great job!",
    "heroGrowlVoice": "Grrrrah!",
    "heroIdontLikeThisVoice": "I don't like this!",
    "heroILoveYouVoice": "I love you!",
    "heroIncomingVoice": "Incoming!",
    "heroInterestingVoice": "Interesting!",
    "heroLaughtVoice": "Ha ha ha ha!",
    "heroLovelyVoice": "Lovely!",
    "heroNoVoice": "No!",
    "heroNowTryThisVoice": "Now try this!",
    "heroOhVoice": "Oh!",
    "heroOkeyVoice": "Okay!",
    "heroOneShotOneKillVoice": "One shot, one kill!",
    "heroOopsVoice": "Oops!",
    "heroPerfectVoice": "Perfect!",
    "heroThisIsTooEasyVoice": "This is too easy!",
    "heroWelcomeVoice": "Welcome!",
    "heroWhatVoice": "What?",
    "heroWoawVoice": "Whoa!",
    "heroYeahVoice": "Yeah!",
    "heroDestroyThemVoice": "Destroy them!",
}

# One character for every line: a bright, quick young voice, raised in pitch, squeezed so it
# sounds eager, with a short room around it.
ESPEAK_VOICE = ["-v", "en-us+m3", "-s", "185", "-p", "72", "-a", "160", "-g", "1"]
VOICE_SHAPING = ["highpass", "120", "pitch", "260", "tempo", "-s", "1.08",
                 "compand", "0.005,0.12", "6:-40,-30,-18,-12,-6,-6", "-4", "-12", "0.01",
                 "equalizer", "3000", "1.2q", "4", "overdrive", "4", "10",
                 "pad", "0", "0.18", "reverb", "22", "50", "35", "100", "0", "0"]
# espeak-ng leaves silence around a line; trimmed before the shaping so the reverb tail is
# all that follows the words.
TRIM_SILENCE = ["silence", "1", "0.005", "-50d", "reverse", "silence", "1", "0.005", "-50d",
                "reverse"]


def run(command, **kwargs):
    try:
        return subprocess.run(command, check=True, capture_output=True, **kwargs)
    except subprocess.CalledProcessError as failure:
        sys.exit(f"make-sounds: {' '.join(command)} failed:\n{failure.stderr.decode()}")


def read_raw(path):
    samples = array.array("f")
    with open(path, "rb") as raw:
        samples.frombytes(raw.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


RAW = ["-t", "raw", "-e", "floating-point", "-b", "32", "-L"]


def sox_to_samples(inputs, effects, rate, workdir, channels=1):
    out = os.path.join(workdir, "part.raw")
    run(["sox", "-R", "-D"] + inputs + RAW + ["-r", str(rate), "-c", str(channels), out]
        + effects)
    return read_raw(out)


def render_effect(parts, workdir):
    mix = array.array("f")
    for start, synth, effects in parts:
        part = sox_to_samples(["-n"], synth + effects, EFFECT_RATE, workdir)
        offset = int(round(start * EFFECT_RATE))
        if len(mix) < offset + len(part):
            mix.extend([0.0] * (offset + len(part) - len(mix)))
        for i, value in enumerate(part):
            mix[offset + i] += value
    return mix


def render_voice(text, workdir):
    spoken = os.path.join(workdir, "spoken.wav")
    run(["espeak-ng"] + ESPEAK_VOICE + ["-w", spoken, text])
    return sox_to_samples([spoken], TRIM_SILENCE + VOICE_SHAPING + ["rate", str(EFFECT_RATE)],
                          EFFECT_RATE, workdir)


def soft_limit(samples, ceiling):
    """Rounds off the peaks above half the ceiling so that none reaches it."""
    knee = ceiling * 0.5
    span = ceiling - knee
    for i, value in enumerate(samples):
        size = abs(value)
        if size > knee:
            limited = knee + span * math.tanh((size - knee) / span)
            samples[i] = limited if value > 0 else -limited
    return samples


def match_loudness(samples, target_db, channels, rate):
    """Gain to the group's loudness; peaks that would pass the ceiling are rounded off, and the
    gain is found again, so the loudness lands on the target all the same."""
    result = samples
    for _ in range(4):
        current = gated_loudness_db(result, channels, rate)
        gain = 10 ** ((target_db - current) / 20)
        result = array.array("f", (value * gain for value in result))
        if max(map(abs, result)) > PEAK_CEILING * 0.5:
            result = soft_limit(result, PEAK_CEILING)
        if abs(gated_loudness_db(result, channels, rate) - target_db) < 0.1:
            break
    return result


def write_wav(path, samples, channels, rate):
    pcm = array.array("h", (max(-32767, min(32767, int(round(value * 32767)))) for value in samples))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(pcm.tobytes())


def encode(name, samples, channels, rate, kind, out_dir, workdir):
    pcm_path = os.path.join(workdir, name + ".wav")
    write_wav(pcm_path, samples, channels, rate)
    target = os.path.join(out_dir, name + ".ogg")
    # A fixed serial number per clip (oggenc draws one at random otherwise).
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    run(["oggenc", "-Q", "-q", VORBIS_QUALITY[kind], "-s", str(serial), "-o", target, pcm_path])
    return target


def check_decoded(name, path, kind, workdir):
    """Reads the encoded clip back and reports its figures; a clip that fails its bounds stops
    the tool, so nothing broken is written over a good clip set."""
    decoded = os.path.join(workdir, "decoded.raw")
    channels = 2 if kind == "music" else 1
    rate = MUSIC_RATE if kind == "music" else EFFECT_RATE
    run(["sox", "-D", path] + RAW + [decoded])
    samples = read_raw(decoded)
    seconds = len(samples) / channels / rate
    peak = peak_db(samples)
    loudness = gated_loudness_db(samples, channels, rate)
    bounds = {"effect": (0.05, 2.0), "voice": (0.3, 2.5), "music": (60.0, 600.0)}[kind]
    if not bounds[0] <= seconds <= bounds[1]:
        sys.exit(f"make-sounds: {name} lasts {seconds:.3f} s, outside {bounds}")
    if peak > -1.0:
        sys.exit(f"make-sounds: {name} peaks at {peak:.2f} dBFS, above -1 dBFS")
    print(f"{name:28s} {kind:6s} {seconds:7.3f} s  peak {peak:6.2f} dBFS  "
          f"loudness {loudness:6.2f} dB  {os.path.getsize(path):7d} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--only", nargs="*", help="make only these clips")
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    wanted = set(args.only) if args.only else None

    jobs = [(name, "effect") for name in EFFECTS] + [(name, "voice") for name in VOICES]
    jobs.append(("backgroundMusic", "music"))
    with tempfile.TemporaryDirectory() as workdir:
        for name, kind in jobs:
            if wanted is not None and name not in wanted:
                continue
            if kind == "effect":
                samples, channels, rate, target = (render_effect(EFFECTS[name], workdir), 1,
                                                   EFFECT_RATE, EFFECT_LOUDNESS_DB)
            elif kind == "voice":
                samples, channels, rate, target = (render_voice(VOICES[name], workdir), 1,
                                                   EFFECT_RATE, VOICE_LOUDNESS_DB)
            else:
                samples, channels, rate, target = (music.render_loop(MUSIC_RATE), 2, MUSIC_RATE,
                                                   MUSIC_LOUDNESS_DB)
            samples = match_loudness(samples, target, channels, rate)
            path = encode(name, samples, channels, rate, kind, args.out_dir, workdir)
            check_decoded(name, path, kind, workdir)
    total = sum(os.path.getsize(os.path.join(args.out_dir, f))
                for f in os.listdir(args.out_dir) if f.endswith(".ogg"))
    print(f"all clips: {total} bytes")


if __name__ == "__main__":
    main()
