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
kill $reader 2>/dev/null  # only if the program never opened the pipe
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

if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
