#!/usr/bin/env bash
# Builds a fuzzer (fuzz/build-fuzz.sh) and runs it: the bank file reader ("bank") or the whole
# plug-in through its binary interface ("plugin").
#
#   fuzz/run-fuzzer.sh TARGET --gate RUNS
#       What make test runs: every input of the committed corpus (fuzz/corpus/TARGET), every
#       regression input (fuzz/regressions/TARGET) and the generated seeds once, then RUNS runs
#       explored from a fixed seed. Nothing is kept, so the same tree gives the same runs and the
#       same verdict on any machine.
#   fuzz/run-fuzzer.sh TARGET SECONDS
#       What make fuzz runs: explores from a fresh seed for that long, keeping what it finds in
#       build-fuzz/TARGET-corpus for the next run.
#   fuzz/run-fuzzer.sh TARGET --merge
#       Adds the inputs of build-fuzz/TARGET-corpus that reach code the committed corpus does not
#       to fuzz/corpus/TARGET (to commit).
#
# A fault leaves its input as build-fuzz/TARGET-crash-* (or -timeout-, -leak-, -oom-) and fails.
# VNX_FUZZ_TRACE=1 build-fuzz/bin/plugin_fuzzer FILE prints the operations of a plug-in input.
set -euo pipefail

target=${1:?usage: fuzz/run-fuzzer.sh bank|plugin --gate RUNS | SECONDS | --merge}
mode=${2:?usage: fuzz/run-fuzzer.sh bank|plugin --gate RUNS | SECONDS | --merge}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz

case "$target" in
  # Inputs up to 20000 bytes reach past 256 minimal patches; longer seeds are cut to that.
  bank) options=(-max_len=20000 -timeout=10) ;;
  # An input's audio is capped by the fuzzer itself; the length leaves room for a patch file
  # with a 5000-digit value.
  plugin) options=(-max_len=12000 -timeout=30) ;;
  *) echo "run-fuzzer: unknown target '$target' (bank or plugin)" >&2; exit 2 ;;
esac
fuzzer=$out/bin/${target}_fuzzer
corpus=$root/fuzz/corpus/$target
regressions=$root/fuzz/regressions/$target
options+=(-dict="$root/fuzz/bank.dict" -artifact_prefix="$out/$target-" -print_final_stats=1)

"$root/fuzz/build-fuzz.sh" "${target}_fuzzer" "make_${target}_seeds"
rm -rf "$out/$target-seeds"
"$out/bin/make_${target}_seeds" "$out/$target-seeds"
mkdir -p "$corpus" "$regressions"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}

case "$mode" in
  --gate)
    runs=${3:?usage: fuzz/run-fuzzer.sh TARGET --gate RUNS}
    # New inputs go to a folder of this run's own, so that none changes the next run.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # What decides which inputs are kept must not differ from run to run or from machine to
    # machine: the voices render on the lane path every x86-64 processor has, and the addresses
    # of the process are not randomized (a few branches of the C++ library depend on them).
    export VARNOXEL_LANES=sse
    fixed=()
    if setarch "$(uname -m)" -R true 2>/dev/null; then
      fixed=(setarch "$(uname -m)" -R)
    else
      echo "run-fuzzer: cannot turn address randomization off here: the runs may differ" >&2
    fi
    # libFuzzer runs the inputs it starts from shortest first, those of one length in the order
    # it got them; a folder lists its files in an order of the file system's, so they are
    # handed over as one list sorted by name.
    find "$corpus" "$regressions" "$out/$target-seeds" -type f ! -name .keep | LC_ALL=C sort | paste -sd, \
      > "$scratch/inputs"
    mkdir "$scratch/new"
    "${fixed[@]}" "$fuzzer" "${options[@]}" -seed=1 -runs="$runs" -reload=0 -use_cmp=0 \
      -seed_inputs=@"$scratch/inputs" "$scratch/new"
    ;;
  --merge)
    "$fuzzer" "${options[@]}" -merge=1 "$corpus" "$out/$target-corpus"
    echo "fuzz/corpus/$target now holds $(ls "$corpus" | wc -l) inputs: commit the new ones"
    ;;
  *)
    mkdir -p "$out/$target-corpus"
    status=0
    "$fuzzer" "${options[@]}" -max_total_time="$mode" \
      "$out/$target-corpus" "$corpus" "$regressions" "$out/$target-seeds" || status=$?
    cat <<EOF
A finding is build-fuzz/$target-crash-* (or -timeout-, -leak-, -oom-). To keep it: copy it to
fuzz/regressions/$target/ under a name that says what it found, fix the fault, and commit the
input with the fix; make test replays it from then on. What the run found that reaches new code
stays in build-fuzz/$target-corpus; fuzz/run-fuzzer.sh $target --merge adds it to the committed
corpus that make test replays.
EOF
    exit $status
    ;;
esac
