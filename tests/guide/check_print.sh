#!/usr/bin/env bash
# The guide's pages checked by an HTML validator (html-validate, npm) and
# printed by headless Chromium: every lesson must print as one A4 page.
# usage: tests/guide/check_print.sh GUIDE_DIR CHROMIUM
set -eu
guide=$(cd "${1:?usage: check_print.sh GUIDE_DIR CHROMIUM}" && pwd)
chromium=${2:?usage: check_print.sh GUIDE_DIR CHROMIUM}
here=$(cd "$(dirname "$0")" && pwd)
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null &&
  npx html-validate "$guide/zh.html" "$guide/en.html")
echo "guide html: valid"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for lang in zh en; do
  # Chromium refuses to run as root inside its sandbox; the page is our own.
  "$chromium" --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
    --user-data-dir="$tmp/profile" --print-to-pdf="$tmp/$lang.pdf" "file://$guide/$lang.html" \
    >/dev/null 2>&1
  pages=$(pdfinfo "$tmp/$lang.pdf" | awk '/^Pages:/ {print $2}')
  # Each lesson's page carries its mark "Quillmere X" (in print only).
  marks=""
  for p in $(seq 1 "$pages"); do
    mark=$(pdftotext -f "$p" -l "$p" "$tmp/$lang.pdf" - | grep -o 'Quillmere [A-V]' | cut -c11 | tr -d '\n')
    marks+="${mark:--}"
  done
  lessons=${marks##*-}  # the pages after the last one without a mark
  if [ "$lessons" != "ABCDEFGHIJKLMNOPQRSTUV" ]; then
    echo "FAIL: $lang.pdf: $pages pages, lesson marks page by page: $marks"
    failed=1
  else
    echo "guide print: $lang.pdf has $pages pages, one for each of the 22 lessons after $((pages - 22)) of contents and course"
  fi
done
exit $failed
