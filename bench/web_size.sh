#!/usr/bin/env bash
# Builds the page (scripts/build-web) and measures what a browser downloads:
# the hosted page to start, what its plot panel fetches when first opened, and
# the one-file page, each brotli-compressed at quality 11 as a server sends it.
# usage: bench/web_size.sh [--no-build]
set -eu
cd "$(dirname "$0")/.."
[ "${1:-}" = --no-build ] || scripts/build-web >/dev/null
node bench/web_size.mjs build/web
