#!/usr/bin/env bash
# The demo: builds the programs it needs, lays out a workspace under BUILD/demo (the default
# drive with drives A and B, the sample drawings, the glyph table, the information files, the
# two programs and the stand-ins for the package's other programs), plots every sample drawing
# with quilplot into HP-GL and DM/PL streams, draws each stream as an SVG picture of the sheet,
# and then starts QUILLET there when it runs on a terminal.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)

# Only what the demo runs is built; the build's own output is shown only when it fails.
cmake --preset dev > "$top/$build/demo-build.log" 2>&1 || { cat "$top/$build/demo-build.log"; exit 1; }
targets="quilplot quilview quillet quillet_standin"
if cmake --build "$build" --target help 2>/dev/null | grep -q '^quilpen:'; then
  targets="$targets quilpen"
fi
# shellcheck disable=SC2086
cmake --build "$build" --target $targets >> "$top/$build/demo-build.log" 2>&1 ||
  { cat "$top/$build/demo-build.log"; exit 1; }

bin=$(cd "$build/bin" && pwd)
work="$(cd "$build" && pwd)/demo"

rm -rf "$work"
mkdir -p "$work/A" "$work/B" "$work/plots"
cp "$top/data/ITEXT.INT" "$top"/data/INFO*.TXT "$work/"
cp "$top"/data/B/* "$work/B/"
# The default drive holds the programs: QUILLET and QUILPEN, and the stand-ins, each of which
# names itself after the program it stands in for.
for program in quillet quilpen; do
  [ -x "$bin/$program" ] && ln -s "$bin/$program" "$work/$program"
done
for other in ROVEVAV PRINT CREATE; do
  ln -s "$bin/quillet_standin" "$work/$other"
done

cd "$work"
models=("" "model 1, HP 7470A (HP-GL)" "model 2, HP 7475A class (HP-GL)" "model 3, DMP-40 (DM/PL)")
formats=("" "one screen" "one screen rotated" "two screens" "four screens" "four screens rotated"
         "six screens" "eight screens")
notes=("" "" "rotated: the sheet reads turned a quarter, so turn the page to read it" ""
       "pages 1 to 4 of the first page row" "rotated: the sheet reads turned a quarter"
       "pages 1 to 4 in a two-by-two block, 5 and 7 in the third column; there is no page 6, because the third column takes screens 1 and 3 of the second page row file"
       "two page rows of four screens")
: > plots/captions.txt
plot() {  # plot NAME MODEL FORMAT LABEL [more quilplot arguments]
  local name=$1 model=$2 format=$3 label=$4
  shift 4
  local ext=hpgl
  [ "$model" = 3 ] && ext=dmpl
  local out="plots/$name-$label.$ext"
  "$bin/quilplot" --drawing "$name" --data B --default . --model "$model" --format "$format" \
    --out "$out" --svg "${out%.*}.svg" "$@"
  local paper="paper A (8 1/2 x 11 in)"
  [ "${2:-}" = B ] && paper="paper B (11 x 17 in)"
  local caption="<b>$name</b>: ${formats[$format]}, ${models[$model]}, $paper"
  [ -n "${notes[$format]}" ] && caption="$caption; ${notes[$format]}"
  printf '%s\t%s\n' "$(basename "${out%.*}.svg")" "$caption" >> plots/captions.txt
  echo "  $work/$out  $work/${out%.*}.svg"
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
# One page that shows every sheet, for a browser.
{
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>quillet demo plots</title>'
  echo '<style>body{font-family:sans-serif}figure{display:inline-block;margin:1em}'
  echo 'img{width:440px;border:1px solid #ccc}figcaption{max-width:440px}</style></head><body><h1>quillet demo plots</h1>'
  echo '<p>Each sheet as the plotter program plots it, drawn by quilview from the stream.</p>'
  while IFS=$'\t' read -r name caption; do
    echo "<figure><img src=\"$name\" alt=\"$name\"><figcaption>$caption<br><small>$name</small></figcaption></figure>"
  done < plots/captions.txt
  echo '</body></html>'
} > plots/index.html
echo "All sheets on one page: $work/plots/index.html"
echo "Each stream holds exactly the bytes the plotter program sends to the plotter for the same"
echo "choices; quilplot --port sends one to a real plotter."

# QUILLET on the same workspace, its plotter port writing into the plots folder.
start="cd $work && QUILLET_COM1=file:$work/plots/port1.hpgl ./quillet"
if [ -t 0 ] && [ -t 1 ]; then
  echo "Starting QUILLET (option 8 ends it)."
  cd "$work"
  QUILLET_COM1="file:$work/plots/port1.hpgl" exec ./quillet
fi
echo "QUILLET, on a terminal: $start"
