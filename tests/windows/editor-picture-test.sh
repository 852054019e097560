#!/usr/bin/env bash
# Compares the editor pictures the Windows host program saved under wine (program 0, scales 1
# and 2) with the Linux editor's at the same program and scale, drawn by varnoxel-editor-shot
# on a private Xvfb display.
# Usage: editor-picture-test.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
linux=$1 windows=$2
here=$(dirname "$0")
for scale in 1 2; do
  picture="$windows/windows-editor-scale$scale.bmp"
  [ -f "$picture" ] || { echo "FAIL: $picture is missing (windows_host_test saves it)"; exit 1; }
  xvfb-run -a -s "-screen 0 1920x1200x24" "$linux/bin/varnoxel-editor-shot" \
    --plugin "$linux/Varnoxel/Varnoxel.so" --program 0 --scale "$scale" "$windows/linux-editor-scale$scale.png"
  echo "scale $scale: $picture"
  python3 "$here/compare-pictures.py" "$windows/linux-editor-scale$scale.png" "$picture"
done
