#!/usr/bin/env bash
# Instructions one full-field drawing takes, counted by callgrind: the figure to compare two
# builds by on a machine whose load makes timings wander. Needs valgrind.
#
#   bench/draw-instructions.sh [BUILD_DIR] [FRAMES]
#
# Prints, for 1 and 20 balls at 540 x 960 and 20 balls at 1080 x 1920 with effects on, the
# instructions per drawing (millions), averaged over FRAMES drawings (default 30).
set -euo pipefail

build=${1:-build/release}
frames=${2:-30}
binary="$build/bench/draw-frames"
if [[ ! -x $binary ]]; then
    echo "draw-instructions: no $binary; build the benchmarks first" >&2
    exit 2
fi
if ! command -v valgrind >/dev/null; then
    echo "draw-instructions: valgrind is not installed" >&2
    exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-8s %-6s %-10s %s\n' balls width frames 'Minstr/drawing'
for run in "1 540" "20 540" "20 1080"; do
    read -r balls width <<<"$run"
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='*CountedDrawing*' \
        "$binary" --balls "$balls" --effects 1 --width "$width" --frames "$frames" \
        >/dev/null 2>"$out/log"
    total=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$out/log")
    if [[ -z $total ]]; then
        echo "draw-instructions: callgrind reported nothing; see its log:" >&2
        cat "$out/log" >&2
        exit 1
    fi
    printf '%-8s %-6s %-10s %.2f\n' "$balls" "$width" "$frames" \
        "$(awk -v t="$total" -v f="$frames" 'BEGIN { print t / f / 1e6 }')"
done
