"""Loudness as the game's clip test measures it (tests/sound/ClipLoudness.h does the same).

The clip is cut into 20 ms blocks (all channels together); blocks quieter than -60 dBFS are
silence and left out, and so are blocks more than 15 dB under the mean of the rest, so that a
short hit and its long quiet tail count as the hit. The loudness is the mean power of the blocks
left, in dB against full scale.
"""

import math

BLOCK_SECONDS = 0.02
ABSOLUTE_GATE_DB = -60.0
RELATIVE_GATE_DB = -15.0
SILENT = -200.0


def _db(power):
    return 10 * math.log10(power) if power > 0 else SILENT


def gated_loudness_db(samples, channels, rate):
    block = max(1, int(rate * BLOCK_SECONDS)) * channels
    powers = []
    for start in range(0, max(1, len(samples) - block + 1), block):
        chunk = samples[start:start + block]
        if chunk:
            powers.append(sum(value * value for value in chunk) / len(chunk))
    loud = [p for p in powers if _db(p) > ABSOLUTE_GATE_DB]
    if not loud:
        return SILENT
    mean = sum(loud) / len(loud)
    kept = [p for p in loud if _db(p) > _db(mean) + RELATIVE_GATE_DB]
    return _db(sum(kept) / len(kept))


def peak_db(samples):
    peak = max((abs(value) for value in samples), default=0.0)
    return 20 * math.log10(peak) if peak > 0 else SILENT
