#!/usr/bin/env bash
# Builds the plug-in fuzzer (fuzz/build-fuzz.sh), makes its seed inputs and runs it for the
# given number of seconds. New inputs it finds stay in build-fuzz/plugin-corpus for the next
# run; the reproducers in fuzz/regressions/ are played as seeds. A fault leaves its input as
# build-fuzz/plugin-crash-* (or -timeout-, -leak-, -oom-) and fails; VNX_FUZZ_TRACE=1
# build-fuzz/bin/plugin_fuzzer FILE prints the operations of an input.
# Usage: fuzz/run-plugin-fuzzer.sh SECONDS
set -euo pipefail

seconds=${1:?usage: fuzz/run-plugin-fuzzer.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz

"$root/fuzz/build-fuzz.sh" plugin_fuzzer make_plugin_seeds
rm -rf "$out/plugin-seeds"
"$out/bin/make_plugin_seeds" "$out/plugin-seeds"
mkdir -p "$out/plugin-corpus"
seeds=("$out/plugin-seeds")
if [ -d "$root/fuzz/regressions" ]; then
  seeds+=("$root/fuzz/regressions")
fi

# An input's audio is capped by the fuzzer itself; the length leaves room for a patch file
# with a 5000-digit value.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
"$out/bin/plugin_fuzzer" -max_total_time="$seconds" -max_len=12000 -timeout=30 \
  -dict="$root/fuzz/bank.dict" -artifact_prefix="$out/plugin-" -print_final_stats=1 \
  "$out/plugin-corpus" "${seeds[@]}"
