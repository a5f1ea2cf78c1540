#!/usr/bin/env bash
# The demo: lays out a workspace under BUILD/demo (the default drive with drives A and B, the
# sample drawings and the glyph table), plots every sample drawing with quilplot into HP-GL and
# DM/PL streams, and draws each stream as an SVG picture of the sheet.
set -euo pipefail
build=${1:-build}
bin=$(cd "$build/bin" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
work="$(cd "$build" && pwd)/demo"

rm -rf "$work"
mkdir -p "$work/A" "$work/B" "$work/plots"
cp "$top/data/ITEXT.INT" "$work/"
cp "$top"/data/B/* "$work/B/"

cd "$work"
plot() {  # plot NAME MODEL FORMAT LABEL [more quilplot arguments]
  local name=$1 model=$2 format=$3 label=$4
  shift 4
  local ext=hpgl
  [ "$model" = 3 ] && ext=dmpl
  local out="plots/$name-$label.$ext"
  "$bin/quilplot" --drawing "$name" --data B --default . --model "$model" --format "$format" \
    --out "$out" --svg "${out%.*}.svg" "$@"
  echo "  $out  ${out%.*}.svg"
}

echo "Demo workspace: $work"
echo "Plots (stream and picture):"
for p01 in B/*.P01; do
  name=$(basename "$p01" .P01)
  plot "$name" 1 1 one-screen
  plot "$name" 3 2 one-screen-rotated
done
plot TUTORIAL 2 4 four-screens --paper B
plot SKYLINE 1 6 six-screens
plot SKYLINE 3 7 eight-screens
echo "Open the .svg files in a browser to see each sheet; each stream holds exactly the bytes"
echo "the plotter program sends to the plotter for the same choices."
