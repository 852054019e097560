#!/usr/bin/env bash
# Renders the demo song through the freshly built plug-in, one instance per part (bass, chords,
# lead, each with its own sound), mixes the parts and draws the picture.
# Usage: tools/render-demo.sh BUILD_DIR INPUT.mid OUTPUT.wav OUTPUT.png
set -euo pipefail
build=$1 input=$2 wav=$3 png=$4
render="$build/bin/varnoxel-render --plugin $build/Varnoxel/Varnoxel.so --rate 48000 --tail 3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Parameter settings as INDEX=VALUE: oscillators 0-11 (shape, coarse, fine, volume), pitch LFO
# 12-13, filter envelope 14-17, filter 23 and 39-47, unison 28-29, chorus 31/40/41, flanger 22,
# delays 49-56, proc function 57-58 and its envelope 18-21, amplitude envelope 59-62, volume 63.
common="28=0 22=0 31=0 50=0 54=0 30=0 43=0 39=0 44=0 45=0.3 37=0.5"
bass="$common 0=0.7 3=0.9 4=1.0 5=0.0 6=0.52 7=0.55 8=0 11=0 57=0.0453 58=0
  46=0.5 47=0.35 23=0.65 14=0 15=0.78 16=0.25 17=0.5 59=0.0 60=0.8 61=0.55 62=0.6 63=0.8"
chords="$common 0=0.5 3=0.55 4=0.7 6=0.56 7=0.5 8=0.0 9=1.0 10=0.5 11=0.25 12=0.35 13=0.55
  57=0.7402 58=0.6 18=0.8 19=0.9 20=0.4 21=0.8 46=0.62 47=0.2 23=0.35 14=0.7 15=0.85 16=0.6 17=0.8
  42=0.45 43=0.15 28=0.2 29=0.35 31=0.6 40=0.3 41=0.7
  50=0.25 51=0.35 52=1 49=0.7 54=0.25 55=0.35 56=1 53=0.6 59=0.75 60=0.85 61=0.7 62=0.85 63=0.7"
lead="$common 0=1.0 3=0.75 4=0.7 5=1.0 6=0.53 7=0.3 11=0 12=0.6 13=0.62 57=0.0453 58=0
  46=0.68 47=0.45 23=0.5 14=0.55 15=0.8 16=0.5 17=0.6 22=0.35 33=0.8 34=0.4 32=0.55 35=0.4
  50=0.3 51=0.4 52=1 49=0.8 54=0.3 55=0.4 56=1 53=0.8 59=0.5 60=0.8 61=0.8 62=0.75 63=0.75"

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
