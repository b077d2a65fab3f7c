#!/usr/bin/env bash
# The headless driver's command line: bad arguments, determinism, outputs.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() { # name, expected status, args...
  local name=$1 want=$2; shift 2
  "$bin" "$@" >"$dir/out" 2>"$dir/err"
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: status $got, want $want"; cat "$dir/err"; fail=1
  fi
}
# Bad arguments: one clear message, status 2, nothing written.
for args in "--headless --keys {Nope} --screenshot $dir/x.png" \
            "--headless --keys abc} --text $dir/x.txt" \
            "--headless --keys {wait -1} --screenshot $dir/x.png" \
            "--headless --keys-file $dir/missing --screenshot $dir/x.png" \
            "--headless --after soon --screenshot $dir/x.png" \
            "--headless --clock 25:00:00 --screenshot $dir/x.png" \
            "--headless --clock +9:00:00 --screenshot $dir/x.png" \
            "--headless --clock 9:00:00 --screenshot $dir/x.png" \
            "--headless --bogus --screenshot $dir/x.png" \
            "--screenshot $dir/x.png" \
            "--headless --version --screenshot $dir/x.png" \
            "--help --text $dir/x.txt" \
            "--headless --speed 1/3 --screenshot $dir/x.png" \
            "--headless --speed 0.3 --screenshot $dir/x.png" \
            "--headless --speed --screenshot $dir/x.png" \
            "--headless --palette pink --screenshot $dir/x.png" \
            "--headless --lang fr --screenshot $dir/x.png" \
            "--headless --lang EN --screenshot $dir/x.png" \
            "--headless --lang --screenshot $dir/x.png" \
            "--record $dir/x.gif" \
            "--cursor --screenshot $dir/x.png" \
            "--headless --record $dir/x.png --screenshot $dir/x.png" \
            "--headless --lesson W --screenshot $dir/x.png" \
            "--headless --lesson E --entries 30,6x --screenshot $dir/x.png" \
            "--headless --entries 30 --screenshot $dir/x.png" \
            "--lesson Z" \
            "--headless --keys {clock 10:00:00}x --clock 10:00:00 --screenshot $dir/x.png" \
            "--headless --keys x{clock 10:00:00} --screenshot $dir/x.png"; do
  # shellcheck disable=SC2086
  check "bad: $args" 2 $args
  lines=$(wc -l <"$dir/err")
  if [ -e "$dir/x.png" ] || [ -e "$dir/x.txt" ] || [ -e "$dir/x.gif" ]; then echo "FAIL wrote a file for: $args"; fail=1; fi
  if ! head -1 "$dir/err" | grep -q '^quillmere: '; then echo "FAIL no message for: $args"; fail=1; fi
  [ "$lines" -le 4 ] || { echo "FAIL long message for: $args"; fail=1; }
done

# --speed takes 1, 1/2, 1/4, 1/8 and the same as plain decimals, nothing else.
for speed in ' 0.5' '0.5 ' 0x1p-3 +1 -1 .5 1e0 0.5e0 inf 1/2.0 '' 2; do
  check "bad speed '$speed'" 2 --headless --speed "$speed" --text "$dir/x.txt"
  [ -e "$dir/x.txt" ] && { echo "FAIL wrote a file for --speed '$speed'"; fail=1; rm -f "$dir/x.txt"; }
  grep -q "^quillmere: --speed is 1, 1/2, 1/4 or 1/8, not '$speed'" "$dir/err" ||
    { echo "FAIL no message for --speed '$speed'"; fail=1; }
done
for speed in 1 1/2 1/4 1/8 0.5 0.25 0.125 1.0 0.50; do
  check "speed $speed" 0 --headless --speed "$speed" --after 0 --text "$dir/x.txt"
done

# --version: one line, the program's name and a three-part version.
check "version" 0 --version
grep -Eqx 'quillmere [0-9]+\.[0-9]+\.[0-9]+' "$dir/out" && [ "$(wc -l <"$dir/out")" = 1 ] ||
  { echo "FAIL --version printed: $(cat "$dir/out")"; fail=1; }
