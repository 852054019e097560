#!/usr/bin/env bash
# Builds the bank file fuzzer (clang, libFuzzer, ASan + UBSan) into build-fuzz/, makes its seed
# files and runs it for the given number of seconds. New inputs it finds stay in
# build-fuzz/corpus for the next run; a crash leaves its input in build-fuzz/ and fails.
# Usage: fuzz/run-bank-fuzzer.sh SECONDS
set -euo pipefail

seconds=${1:?usage: fuzz/run-bank-fuzzer.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
cxx=${FUZZ_CXX:-clang++}

sources=(files/ScratchBank.cpp files/ValueText.cpp platform/FileReplacement.cpp platform/InputFile.cpp files/BankFormat.cpp
         files/BankReader.cpp params/ParameterTable.cpp params/Program.cpp platform/Paths.cpp)
sources=("${sources[@]/#/$root/}")
flags=(-std=c++20 -g -O1 -Wall -Wextra -Werror -I"$root")

mkdir -p "$out/corpus"
"$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$root/fuzz/BankReaderFuzzer.cpp" "${sources[@]}" -o "$out/bank_fuzzer"
"$cxx" "${flags[@]}" "$root/fuzz/MakeBankSeeds.cpp" "${sources[@]}" -o "$out/make_bank_seeds"
rm -rf "$out/seeds"
"$out/make_bank_seeds" "$out/seeds"

# Inputs up to 20000 bytes reach past 256 minimal patches; longer seeds are cut to that.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
"$out/bank_fuzzer" -max_total_time="$seconds" -max_len=20000 -timeout=10 \
  -dict="$root/fuzz/bank.dict" -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" "$out/seeds"
