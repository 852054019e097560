#!/usr/bin/env bash
# Renders the demo song through the freshly built plug-in, one instance per part (bass, chords,
# lead, each in a factory program), mixes the parts and draws the picture.
# Usage: tools/render-demo.sh BUILD_DIR INPUT.mid OUTPUT.wav OUTPUT.png
set -euo pipefail
build=$1 input=$2 wav=$3 png=$4
render="$build/bin/varnoxel-render --plugin $build/Varnoxel/Varnoxel.so --rate 48000 --tail 3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each part in its factory program (numbered from 0 here): Muted Pick Bass, Warm Saw Pad and
# Echo Square Lead.
$render --track 1 --program 3 "$input" "$work/track1.wav"
$render --track 2 --program 16 "$input" "$work/track2.wav"
$render --track 3 --program 13 "$input" "$work/track3.wav"

sox -V1 -m "$work/track1.wav" "$work/track2.wav" "$work/track3.wav" "$wav" gain -n -3
sox -V1 "$wav" -n spectrogram -x 1200 -y 400 -t "Varnoxel demo" -o "$work/spectrogram.png"
if [ -x "$build/bin/varnoxel-demo-picture" ]; then
  "$build/bin/varnoxel-demo-picture" "$wav" "$work/spectrogram.png" "$png" --title "Varnoxel demo"
else
  cp "$work/spectrogram.png" "$png"
fi
stats=$(sox -V1 "$wav" -n stat 2>&1)
echo "$stats" | grep -E "Length|Maximum amplitude|RMS +amplitude" || true
rms=$(echo "$stats" | awk '/RMS +amplitude/ {print $3}')
if ! awk -v r="$rms" 'BEGIN { exit !(r + 0 > 0.001) }'; then
  echo "render-demo: the demo came out silent (RMS $rms)" >&2
  exit 1
fi
echo "wrote $wav and $png"
