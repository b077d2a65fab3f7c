#!/usr/bin/env bash
# Builds the page (scripts/build-web), installs Chromium and playwright-core
# if missing, and measures the page: first frame, size, processor time.
# usage: bench/web_page.sh [SECONDS]   (each processor measurement, default 10)
set -eu
cd "$(dirname "$0")/.."
scripts/build-web >/dev/null
if [ ! -x /usr/bin/chromium ] || [ ! -d tests/web/node_modules/playwright-core ]; then
  echo "web_page.sh: run scripts/test-web once first (it installs Chromium and the npm packages)" >&2
  exit 1
fi
node bench/web_page.mjs build/web "${1:-10}"
