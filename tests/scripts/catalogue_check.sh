#!/usr/bin/env bash
# The English catalogue check: a text of the sources without English, an
# entry for no text, a too long or non-ASCII English and a doubled entry each
# stop the build with a message naming the text; a sound catalogue becomes
# a table with every pair.
set -u
tool="$(dirname "$0")/../../tools/make_catalogue.py"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
mkdir -p "$dir/src/lessons" "$dir/data"

# A lesson with two texts, one of them also in a comment ("注释" alone is not
# a text), and an ASCII literal that needs no English.
cat >"$dir/src/lessons/small.cpp" <<'CPP'
// "注释" is only a comment.
void Small() { Print("单摆"); Print("周期 T="); Print("ok"); /* "块" */ }
CPP

catalogue() { printf '%s\n' "$@" >"$dir/data/catalogue_en.txt"; }

refuse() { # name, expected words of the message
  if python3 "$tool" --check "$dir" >/dev/null 2>"$dir/err"; then
    echo "FAIL $1: accepted"; fail=1
  elif ! grep -qF -- "$2" "$dir/err"; then
    echo "FAIL $1: message does not say '$2':"; cat "$dir/err"; fail=1
  fi
}

catalogue 'zh "单摆"' 'en "Swing"'
refuse "text without English" '"周期 T=" has no English'
grep -q 'src/lessons/small.cpp:2' "$dir/err" || { echo "FAIL: the missing text's place is not named"; fail=1; }

catalogue 'zh "单摆"' 'en "Swing"' 'zh "周期 T="' 'en "T="' 'zh "摆长"' 'en "Length"'
refuse "English without a text" '"摆长" is no text of the program'

catalogue 'zh "单摆"' 'en "Pendulum"' 'zh "周期 T="' 'en "T="'
refuse "English longer than its Chinese" '"Pendulum" is 8 columns, its Chinese 4'

catalogue 'zh "单摆"' 'en "摆"' 'zh "周期 T="' 'en "T="'
refuse "English that is not ASCII" 'is not plain ASCII'

catalogue 'zh "单摆"' 'en "Bob"' 'zh "单摆"' 'en "Bob"' 'zh "周期 T="' 'en "T="'
refuse "a text translated twice" 'is translated twice'

catalogue 'zh "单摆"' 'en "Bob"' 'menu "A very long menu title"' 'zh "周期 T="' 'en "T="'
refuse "a menu title too long" 'longer than 14 letters'

# Sound: "en+" lets a text run longer; the table holds every pair.
catalogue '; a comment' 'zh "单摆"' 'en+ "Pendulum"' 'menu "Pendulum"' 'zh "周期 T="' 'en "T= \"x\""'
if python3 "$tool" "$dir" "$dir/out.cpp" 2>"$dir/err"; then
  grep -qF '{"\xE5\x8D\x95""\xE6\x91\x86""", "Pendulum", "Pendulum"},' "$dir/out.cpp" ||
    { echo "FAIL: the pendulum's pair is not in the table"; cat "$dir/out.cpp"; fail=1; }
  grep -qF '"T= \"x\"", nullptr},' "$dir/out.cpp" ||
    { echo "FAIL: the period's pair (quotes kept, no menu form) is not in the table"; fail=1; }
else
  echo "FAIL: a sound catalogue was refused:"; cat "$dir/err"; fail=1
fi

[ "$fail" = 0 ] && echo "catalogue check ok"
exit "$fail"
