#!/usr/bin/env bash
# Renders a MIDI file through the freshly built plug-in and draws its spectrogram.
# Usage: tools/render-demo.sh BUILD_DIR INPUT.mid OUTPUT.wav OUTPUT.png
set -euo pipefail
build=$1 input=$2 wav=$3 png=$4

"$build/bin/varnoxel-render" --plugin "$build/Varnoxel/Varnoxel.so" "$input" "$wav"
sox "$wav" -n spectrogram -x 1200 -y 400 -t "Varnoxel demo" -o "$png"
echo "wrote $wav and $png"
