#!/usr/bin/env bash
# The headless driver's output files: every write error is reported (one
# line, status 2), a failed write leaves the old file whole, and nothing but
# the regular file named ever changes: devices, pipes, links and folders stay.
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$(mktemp -d)
chmod 755 "$dir"
trap 'chmod -R u+rwx "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
fail=0
bad() { echo "FAIL $*"; fail=1; }

# Everything in the folder: type, name, link target, and a regular file's bytes.
listing() {
  (cd "$dir/w" && find . -mindepth 1 -printf '%y %p %l\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# run NAME WANT_STATUS WANT_STDERR_LINES ARGS... : runs the program in $dir/w.
run() {
  local name=$1 want=$2 lines=$3; shift 3
  (cd "$dir/w" && "$@") >"$dir/out" 2>"$dir/err"
  local got=$?
  [ "$got" = "$want" ] || { bad "$name: status $got, want $want"; cat "$dir/err"; }
  [ "$(wc -l <"$dir/err")" = "$lines" ] || { bad "$name: $(wc -l <"$dir/err") lines on stderr, want $lines"; cat "$dir/err"; }
}

fresh() { rm -rf "$dir/w"; mkdir -p "$dir/w"; chmod 755 "$dir/w"; }
title=(--headless --keys '{wait 1}' --after 0)

# A file size limit cuts both files off: the old ones stay whole.
fresh
echo "old picture" >"$dir/w/s.png"
echo "old text" >"$dir/w/t.txt"
before=$(listing)
run "size limit" 2 2 prlimit --fsize=100 -- "$bin" "${title[@]}" --screenshot s.png --text t.txt
[ "$(listing)" = "$before" ] || bad "size limit: the folder changed"
grep -qx 'quillmere: cannot write s.png: File too large' "$dir/err" || bad "size limit: no message for s.png"
grep -qx 'quillmere: cannot write t.txt: File too large' "$dir/err" || bad "size limit: no message for t.txt"

# A full device, directly and through a link: reported, never removed.
fresh
mknod "$dir/w/full" c 1 7 2>/dev/null || ln -s /dev/full "$dir/w/full"
ln -s full "$dir/w/via-link"
before=$(listing)
run "full device" 2 1 "$bin" "${title[@]}" --screenshot full
grep -qx 'quillmere: cannot write full: No space left on device' "$dir/err" || bad "full device: message"
run "full device through a link" 2 1 "$bin" "${title[@]}" --text via-link
grep -qx 'quillmere: cannot write via-link: No space left on device' "$dir/err" ||
  bad "full device through a link: message"
[ "$(listing)" = "$before" ] || bad "full device: the folder changed"
[ -c /dev/full ] || bad "/dev/full is gone"

# A pipe is written in place and stays a pipe.
fresh
mkfifo "$dir/w/pipe"
cat "$dir/w/pipe" >"$dir/piped.png" &
reader=$!
run "pipe" 0 0 "$bin" "${title[@]}" --screenshot pipe
# Only a program that never opened the pipe leaves the reader waiting; one
# that did must not be cut off before it has copied everything.
[ -s "$dir/err" ] && kill $reader 2>/dev/null
wait $reader
[ -p "$dir/w/pipe" ] || bad "pipe: replaced"
head -c 8 "$dir/piped.png" | od -An -c | grep -q 'P   N   G' || bad "pipe: no PNG came through"

# A link to a regular file: the file is replaced, the link stays.
fresh
mkdir "$dir/w/real"
echo old >"$dir/w/real/t.txt"
ln -s real/t.txt "$dir/w/link.txt"
run "link" 0 0 "$bin" "${title[@]}" --text link.txt
[ -L "$dir/w/link.txt" ] || bad "link: the link was replaced"
[ "$(wc -l <"$dir/w/real/t.txt")" = 11 ] || bad "link: the file it names was not written"
[ "$(find "$dir/w" -mindepth 1 | wc -l)" = 3 ] || bad "link: files left beside ($(find "$dir/w"))"

# A folder the program may not write in, and a path through a file.
fresh
echo "old text" >"$dir/w/t.txt"
chmod 555 "$dir/w"
before=$(listing)
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
run "read-only folder" 2 1 "${as_user[@]}" "$bin" "${title[@]}" --text t.txt
[ "$(listing)" = "$before" ] || bad "read-only folder: the folder changed"
grep -qx 'quillmere: cannot write t.txt: Permission denied' "$dir/err" || bad "read-only folder: message"
chmod 755 "$dir/w"
before=$(listing)
run "parent is a file" 2 1 "$bin" "${title[@]}" --screenshot t.txt/s.png
[ "$(listing)" = "$before" ] || bad "parent is a file: the folder changed"
grep -qx 'quillmere: cannot write t.txt/s.png: Not a directory' "$dir/err" || bad "parent is a file: message"

# A {shot} or {text} that fails does not stop the run: the rest is written,
# then the failure is reported.
fresh
run "failed {shot}" 2 1 "$bin" --headless --keys '{shot no/such/dir/a.png}{wait 1}{text mid.txt}' \
  --after 0 --text end.txt
grep -qx 'quillmere: cannot write no/such/dir/a.png: No such file or directory' "$dir/err" ||
  bad "failed {shot}: message"
[ -s "$dir/w/mid.txt" ] && [ -s "$dir/w/end.txt" ] || bad "failed {shot}: the run did not go on"

# Runs writing one path at the same moment all succeed and leave one whole
# picture, one of theirs.
fresh
pids=()
for c in 10:00:00 10:00:01 10:00:02 10:00:03 10:00:04 10:00:05; do
  (cd "$dir/w" && "$bin" --headless --keys '{wait 2}' --clock "$c" --after 0 --screenshot same.png \
    --text "ref-$c.txt" && "$bin" --headless --keys '{wait 2}' --clock "$c" --after 0 \
    --screenshot "ref-$c.png") &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || bad "concurrent runs: one failed"; done
found=0
for r in "$dir"/w/ref-*.png; do cmp -s "$r" "$dir/w/same.png" && found=1; done
[ $found = 1 ] || bad "concurrent runs: same.png is none of the pictures"
[ "$(ls -A "$dir/w" | wc -l)" = 13 ] || bad "concurrent runs: files left beside ($(ls -A "$dir/w"))"

# Refused before the run: one path for both outputs, a folder or an endless
# device as the key script, waits beyond a day.
fresh
for args in "--screenshot a.out --text ./a.out" \
            "--screenshot a.out --text $dir/w/a.out" \
            "--keys-file . --text t.txt" \
            "--keys-file /dev/zero --text t.txt" \
            "--after 86400.5 --text t.txt"; do
  fresh
  # shellcheck disable=SC2086
  run "refused: $args" 2 2 timeout 20 "$bin" --headless $args
  [ -z "$(ls -A "$dir/w")" ] || bad "refused: $args wrote $(ls -A "$dir/w")"
done
run "refused: a wait of more than a day" 2 2 "$bin" --headless --keys '{wait 86401}' --text t.txt
grep -q '^quillmere: key script: {wait 86401} waits longer than a day' "$dir/err" ||
  bad "no message for a long wait"
[ -z "$(ls -A "$dir/w")" ] || bad "refused: a long wait wrote $(ls -A "$dir/w")"
grep -q 'longer than 64 MiB' <("$bin" --headless --keys-file /dev/zero 2>&1) || bad "no size in the message"
run "a day is allowed" 0 0 "$bin" --headless --keys '{wait 31}{Esc}' --after 86400

# The output paths, one table: NAME :: STATUS :: STDERR :: SETUP :: RUN ::
# CHECK. SETUP, RUN and CHECK are shell run in a fresh folder ($B the
# program, "${T[@]}" a short run through the title, "${V[@]}" lesson V's
# four minutes, "${DAY[@]}" a day of lesson I's pendulum, $NOBODY a prefix that runs a command as another user when
# the test is root); STDERR is the first line of standard error ("" for
# none at all).
B=$bin
T=(--headless --keys '{wait 1}' --after 0)
V=(--headless --keys '{wait 31}V{Enter}{Enter}{wait 300}{Enter}{Esc}')
DAY=(--headless --keys '{wait 31}I{Enter}{Enter}{Enter}{wait 86400}{Esc}')
NOBODY=""
[ "$(id -u)" = 0 ] && NOBODY="setpriv --reuid=65534 --regid=65534 --clear-groups"
rows=(
  # Standard output and descriptors are written where they stand.
  'stdout appended :: 0 ::  :: echo old >log.txt :: $B "${T[@]}" --text /dev/stdout >>log.txt :: [ "$(head -1 log.txt)" = old ] && [ "$(wc -l <log.txt)" = 12 ] && [ "$(ls)" = log.txt ]'
  '"-" appended :: 0 ::  :: echo old >log.txt :: $B "${T[@]}" --text - >>log.txt :: [ "$(head -1 log.txt)" = old ] && [ "$(wc -l <log.txt)" = 12 ]'
  'stdout a pipe :: 0 ::  :: : :: $B "${T[@]}" --record /dev/stdout | cat >got.gif :: [ "$(head -c 6 got.gif)" = GIF89a ] && [ "$(ls)" = got.gif ]'
  '"-" a pipe :: 0 ::  :: : :: $B "${T[@]}" --screenshot - | cat >got.png :: [ "$(head -c 4 got.png | tail -c 3)" = PNG ]'
  'a process substitution :: 0 ::  :: : :: $B "${T[@]}" --text >(cat >got.txt); wait $! :: [ "$(wc -l <got.txt)" = 11 ]'
  '/dev/fd/3 of a deleted file :: 0 ::  :: : :: { rm gone.txt; $B "${T[@]}" --text /dev/fd/3 && wc -l </dev/fd/3 >lines; } 3>gone.txt :: [ "$(cat lines)" = 11 ] && [ "$(ls)" = lines ]'
  'a descriptor not open :: 2 :: quillmere: cannot write /dev/fd/87: Bad file descriptor :: : :: $B "${T[@]}" --text /dev/fd/87 :: [ -z "$(ls)" ]'
  # A reader that goes early: reported, the other outputs still written.
  'a pipe closed early :: 2 :: quillmere: cannot write f: Broken pipe :: mkfifo f; (head -c 10 f >/dev/null &) :: $B "${V[@]}" --record f --text t.txt :: [ -p f ] && [ "$(wc -l <t.txt)" = 11 ]'
  'stdout closed early :: 2 :: quillmere: cannot write -: Broken pipe :: : :: $B "${V[@]}" --record - --text t.txt | head -c 10 >/dev/null :: [ "$(wc -l <t.txt)" = 11 ]'
  # Two outputs in one file, a repeated output, an empty path: refused.
  'one file spelled twice :: 2 :: quillmere: --screenshot ./same.png and --record same.png are one file; give each a file of its own :: : :: $B "${T[@]}" --record same.png --screenshot ./same.png :: [ -z "$(ls)" ]'
  'one file through a link :: 2 :: quillmere: --screenshot s.png and --text l.png are one file; give each a file of its own :: echo old >s.png; ln -s s.png l.png :: $B "${T[@]}" --text l.png --screenshot s.png :: [ "$(cat s.png)" = old ]'
  'one file by a hard link :: 2 :: quillmere: --screenshot b and --record a are one file; give each a file of its own :: echo old >a; ln a b :: $B "${T[@]}" --record a --screenshot b :: [ "$(cat b)" = old ]'
  'stdout is the file :: 2 :: quillmere: --screenshot log.txt and --text /dev/stdout are one file; give each a file of its own :: echo old >log.txt :: $B "${T[@]}" --text /dev/stdout --screenshot log.txt >>log.txt :: [ "$(cat log.txt)" = old ]'
  '"-" twice :: 2 :: quillmere: --text - and --record /dev/stdout are one file; give each a file of its own :: : :: $B "${T[@]}" --text - --record /dev/stdout | cat >got :: [ ! -s got ]'
  'a {shot} into an output :: 2 :: quillmere: key script: ./r.gif is the file of --record r.gif; give each a file of its own :: : :: $B --headless --keys "{shot ./r.gif}" --record r.gif :: [ -z "$(ls)" ]'
  '/dev/null for all :: 0 ::  :: : :: $B "${T[@]}" --text /dev/null --screenshot /dev/null --record /dev/null :: [ -z "$(ls)" ]'
  'a repeated --screenshot :: 2 :: quillmere: give --screenshot only once :: : :: $B "${T[@]}" --screenshot a.png --screenshot b.png :: [ -z "$(ls)" ]'
  'a repeated --text :: 2 :: quillmere: give --text only once :: : :: $B "${T[@]}" --text a.txt --text a.txt :: [ -z "$(ls)" ]'
  'a repeated --record :: 2 :: quillmere: give --record only once :: : :: $B "${T[@]}" --record a.gif --record b.gif :: [ -z "$(ls)" ]'
  'an empty --screenshot :: 2 :: quillmere: --screenshot needs a file name :: : :: $B "${T[@]}" --screenshot "" --text t.txt :: [ -z "$(ls)" ]'
  'an empty --text :: 2 :: quillmere: --text needs a file name :: : :: $B "${T[@]}" --text "" :: [ -z "$(ls)" ]'
  'an empty --record :: 2 :: quillmere: --record needs a file name :: : :: $B "${T[@]}" --record "" :: [ -z "$(ls)" ]'
  # What a file was stays with it: its user, links, owner, group, mode.
  'a read-only file :: 2 :: quillmere: cannot write ro.txt: Permission denied :: echo old >ro.txt; chmod 444 ro.txt; chmod 777 . :: $NOBODY $B "${T[@]}" --text ro.txt :: [ "$(cat ro.txt)" = old ] && [ "$(ls -A)" = ro.txt ]'
  'hard links kept :: 0 ::  :: echo old >a; ln a b :: $B "${T[@]}" --text a :: [ "$(wc -l <b)" = 11 ] && [ "$(stat -c %h a)" = 2 ] && [ "$(ls -A | wc -l)" = 2 ]'
  'hard links under a size limit :: 2 :: quillmere: cannot write a: File too large :: echo old >a; ln a b :: prlimit --fsize=100 -- $B "${T[@]}" --text a :: [ "$(cat b)" = old ] && [ "$(ls -A | wc -l)" = 2 ]'
  'owner, group and mode kept :: 0 ::  :: echo old >o; [ -z "$NOBODY" ] || chown 12345:23456 o; chmod 604 o :: $B "${T[@]}" --text o :: [ "$(wc -l <o)" = 11 ] && [ "$(stat -c %a o)" = 604 ] && { [ -z "$NOBODY" ] || [ "$(stat -c %u:%g o)" = 12345:23456 ]; }'
  'another user'"'"'s group-writable file :: 0 ::  :: echo old >o; chmod 777 .; [ -z "$NOBODY" ] || chown 12345:65534 o; chmod 664 o :: $NOBODY $B "${T[@]}" --text o :: [ "$(wc -l <o)" = 11 ] && { [ -z "$NOBODY" ] || [ "$(stat -c %u o)" = 12345 ]; } && [ "$(ls -A)" = o ]'
  'a sticky folder :: 0 ::  :: echo old >o; chmod 1777 .; [ -z "$NOBODY" ] || chown 12345 o; chmod 666 o :: $NOBODY $B "${T[@]}" --text o :: [ "$(wc -l <o)" = 11 ] && { [ -z "$NOBODY" ] || [ "$(stat -c %u o)" = 12345 ]; } && [ "$(ls -A)" = o ]'
  # A signal mid-recording takes the half-made file with it, the old one stays.
  'SIGTERM mid-recording :: 143 ::  :: echo old >big.gif :: timeout --preserve-status -s TERM 1 $B "${DAY[@]}" --record big.gif :: [ "$(cat big.gif)" = old ] && [ "$(ls -A)" = big.gif ]'
  'SIGINT mid-recording :: 130 ::  :: echo old >big.gif :: timeout --preserve-status -s INT 1 $B "${DAY[@]}" --record big.gif :: [ "$(cat big.gif)" = old ] && [ "$(ls -A)" = big.gif ]'
  'SIGHUP mid-recording :: 129 ::  :: : :: timeout --preserve-status -s HUP 1 $B "${DAY[@]}" --record big.gif :: [ -z "$(ls -A)" ]'
  'a folder not open to new files :: 0 ::  :: echo old >o; [ -z "$NOBODY" ] || chown 65534 o; chmod 555 . :: $NOBODY $B "${T[@]}" --text o :: [ "$(wc -l <o)" = 11 ] && [ "$(ls -A)" = o ]'
)
for row in "${rows[@]}"; do
  fields=()
  while [[ $row == *' :: '* ]]; do fields+=("${row%% :: *}"); row=${row#* :: }; done
  fields+=("$row")
  [ ${#fields[@]} = 6 ] || { bad "a row of ${#fields[@]} fields: ${fields[0]}"; continue; }
  name=${fields[0]} want=${fields[1]} stderr=${fields[2]} setup=${fields[3]} cmd=${fields[4]} check=${fields[5]}
  fresh
  (cd "$dir/w" && eval "$setup") || bad "$name: setup failed"
  (cd "$dir/w" && set -o pipefail && eval "$cmd") >"$dir/out" 2>"$dir/err"
  got=$?
  [ "$got" = "$want" ] || bad "$name: status $got, want $want"
  if [ -z "$stderr" ]; then
    [ ! -s "$dir/err" ] || bad "$name: standard error: $(cat "$dir/err")"
  else
    [ "$(head -1 "$dir/err")" = "$stderr" ] || bad "$name: standard error: $(cat "$dir/err")"
  fi
  (cd "$dir/w" && eval "$check") || bad "$name: $check does not hold ($(ls -lA "$dir/w" | tail -n +2 | tr '\n' ';'))"
  chmod 755 "$dir/w"
done

if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
