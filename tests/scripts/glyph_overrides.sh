#!/usr/bin/env bash
# The glyph table generator: drawn glyphs replace the font's, malformed
# drawings are refused with a message naming the place.
set -u
tool="$(dirname "$0")/../../tools/make_glyphs.py"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0

# A tiny font: blank ASCII, and the range sign drawn as one line at the top.
{
  for c in $(seq 32 126); do printf '%04X:%032d\n' "$c" 0; done
  printf 'FF5E:FFFF%060d\n' 0
} >"$dir/font.hex"

grid() { # name, the row (0..15) that is set
  echo "= $1 16x16 test"
  for r in $(seq 0 15); do
    if [ "$r" = "$2" ]; then echo "################"; else echo "................"; fi
  done
}

# Without overrides the font's drawing stands (row 0 set); with one, row 7.
python3 "$tool" "$dir/font.hex" "$dir/plain.cpp" >/dev/null 2>&1 ||
  { echo "FAIL: the generator did not run on the small font"; fail=1; }
grep -q '0xFF,0xFF,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00},  // A1AB' \
  "$dir/plain.cpp" || { echo "FAIL: the font's own range sign is not in the table"; fail=1; }
grid "～" 7 >"$dir/good.txt"
python3 "$tool" "$dir/font.hex" "$dir/drawn.cpp" "$dir/good.txt" >/dev/null 2>&1 ||
  { echo "FAIL: a good override was refused"; fail=1; }
grep -q '{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0xFF,0xFF,0x00,.*},  // A1AB' \
  "$dir/drawn.cpp" || { echo "FAIL: the drawn range sign did not replace the font's"; fail=1; }
# Only that glyph changed.
changed=$(diff "$dir/plain.cpp" "$dir/drawn.cpp" | grep -c '^>')
[ "$changed" = 1 ] || { echo "FAIL: $changed lines changed, want 1"; fail=1; }

refuse() { # name, expected words of the message; the override file is $dir/bad.txt
  if python3 "$tool" "$dir/font.hex" "$dir/out.cpp" "$dir/bad.txt" >/dev/null 2>"$dir/err"; then
    echo "FAIL $1: accepted"; fail=1
  elif ! grep -q "$2" "$dir/err"; then
    echo "FAIL $1: message does not say '$2':"; cat "$dir/err"; fail=1
  fi
}
{ echo "= ～ 16x15 short"; for r in $(seq 1 15); do echo "................"; done; } >"$dir/bad.txt"
refuse "wrong size" "must be 16x16"
grid "€" 7 >"$dir/bad.txt"
refuse "not GB2312" "not a GB2312 character"
grid "A" 7 >"$dir/bad.txt"
refuse "single byte" "two-byte GB2312"
{ grid "～" 7; grid "～" 8; } >"$dir/bad.txt"
refuse "twice" "defined twice"
{ grid "～" 7 | sed '5s/.*/.......x......../'; } >"$dir/bad.txt"
refuse "stray character" "bad.txt:5"

exit $fail
