#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over every source of the plug-in and its tools in a
# configured build folder; any finding fails. Usage: tools/check-tidy.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: tools/check-tidy.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2; exit 2; }
cd "$root"
files=$(git ls-files 'common/*.cpp' 'engine/*.cpp' 'params/*.cpp' 'vst/*.cpp' 'platform/*.cpp' 'files/*.cpp' \
  'instrument/*.cpp' 'instrument/effects/*.cpp' 'vst2/*.cpp' 'gui/*.cpp' 'editor/*.cpp' 'module/*.cpp' 'tools/*/*.cpp' \
  'lv2/*.cpp' 'lv2ui/*.cpp' 'standalone/*.cpp')
# Only the sources this build compiles: the Windows and ARM files belong to other builds.
files=$(for f in $files; do grep -q "\"file\": \"$root/$f\"" "$build/compile_commands.json" && echo "$f"; done)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Findings go to stdout; clang-tidy's counts of suppressed warnings in system headers to stderr.
printf '%s\n' $files | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet > "$out" 2>/dev/null || true
if grep -qE '(warning|error):' "$out"; then
  grep -E -A3 '(warning|error):' "$out"
  echo "clang-tidy: findings above" >&2
  exit 1
fi
echo "clang-tidy: $(printf '%s\n' $files | wc -l) files, no findings"
