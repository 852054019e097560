#!/usr/bin/env bash
# Renders the demo song through the freshly built plug-in, one instance per part, each in a
# factory program of its own, mixes the parts and draws the picture.
# Usage: tools/render-demo.sh BUILD_DIR INPUT.mid OUTPUT.wav OUTPUT.png
set -euo pipefail
build=$1 input=$2 wav=$3 png=$4
render="$build/bin/varnoxel-render --plugin $build/Varnoxel/Varnoxel.so --rate 48000 --tail 3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Track of tools/compose-demo.py, factory program (numbered from 1, as in the manual) and level
# in the mix.
parts=(
  "1 66 1.0"   # bass: Pluck Bass
  "2 54 0.7"   # held chords: Evolving Choir
  "3 12 0.9"   # lead: Echo Square Lead
  "4 43 0.5"   # sequence: Berlin Sequence
  "5 36 0.7"   # bells: Tubular Bells
  "6 61 0.9"   # kick: Analog Kick
  "7 62 0.5"   # snare: Noise Snare
  "8 63 0.3"   # hi-hat: Metal Hat
  "9 25 0.5"   # brass stabs: Brass Section
)
mix=()
for part in "${parts[@]}"; do
  read -r track program level <<< "$part"
  $render --track "$track" --program "$program" "$input" "$work/track$track.wav"
  mix+=(-v "$level" "$work/track$track.wav")
done

sox -V1 -m "${mix[@]}" "$wav" gain -n -3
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
