#!/usr/bin/env bash
# Configures the fuzz build in build-fuzz/ (clang, every target instrumented for libFuzzer with
# ASan + UBSan, see FuzzBuild.cmake) and builds the given targets.
# Usage: fuzz/build-fuzz.sh TARGET...
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
cmake -C "$root/fuzz/FuzzBuild.cmake" -S "$root" -B "$out" >/dev/null
cmake --build "$out" -j"${JOBS:-$(nproc)}" --target "$@"
