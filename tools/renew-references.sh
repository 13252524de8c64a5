#!/usr/bin/env bash
# Draws the screenshot references (tests/app/references/*.png) again from the current code, then
# runs the screenshot tests against them. Look at the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target unit_tests -j "$jobs" >/dev/null
tests=build/release/tests/unit_tests

# The game's debug log (stderr) is left out; the tests name every picture they write.
SKYVOLLEY_RENEW_REFERENCES=1 "$tests" --gtest_filter='Screens/ScreenshotTest.*' 2>/dev/null |
  grep -E 'renewed|Failure|FAILED' || true
"$tests" --gtest_filter='*Screenshot*' --gtest_brief=1 2>/dev/null
git status --short tests/app/references
