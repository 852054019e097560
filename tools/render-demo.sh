#!/usr/bin/env bash
# Renders the demo song through the freshly built plug-in, one instance per part (bass, chords,
# lead, each with its own sound), mixes the parts and draws the picture.
# Usage: tools/render-demo.sh BUILD_DIR INPUT.mid OUTPUT.wav OUTPUT.png
set -euo pipefail
build=$1 input=$2 wav=$3 png=$4
render="$build/bin/varnoxel-render --plugin $build/Varnoxel/Varnoxel.so --rate 48000 --tail 3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Parameter settings as INDEX=VALUE (oscillators 0-11, pitch LFO 12-13, amplitude envelope 59-62,
# master volume 63).
bass="0=0.7 3=0.9 4=1.0 5=0.0 7=0.55 59=0.0 60=0.8 61=0.45 62=0.6 63=0.8"
chords="0=0.5 3=0.55 4=0.7 6=0.56 7=0.5 8=0.0 9=1.0 11=0.3 12=0.35 13=0.55 59=0.75 60=0.85 61=0.7 62=0.85 63=0.72"
lead="0=1.0 3=0.75 4=0.7 5=1.0 7=0.3 12=0.6 13=0.62 59=0.5 60=0.8 61=0.8 62=0.75 63=0.78"

part() {  # part TRACK SETTINGS
  local args=()
  for setting in $2; do args+=(--set "$setting"); done
  $render --track "$1" "${args[@]}" "$input" "$work/track$1.wav"
}
part 1 "$bass"
part 2 "$chords"
part 3 "$lead"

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
