#!/usr/bin/env bash
# The layering check must fail on each kind of violation, pass on the clean
# tree, and take no word in a comment or a string for code. It runs on a
# few real files copied into a scratch tree, one injected fault at a time.
# usage: layering_check.sh [path/to/quillmere]   (the program is not needed)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-layering"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# One file of each layer.
files=(
  lessons/circular/pendulum.cpp
  shell/frame.cpp
  console/console.cpp
  platform/platform.h
  platform/host/scaler.cpp
  platform/headless/headless_platform.cpp
  platform/sdl/sdl_platform.cpp
  app/driver.cpp
)
fresh() {
  rm -rf "$work/tree"
  for f in "${files[@]}"; do
    mkdir -p "$work/tree/src/$(dirname "$f")"
    cp "$root/src/$f" "$work/tree/src/$f"
  done
}

fresh
"$check" "$work/tree" >"$work/out" || fail "the clean copy fails the check: $(cat "$work/out")"
"$check" "$root" >"$work/out" || fail "the source tree fails the check: $(cat "$work/out")"
echo "ok: the clean tree passes"

# file | line appended to it | what the report must name ("" = must pass)
cases=(
  'lessons/circular/pendulum.cpp|#include "console/console.h"|may not include "console/console.h"'
  'lessons/circular/pendulum.cpp|#include "shell/artwork.h"|may not include "shell/artwork.h"'
  'shell/frame.cpp|#include "platform/keys.h"|may not include "platform/keys.h"'
  'shell/frame.cpp|#include "platform/headless/key_script.h"|may not include'
  'console/console.cpp|#include "platform/host/scaler.h"|may not include "platform/host/scaler.h"'
  'console/console.cpp|#include "shell/frame.h"|may not include "shell/frame.h"'
  'console/console.cpp|#include "platform/keys.h"|'
  'platform/platform.h|#include "console/console.h"|may not include "console/console.h"'
  'platform/host/scaler.cpp|#include "platform/sdl/sdl_platform.h"|may not include'
  'platform/headless/headless_platform.cpp|#include "platform/sdl/sdl_platform.h"|may not include'
  'platform/headless/headless_platform.cpp|#include "console/console.h"|may not include'
  'platform/headless/headless_platform.cpp|#include "platform/host/palette.h"|'
  'platform/sdl/sdl_platform.cpp|#include "app/driver.h"|may not include "app/driver.h"'
  'app/driver.cpp|#include "../console/console.h"|climbs out of its folder'
  'platform/headless/headless_platform.cpp|#include <SDL.h>|<SDL.h> belongs to src/platform/sdl'
  'console/console.cpp|#include <thread>|<thread> (threads)'
  'shell/frame.cpp|#include <chrono>|<chrono> (clocks)'
  'lessons/circular/pendulum.cpp|#include <fstream>|<fstream> (file or stream I/O)'
  'console/console.cpp|void Nap() { std::this_thread::sleep_for(kStep); }|sleeping (sleep_for'
  'shell/frame.cpp|void Nap() { usleep(1000); }|sleeping (usleep'
  'lessons/circular/pendulum.cpp|std::thread worker;|threads (std::thread)'
  'console/console.cpp|auto t0 = std::chrono::steady_clock::now();|clocks (std::chrono)'
  'shell/frame.cpp|long Now() { return time(nullptr); }|clocks (time('
  'console/console.cpp|const char* home = std::getenv("HOME");|the environment (getenv)'
  'shell/frame.cpp|void Log() { std::cerr << 1; }|file or stream I/O (std::cerr)'
  'console/console.cpp|void Save() { fopen("x", "w"); }|file or stream I/O (fopen('
  'console/console.cpp|// a comment may say sleep(1) or std::thread|'
  'shell/frame.cpp|const char* kText = "do not sleep(1) or getenv here";|'
  'console/console.cpp|/* time(nullptr) in a block comment */|'
  'console/console.cpp|int ReadTime(int x) { return x; } int y = 1'"'"'000;|'
  'platform/host/scaler.cpp|void Nap() { std::this_thread::sleep_for(kStep); }|'
  'app/driver.cpp|#include "platform/sdl/sdl_platform.h"|'
  'new/thing.cpp||no layering rule for folder src/new'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  fresh
  mkdir -p "$work/tree/src/$(dirname "$file")"
  printf '%s\n' "$line" >>"$work/tree/src/$file"
  "$check" "$work/tree" >"$work/out"
  rc=$?
  if [ -z "$want" ]; then
    [ "$rc" -eq 0 ] || fail "src/$file with '$line' should pass: $(cat "$work/out")"
    echo "ok: allowed in src/$file: $line"
  else
    [ "$rc" -eq 1 ] || fail "src/$file with '$line' passes the check (status $rc)"
    grep -qF "$file" "$work/out" || fail "the report does not name src/$file: $(cat "$work/out")"
    grep -qF -- "$want" "$work/out" || fail "src/$file with '$line': expected '$want' in: $(cat "$work/out")"
    echo "ok: caught in src/$file: $line"
  fi
done
echo "PASS: the layering check catches every injected violation"
