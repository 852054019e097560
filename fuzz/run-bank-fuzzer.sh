#!/usr/bin/env bash
# Builds the bank file fuzzer (fuzz/build-fuzz.sh), makes its seed files and runs it for the
# given number of seconds. New inputs it finds stay in build-fuzz/bank-corpus for the next run;
# a crash leaves its input as build-fuzz/bank-crash-* and fails.
# Usage: fuzz/run-bank-fuzzer.sh SECONDS
set -euo pipefail

seconds=${1:?usage: fuzz/run-bank-fuzzer.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz

"$root/fuzz/build-fuzz.sh" bank_fuzzer make_bank_seeds
rm -rf "$out/bank-seeds"
"$out/bin/make_bank_seeds" "$out/bank-seeds"
mkdir -p "$out/bank-corpus"

# Inputs up to 20000 bytes reach past 256 minimal patches; longer seeds are cut to that.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
"$out/bin/bank_fuzzer" -max_total_time="$seconds" -max_len=20000 -timeout=10 \
  -dict="$root/fuzz/bank.dict" -artifact_prefix="$out/bank-" -print_final_stats=1 \
  "$out/bank-corpus" "$out/bank-seeds"
