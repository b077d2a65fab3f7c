#!/usr/bin/env python3
"""Checks the English catalogue against the program's Chinese texts and turns
it into a table the program links.

Every string literal in src/ that holds a character outside ASCII is a text
the program shows; data/catalogue_en.txt must give each one its English, and
every entry there must still be a text of the program. The build stops,
naming the text, when either is not so.

The catalogue is a list of pairs

    zh "摆长L=(250～350) [300]      "
    en "Length L=(250~350) [300]      "

in double quotes, so that blanks at either end are seen (a quote or a
backslash inside is written \\" or \\\\). Lines starting with ';' are
comments. The English is ASCII and at most as long as the Chinese in bytes
(a Chinese character is two columns), so it stands where the Chinese stands;
`en+` instead of `en` lets an English text run longer, where the room beside
the Chinese is known to be free (the run's text-cell checks hold it to that).
A line `menu "..."` after the English gives a shorter form for the menu,
where a lesson's title must fit under the highlight (14 letters).
The one character outside ASCII an English text may hold is the Greek
lambda, the wavelength's own symbol.

Usage: tools/make_catalogue.py REPO OUT.cpp
       tools/make_catalogue.py --check REPO     (only check)
       tools/make_catalogue.py --list REPO      (the texts, with their places)
"""

import os
import re
import sys

CATALOGUE = os.path.join("data", "catalogue_en.txt")
SKIP = {os.path.join("src", "shell", "artwork_data.cpp")}


def source_files(repo):
    for base, dirs, files in os.walk(os.path.join(repo, "src")):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(base, name)
                if os.path.relpath(path, repo) not in SKIP:
                    yield path


def literals(text):
    """(line, value) of each string literal in C++ source, comments skipped."""
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j, out = i + 1, []
            while j < n and text[j] != '"':
                if text[j] == "\\":
                    esc = text[j + 1]
                    out.append({"n": "\n", "t": "\t", "0": "\0"}.get(esc, esc))
                    j += 2
                else:
                    out.append(text[j])
                    j += 1
            yield line, "".join(out)
            i = j + 1
        else:
            i += 1


def program_texts(repo):
    """{text: [places]} of every literal with a character outside ASCII."""
    texts = {}
    for path in source_files(repo):
        with open(path, encoding="utf-8") as f:
            src = f.read()
        for line, value in literals(src):
            if any(ord(ch) > 0x7E for ch in value):
                texts.setdefault(value, []).append("%s:%d" % (os.path.relpath(path, repo), line))
    return texts


def unquote(s, where):
    s = s.strip()
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        sys.exit('%s: the text must stand in double quotes' % where)
    return re.sub(r'\\(.)', r'\1', s[1:-1])


def gb_width(text):
    """Columns on the screen: two for a Chinese character, one for ASCII."""
    return sum(1 if ord(ch) < 0x80 else 2 for ch in text)


ALLOWED = set("λ")
MENU_LETTERS = 14


def read_catalogue(path):
    """[(zh, en, longer_allowed, where, menu)] in file order."""
    entries, zh, zh_where = [], None, None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            where = "%s:%d" % (path, n)
            if not line.strip() or line.startswith(";"):
                continue
            key, _, rest = line.partition(" ")
            if key == "zh":
                if zh is not None:
                    sys.exit("%s: %s has no English before the next text" % (zh_where, zh))
                zh, zh_where = unquote(rest, where), where
            elif key in ("en", "en+"):
                if zh is None:
                    sys.exit("%s: English with no Chinese text before it" % where)
                en = unquote(rest, where)
                entries.append([zh, en, key == "en+", where, None])
                zh = None
            elif key == "menu":
                if zh is not None or not entries or entries[-1][4] is not None:
                    sys.exit("%s: a menu title follows the English of its text" % where)
                entries[-1][4] = unquote(rest, where)
            else:
                sys.exit("%s: a line is zh, en, en+ or menu and a quoted text" % where)
    if zh is not None:
        sys.exit("%s: %s has no English" % (zh_where, zh))
    return entries


def check(repo):
    path = os.path.join(repo, CATALOGUE)
    entries = read_catalogue(path)
    texts = program_texts(repo)
    problems, seen = [], {}
    for zh, en, longer, where, menu in entries:
        if zh in seen:
            problems.append("%s: \"%s\" is translated twice (also at %s)" % (where, zh, seen[zh]))
        seen[zh] = where
        if zh not in texts:
            problems.append("%s: \"%s\" is no text of the program" % (where, zh))
        for text in (en, menu or ""):
            if any((ord(ch) < 0x20 or ord(ch) > 0x7E) and ch not in ALLOWED for ch in text):
                problems.append("%s: the English \"%s\" is not plain ASCII" % (where, text))
        if menu is not None and len(menu) > MENU_LETTERS:
            problems.append("%s: the menu title \"%s\" is longer than %d letters"
                            % (where, menu, MENU_LETTERS))
        if not longer and gb_width(en) > gb_width(zh):
            problems.append("%s: \"%s\" is %d columns, its Chinese %d (shorten it, or en+ where "
                            "the room is free)" % (where, en, gb_width(en), gb_width(zh)))
    for text, places in sorted(texts.items(), key=lambda kv: kv[1][0]):
        if text not in seen:
            problems.append("%s: \"%s\" has no English in %s" % (places[0], text, CATALOGUE))
    if problems:
        sys.exit("\n".join(problems))
    return entries


def c_string(s):
    out = []
    for ch in s:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            out.append(ch)
        else:
            out.append("".join("\\x%02X" % b for b in ch.encode("utf-8")))
            out.append('""')  # a hex escape ends at the next non-hex digit
    return '"' + "".join(out) + '"'


def generate(entries):
    out = ["// Generated by tools/make_catalogue.py from data/catalogue_en.txt.",
           "#include \"shell/english.h\"", "", "namespace qm {", "", "namespace {", "",
           "// clang-format off",
           "constexpr CataloguePair kEnglish[] = {"]
    for zh, en, _, _, menu in entries:
        out.append("    {%s, %s, %s}," % (c_string(zh), c_string(en),
                                       c_string(menu) if menu is not None else "nullptr"))
    out += ["};", "// clang-format on", "", "}  // namespace", "",
            "std::span<const CataloguePair> EnglishPairs() { return kEnglish; }", "",
            "}  // namespace qm", ""]
    return "\n".join(out)


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--check":
        check(args[1])
        return
    if len(args) == 2 and args[0] == "--list":
        for text, places in sorted(program_texts(args[1]).items(), key=lambda kv: kv[1][0]):
            print("%-40s %s" % (" ".join(places), '"%s"' % text))
        return
    if len(args) != 2:
        sys.exit(__doc__)
    text = generate(check(args[0]))
    try:
        with open(args[1], encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(args[1], "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
