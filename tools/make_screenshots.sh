#!/usr/bin/env bash
# Makes the screenshots the metainfo names, with the headless driver, shown
# at 4:3 as the window shows them: every plane pixel blown up to whole
# pixels (2 wide, 5 high), then one smooth step down to 1280x960.
# usage: tools/make_screenshots.sh path/to/quillmere OUT_DIR
set -eu
bin=${1:?usage: make_screenshots.sh path/to/quillmere OUT_DIR}
out=${2:?usage: make_screenshots.sh path/to/quillmere OUT_DIR}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() { # name, seconds after the last key, key script
  "$bin" --headless --keys "$3" --after "$2" --screenshot "$tmp/$1.png"
  convert "$tmp/$1.png" -filter point -resize '1280x1000!' -filter Triangle \
    -resize '1280x960!' -strip "$out/$1.png"
}
shot menu 1 '{wait 2} {wait 1}I'
shot pendulum 0 '{wait 31}I{Enter} {Enter}{wait 4}'
shot orbits 12 '{wait 2} K{Enter} {Enter}{Enter}8{Enter}'
