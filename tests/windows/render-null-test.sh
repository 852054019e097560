#!/usr/bin/env bash
# Renders a MIDI file through the Linux plug-in and through the Windows DLL (render host and
# plug-in built for Windows, run under wine) and compares the two: the same length, and a
# difference at least 80 dB below full scale.
# Usage: render-null-test.sh WINE RENDER.EXE VARNOXEL.DLL LINUX_RENDER VARNOXEL.SO INPUT.mid WORK_DIR
set -euo pipefail
wine=$1 render_exe=$2 dll=$3 linux_render=$4 so=$5 midi=$6 work=$7
here=$(dirname "$0")
mkdir -p "$work"
options=(--rate 48000 --block 512 --track 3 --program 12 --tail 2)

"$linux_render" --plugin "$so" "${options[@]}" "$midi" "$work/linux.wav"
"$wine" "$render_exe" --plugin "$(winepath -w "$dll")" "${options[@]}" "$(winepath -w "$midi")" \
  "$(winepath -w "$work/windows.wav")"
python3 "$here/null-test.py" "$work/linux.wav" "$work/windows.wav" -80
