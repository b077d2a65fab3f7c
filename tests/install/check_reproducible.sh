#!/usr/bin/env bash
# Two clean clones of the commit, in folders of different names, each made
# into a package by scripts/package with no SOURCE_DATE_EPOCH given: the two
# packages are one file. On a difference it lists the members that differ.
# usage: check_reproducible.sh [REPO]   (default: this checkout's HEAD)
set -eu
repo=$(cd "${1:-$(dirname "$0")/../..}" && git rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)  # both clones build this one
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH
for name in first second-build; do
  git clone -q --no-local "$repo" "$work/$name"
  git -C "$work/$name" checkout -q --detach "$commit"
  (cd "$work/$name" && scripts/package >"$work/$name.log" 2>&1) ||
    { cat "$work/$name.log"; echo "FAIL: scripts/package in $name"; exit 1; }
done
a=$(ls "$work"/first/build/package/*.deb)
b=$(ls "$work"/second-build/build/package/*.deb)
sha_a=$(sha256sum <"$a")
sha_b=$(sha256sum <"$b")
if [ "$sha_a" = "$sha_b" ]; then
  echo "reproducible: both builds are ${sha_a%% *}"
  exit 0
fi
echo "FAIL: two builds of one commit differ"
for deb in "$a" "$b"; do
  mkdir -p "$deb.x/control" "$deb.x/data"
  dpkg-deb --ctrl-tarfile "$deb" | tar -x -C "$deb.x/control"
  dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$deb.x/data"
  dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time >"$deb.ctrl.list"
  dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time >"$deb.data.list"
done
diff "$a.ctrl.list" "$b.ctrl.list" || true
diff "$a.data.list" "$b.data.list" || true
diff -rq "$a.x" "$b.x" || true
exit 1
