#!/usr/bin/env bash
# Installs a build into a scratch prefix with `cmake --install` and checks
# what a desktop and a user meet: the menu entry, the metainfo and the
# manual page pass their validators, one application id names the entry,
# the metainfo, the icons and the window's class, one version is printed
# everywhere, every icon is sharp at its size, and the installed program
# runs a lesson.
# usage: check_install.sh BUILD_DIR
set -u
build=${1:?usage: check_install.sh BUILD_DIR}
# shellcheck source=../../scripts/xvfb-lib.sh
. "$(dirname "$0")/../../scripts/xvfb-lib.sh"   # sets work, cleans up on exit

fail=0
bad() { echo "FAIL: $*"; fail=1; }
# A validator that is missing is a failure in CI, a skip elsewhere.
have() {
  command -v "$1" >/dev/null 2>&1 && return 0
  if [ -n "${CI:-}" ]; then bad "$1 is not installed (scripts/setup installs it)"; else
    echo "SKIP: $1 is not installed (scripts/setup installs it)"; fi
  return 1
}

root=$work/usr
cmake --install "$build" --prefix "$root" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
bin=$root/bin/quillmere
[ -x "$bin" ] || { echo "FAIL: no program in bin/"; exit 1; }

desktops=("$root"/share/applications/*.desktop)
[ ${#desktops[@]} = 1 ] && [ -f "${desktops[0]}" ] ||
  { echo "FAIL: want one menu entry, found: ${desktops[*]}"; exit 1; }
desktop=${desktops[0]}
id=$(basename "$desktop" .desktop)
metainfo=$root/share/metainfo/$id.metainfo.xml
man_page=$root/share/man/man1/quillmere.1.gz
doc=$root/share/doc/quillmere
echo "application id $id"
[[ $id =~ ^[a-z][a-z0-9]*(\.[A-Za-z][A-Za-z0-9_]*){2,}$ ]] || bad "$id is not a reverse-DNS id"

# --- the menu entry ---------------------------------------------------------
# A key of the main group; action NAME KEY, a key of a desktop action.
key() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$1=//p" "$desktop"; }
action() { sed -n "/^\[Desktop Action $1\]/,/^\[/ s/^$2=//p" "$desktop"; }
if have desktop-file-validate; then
  desktop-file-validate "$desktop" >"$work/dfv" 2>&1 || bad "desktop-file-validate: $(cat "$work/dfv")"
  # Not even a hint: one main category, so no menu lists the entry twice.
  grep -qE 'error:|warning:|hint:' "$work/dfv" && bad "desktop-file-validate: $(cat "$work/dfv")"
fi
[ "$(key StartupWMClass)" = "$id" ] || bad "StartupWMClass is '$(key StartupWMClass)', not $id"
[ "$(key Icon)" = "$id" ] || bad "Icon is '$(key Icon)', not $id"
[ "$(key Exec)" = quillmere ] || bad "Exec is '$(key Exec)'"
# The second way in: the course in English.
[ "$(key Actions)" = "english;" ] || bad "Actions is '$(key Actions)', not english;"
[ "$(action english Name)" = "Quillmere (English)" ] || bad "the English action is named '$(action english Name)'"
[ "$(action english Exec)" = "quillmere --lang en" ] || bad "the English action runs '$(action english Exec)'"
[ "$(key Categories)" = "Education;Physics;" ] || bad "Categories: $(key Categories)"
# Every text of the entry in English, in simplified Chinese and in the
# traditional Chinese of Taiwan and Hong Kong.
for k in Name GenericName Comment Keywords; do
  for suffix in '' '\[zh_CN\]' '\[zh_TW\]' '\[zh_HK\]'; do
    [ -n "$(key "$k$suffix")" ] || bad "the menu entry has no $k$suffix"
  done
done

# --- the metainfo -------------------------------------------------------------
if have appstreamcli; then
  appstreamcli validate --no-net "$metainfo" >"$work/asv" 2>&1 || bad "appstreamcli: $(cat "$work/asv")"
fi
# Prints: id, launchable, the release version, the number of list items, the
# screenshot file names.
python3 - "$metainfo" >"$work/meta" <<'EOF' || bad "the metainfo cannot be read"
import sys, xml.etree.ElementTree as ET
c = ET.parse(sys.argv[1]).getroot()
print(c.findtext("id"))
print(c.findtext("launchable"))
print(c.find("releases/release").get("version"))
print(len([li for li in c.findall("description/ul/li") if not li.attrib]))
for img in c.findall("screenshots/screenshot/image"):
    print(img.text.rsplit("/", 1)[-1], img.get("width"), img.get("height"))
EOF
mapfile -t meta <"$work/meta"
[ "${meta[0]:-}" = "$id" ] || bad "metainfo id is '${meta[0]:-}', not $id"
[ "${meta[1]:-}" = "$id.desktop" ] || bad "metainfo launchable is '${meta[1]:-}'"
version=${meta[2]:-none}
[ "${meta[3]:-0}" = 22 ] || bad "the metainfo lists ${meta[3]:-0} lessons, not 22"
# The screenshots it names are the ones the build made, at their stated size.
[ ${#meta[@]} -gt 4 ] || bad "the metainfo names no screenshot"
for line in "${meta[@]:4}"; do
  read -r name w h <<<"$line"
  shot=$build/screenshots/$name
  if [ ! -f "$shot" ]; then
    if [ -n "${CI:-}" ] || command -v convert >/dev/null; then bad "no screenshot $shot"; fi
    continue
  fi
  python3 - "$shot" "$w" "$h" <<'EOF' || bad "$shot is not ${w}x$h"
import struct, sys
d = open(sys.argv[1], "rb").read(24)
sys.exit(struct.unpack(">II", d[16:24]) != (int(sys.argv[2]), int(sys.argv[3])))
EOF
done

# What a software centre is given: the catalog AppStream composes from the
# installed tree keeps the Chinese description whole (it drops a language
# whose description is translated only in part) and says the course is in
# Chinese.
if [ ! -x /usr/libexec/appstreamcli-compose ]; then
  if [ -n "${CI:-}" ]; then bad "appstream-compose is not installed (scripts/setup installs it)"; else
    echo "SKIP: appstream-compose is not installed (scripts/setup installs it)"; fi
else
  appstreamcli compose --no-net --origin=quillmere --prefix=/usr --result-root="$work/compose" \
    "$(dirname "$root")" >"$work/compose.log" 2>&1 || bad "appstreamcli compose: $(cat "$work/compose.log")"
  python3 - "$work/compose/usr/share/swcatalog/xml/quillmere.xml.gz" "$id" <<'EOF' ||
import gzip, sys, xml.etree.ElementTree as ET
lang = "{http://www.w3.org/XML/1998/namespace}lang"
c = ET.parse(gzip.open(sys.argv[1])).getroot().find("component")
assert c is not None and c.findtext("id") == sys.argv[2], "no component " + sys.argv[2]
zh = [d for d in c.findall("description") if d.get(lang) == "zh_CN"]
assert zh, "no Chinese description"
items = zh[0].findall("ul/li")
assert len(items) == 22 and all("\u4e00" <= li.text[2] <= "\u9fff" for li in items), \
    "the Chinese description lists %d lessons" % len(items)
paragraphs = [p.text for p in zh[0].findall("p")]
assert len(paragraphs) == 3 and "虚拟时间" in paragraphs[-1], paragraphs
assert ("zh_CN", "100") in [(l.text, l.get("percentage")) for l in c.findall("languages/lang")]
EOF
    bad "the composed catalog: $(tail -3 "$work/compose.log")"
fi

# --- one version ----------------------------------------------------------------
[ "$("$bin" --version)" = "quillmere $version" ] ||
  bad "--version says '$("$bin" --version)', the metainfo's release is $version"
zcat "$man_page" | grep -q "^\.TH QUILLMERE 1 .*\"quillmere $version\"" ||
  bad "the manual page is not of version $version"
zcat "$doc/changelog.gz" | head -1 | grep -q "^quillmere ($version)" ||
  bad "the changelog does not start with version $version"
for f in README.md LICENSE copyright; do [ -s "$doc/$f" ] || bad "no $f in $doc"; done
# The teacher's guide is registered with doc-base, at the files installed.
docbase=$root/share/doc-base/quillmere-guide
if [ ! -f "$docbase" ]; then bad "the guide has no doc-base registration"; else
  for f in $(sed -n 's:^\(Index\|Files\)\: /usr/::p' "$docbase"); do
    compgen -G "$root/$f" >/dev/null || bad "doc-base names $f, which is not installed"
  done
fi
# One licence expression for the whole program, the same in the metainfo,
# the copyright file and the README (where it may be wrapped).
spdx=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$metainfo")
[[ $spdx == *" AND "*"WITH Font-exception-2.0"* ]] || bad "the metainfo's licence is '$spdx'"
flat() { tr -s ' \n' '  ' <"$1"; }
for f in copyright README.md; do
  flat "$doc/$f" | grep -qF "$spdx" || bad "$f does not state the licence $spdx"
done

# --- the manual page ------------------------------------------------------------------
if have man; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" >"$work/man.txt" 2>"$work/man.err" ||
    bad "man failed: $(cat "$work/man.err")"
  [ -s "$work/man.err" ] && bad "man --warnings: $(cat "$work/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION LESSONS OPTIONS KEYS "THE HEADLESS DRIVER" \
    "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "REPORTING BUGS" COPYRIGHT "SEE ALSO"; do
    grep -q "^$section\$" "$work/man.txt" || bad "the manual page has no $section"
  done
  # Every lesson by its letter, with its Chinese title where the terminal
  # shows Chinese; under LANG=C, with no warning, the English stands in.
  [ "$(sed -n '/^LESSONS$/,/^OPTIONS$/p' "$work/man.txt" | grep -cE '^ +[A-V] +[^ -~]+ \([a-z]')" = 22 ] ||
    bad "the manual page does not list the 22 lessons with their Chinese titles"
  grep -q "按任意键继续" "$work/man.txt" || bad "the manual page lost its Chinese"
  LC_ALL=C LANG=C MANWIDTH=80 man --warnings -l "$man_page" >"$work/man_c.txt" 2>"$work/man_c.err" ||
    bad "man under LANG=C failed: $(cat "$work/man_c.err")"
  [ -s "$work/man_c.err" ] && bad "man --warnings under LANG=C: $(head -3 "$work/man_c.err")"
  [ "$(sed -n '/^LESSONS$/,/^OPTIONS$/p' "$work/man_c.txt" | grep -cE '^ +[A-V] +[a-z]')" = 22 ] ||
    bad "under LANG=C the manual page does not list the 22 lessons in English"
  grep -q '"press any key to continue."' "$work/man_c.txt" ||
    bad "under LANG=C the key prompts have no English"
  LC_ALL=C grep -q '[^ -~]' "$work/man_c.txt" && bad "under LANG=C the manual page is not all ASCII"
  # Every option that --help lists is in the manual too.
  for opt in $("$bin" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$opt" "$work/man.txt" || bad "--help lists $opt, the manual page does not"
  done
fi

# --- the teacher's guide --------------------------------------------------------------
# Installed beside the README, named by --help, the manual page and the metainfo.
for lang in zh en; do
  [ -s "$doc/guide/$lang.html" ] || bad "no teacher's guide $doc/guide/$lang.html"
done
[ -e "$doc/guide/checks.json" ] && bad "the guide's test list is installed"
"$bin" --help | grep -q 'share/doc/quillmere/guide/zh.html' || bad "--help does not name the guide"
zgrep -q 'share/doc/quillmere/guide/zh.html' "$man_page" || bad "the manual page does not name the guide"
grep -q '<url type="help">.*/guide/</url>' "$metainfo" || bad "the metainfo's help link is not the guide"

# --- the icons -------------------------------------------------------------------------
# Every size a desktop asks for exists at its size (N@2: 2N pixels), in the
# program's four colours and clear only: a blurred enlargement would blend
# them. There is no scalable icon, which smoothing would blur at the sizes
# that are not multiples of its drawing, and no icon of a size not listed.
theme=$root/share/icons/hicolor
want_icons=()
for n in 16 20 22 24 32 40 48 64 80 96 128 256 20@2 40@2 80@2 96@2; do
  base=${n%@*}
  folder=${base}x$base${n#"$base"}
  px=$base
  [ "$n" != "$base" ] && px=$((base * ${n#*@}))
  png=$theme/$folder/apps/$id.png
  want_icons+=("$png")
  [ -f "$png" ] || { bad "no $folder icon"; continue; }
  python3 - "$png" "$px" <<'EOF' || bad "the $folder icon is not sharp $px-pixel art of the palette"
import subprocess, sys
path, n = sys.argv[1], int(sys.argv[2])
out = subprocess.run(["convert", path, "-format", "%w %h", "info:"], capture_output=True,
                     text=True, check=True).stdout.split()
assert out == [str(n), str(n)], out
raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                     check=True).stdout
palette = {(0, 0, 0), (0x55, 0xFF, 0xFF), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0xFF)}
seen = set()
for i in range(0, len(raw), 4):
    r, g, b, a = raw[i:i + 4]
    assert a in (0, 255) and (a == 0 or (r, g, b) in palette), (i // 4, r, g, b, a)
    if a: seen.add((r, g, b))
assert len(seen) >= 3, "the icon has %d colours" % len(seen)
EOF
done
extra=$(comm -23 <(find "$theme" -type f | sort) <(printf '%s\n' "${want_icons[@]}" | sort))
[ -z "$extra" ] || bad "icons beyond the listed sizes: $extra"
# The 20-pixel icon is a drawing of its own: the screen's black outline is
# whole, not a 24 or 16 drawing scaled and broken.
python3 - "$theme/20x20/apps/$id.png" <<'EOF' || bad "the 20x20 icon's screen has no whole outline"
import subprocess, sys
raw = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True,
                     check=True).stdout
px = lambda x, y: tuple(raw[3 * (20 * y + x):3 * (20 * y + x) + 3])
ring = ([(x, 1) for x in range(1, 19)] + [(x, 14) for x in range(1, 19)] +
        [(1, y) for y in range(1, 15)] + [(18, y) for y in range(1, 15)])
sys.exit(any(px(x, y) != (0, 0, 0) for x, y in ring))
EOF

# --- the installed program ---------------------------------------------------------------
"$bin" --headless --keys "{wait 31}I{Enter} {Enter}{wait 4}" --text "$work/lesson.txt" ||
  bad "the installed program's headless lesson ended with status $?"
grep -q '周期' "$work/lesson.txt" 2>/dev/null || bad "the installed program's lesson I shows no period"

# The window's class is the application id, so a dock pairs it with the entry.
if command -v Xvfb >/dev/null && command -v xprop >/dev/null && command -v xdotool >/dev/null; then
  if start_xvfb; then
    SDL_AUDIODRIVER=dummy "$bin" >"$work/out" 2>&1 &
    prog_pid=$!
    win=$(timeout 15 xdotool search --sync --name '^Quillmere$' 2>/dev/null | head -1)
    if [ -z "$win" ]; then bad "the installed program opened no window"; else
      class=$(xprop -id "$win" WM_CLASS)
      [ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || bad "window class: $class"
      # The window carries the 64-pixel icon itself, pixel for pixel.
      xprop -id "$win" -notype 32c _NET_WM_ICON >"$work/wm_icon"
      python3 - "$work/wm_icon" "$theme/64x64/apps/$id.png" <<'EOF' || bad "the window's icon is not the 64-pixel icon"
import subprocess, sys
values = [int(v) for v in open(sys.argv[1]).read().split("=", 1)[1].split(",")]
raw = subprocess.run(["convert", sys.argv[2], "-depth", "8", "rgba:-"], capture_output=True,
                     check=True).stdout
want = [64, 64] + [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
                   for i in range(0, len(raw), 4)]
sys.exit(values != want)
EOF
    fi
  else
    bad "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
  fi
elif [ -n "${CI:-}" ]; then
  bad "Xvfb, xprop and xdotool are needed in CI"
fi

if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
