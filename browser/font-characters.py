#!/usr/bin/env python3
"""Writes the characters the game can show, one code point a line (U+0041), for pyftsubset.

The whole DejaVu faces are 1.4 MB, nearly all of it scripts the game never writes. Kept are
printable ASCII (every fixed text of the game and its runner, the digits and English), the
Latin-1 Supplement and Latin Extended-A (Turkish, and a player's name in most Latin
languages), and every character of the given JSON files (the content and the language files),
so a new text there brings its letters along.

    font-characters.py OUTPUT TEXTS.json...
"""

import json
import sys

ALWAYS_KEPT = [
    (0x20, 0x7E),  # printable ASCII
    (0xA0, 0xFF),  # Latin-1 Supplement
    (0x100, 0x17F),  # Latin Extended-A
]


def strings_of(value):
    """Every key and string value in a parsed JSON document."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_of(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)


def characters(text_files):
    kept = set()
    for first, last in ALWAYS_KEPT:
        kept.update(range(first, last + 1))
    for path in text_files:
        with open(path, encoding="utf-8") as file:
            try:
                document = json.load(file)
            except json.JSONDecodeError as error:
                sys.exit(f"error: {path} is not valid JSON: {error}")
        for text in strings_of(document):
            kept.update(ord(c) for c in text if c.isprintable())
    return sorted(kept)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: font-characters.py OUTPUT TEXTS.json...")
    with open(sys.argv[1], "w", encoding="ascii") as out:
        for code_point in characters(sys.argv[2:]):
            out.write(f"U+{code_point:04X}\n")


if __name__ == "__main__":
    main()