# --help: every option and the window's keys, on standard output.
check "help" 0 --help
for word in --headless --keys --keys-file --screenshot --text --after --clock --version \
            --help F11 Alt+Enter Esc Enter "Exit status" --record --cursor --palette --speed \
            --mute --lang Pause F12 Shift+F12 Ctrl+F11 Ctrl+F12 Shift+F11 "Scroll Lock" \
            --lesson --entries Ctrl+P Ctrl+O Ctrl+D Ctrl+U Ctrl+G Ctrl+R Ctrl+B Ctrl+A Ctrl+F \
            Ctrl+L Ctrl+K; do
  grep -q -- "$word" "$dir/out" || { echo "FAIL --help does not mention $word"; fail=1; }
done
[ -s "$dir/err" ] && { echo "FAIL --help wrote to standard error"; fail=1; }

# The language: Chinese unless --lang en, and --lang zh names the default.
keys='{wait 31}I{Enter}{Enter}'
check "lang default" 0 --headless --keys "$keys" --text "$dir/default.txt"
check "lang zh" 0 --headless --lang zh --keys "$keys" --text "$dir/zh.txt"
LC_ALL=C.UTF-8 LANG=en_GB.UTF-8 LANGUAGE=en check "lang en" 0 --headless --lang en --keys "$keys" \
  --text "$dir/en.txt"
cmp -s "$dir/default.txt" "$dir/zh.txt" || { echo "FAIL --lang zh is not the default"; fail=1; }
grep -q '摆长L=(250～350) \[300\]' "$dir/zh.txt" || { echo "FAIL the Chinese prompt is missing"; fail=1; }
grep -q 'Length L=(250~350) \[300\]' "$dir/en.txt" || { echo "FAIL the English prompt is missing"; fail=1; }
LANG=en_GB.UTF-8 check "locale" 0 --headless --keys "$keys" --text "$dir/locale.txt"
cmp -s "$dir/default.txt" "$dir/locale.txt" || { echo "FAIL an English locale changed the language"; fail=1; }

# Same arguments, same bytes: a run through the title, the menu and a lesson.
keys='{wait 2}x{Right}{Right}{Enter} 30{Enter}{wait 2}{shot '"$dir"'/mid.png}'
for i in 1 2; do
  check "run $i" 0 --headless --keys "$keys" --after 1 --clock 23:59:58 \
    --screenshot "$dir/run$i.png" --text "$dir/run$i.txt"
  mv "$dir/mid.png" "$dir/mid$i.png" 2>/dev/null || { echo "FAIL no {shot} file"; fail=1; }
done
cmp -s "$dir/run1.png" "$dir/run2.png" || { echo "FAIL screenshots differ"; fail=1; }
cmp -s "$dir/run1.txt" "$dir/run2.txt" || { echo "FAIL text grids differ"; fail=1; }
cmp -s "$dir/mid1.png" "$dir/mid2.png" || { echo "FAIL {shot} files differ"; fail=1; }
[ "$(wc -l <"$dir/run1.txt")" = 11 ] || { echo "FAIL text grid is not 11 rows"; fail=1; }
file "$dir/run1.png" 2>/dev/null | grep -q '640 x 200' || python3 - "$dir/run1.png" <<'PY' || { echo "FAIL png size"; fail=1; }
import struct, sys
d = open(sys.argv[1], 'rb').read(24)
assert d[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', d[16:24]) == (640, 200)
PY

# A keys file works like --keys; Esc in the menu ends the program.
printf '{wait 31}\n{Esc}\n' >"$dir/keys"
check "keys file" 0 --headless --keys-file "$dir/keys" --text "$dir/k.txt"

# --record: a 640x480 GIF, the same bytes for the same run; a file that
# cannot be written is status 2 with a message, after the run.
for i in 1 2; do
  check "record $i" 0 --headless --keys '{wait 2} {wait 1}{Down}' --after 1 --record "$dir/rec$i.gif"
done
python3 - "$dir/rec1.gif" <<'PY' || { echo "FAIL --record wrote no 640x480 GIF"; fail=1; }
import struct, sys
d = open(sys.argv[1], "rb").read()
assert d[:6] == b"GIF89a" and struct.unpack("<HH", d[6:10]) == (640, 480) and d[-1:] == b";"
PY
cmp -s "$dir/rec1.gif" "$dir/rec2.gif" || { echo "FAIL recordings of the same run differ"; fail=1; }
check "record into a missing folder" 2 --headless --keys '{wait 1}' --record "$dir/none/r.gif"
grep -q "cannot write $dir/none/r.gif" "$dir/err" || { echo "FAIL no message for an unwritable recording"; fail=1; }
ls -a "$dir" | grep -q '\.rec1\.gif\.' && { echo "FAIL a temporary file was left behind"; fail=1; }

if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
