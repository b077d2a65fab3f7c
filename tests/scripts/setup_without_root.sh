#!/usr/bin/env bash
# scripts/setup run by a user who is not root: with sudo it installs through
# sudo; without sudo it says in one line what to do (su -c) and fails,
# installing nothing.
set -u
setup="$(dirname "$0")/../../scripts/setup"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# A PATH of only what the script needs, so that a sudo of this machine is
# not found; as root, the script runs as nobody.
mkdir "$dir/bin"
for tool in dpkg-query grep id; do ln -s "$(command -v "$tool")" "$dir/bin/$tool"; done
cp "$setup" "$dir/setup"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIP: setpriv is missing"; exit 0; }
  as_user=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
fi
missing=quillmere-no-such-package
run() { (cd "$dir" && PATH=$dir/bin "${as_user[@]}" /bin/bash "$dir/setup" --only "$missing") \
  >"$dir/out" 2>"$dir/err"; }

run
status=$?
[ "$status" = 1 ] || bad "without sudo: status $status, want 1"
[ ! -s "$dir/out" ] || bad "without sudo: printed $(cat "$dir/out")"
[ "$(wc -l <"$dir/err")" = 1 ] || bad "without sudo: want one line, got: $(cat "$dir/err")"
grep -qF "su -c 'apt-get install $missing'" "$dir/err" ||
  bad "without sudo: the message does not say su -c: $(cat "$dir/err")"

# A sudo that records what it was asked to run.
printf '#!/bin/bash\necho "$*" >>%s/sudo.log\n' "$dir" >"$dir/bin/sudo"
chmod 755 "$dir/bin/sudo"
touch "$dir/sudo.log" && chmod 666 "$dir/sudo.log"
run
status=$?
[ "$status" = 0 ] || bad "with sudo: status $status: $(cat "$dir/err")"
grep -q "^apt-get install .*$missing" "$dir/sudo.log" ||
  bad "with sudo: sudo was not asked to install: $(cat "$dir/sudo.log")"

[ $fail = 0 ] && echo "setup without root: ok"
exit $fail
