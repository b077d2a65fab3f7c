#!/usr/bin/env python3
"""Makes the teacher's guide: one offline HTML file per language.

The texts are written by hand in docs/guide/<lang>/ (one file per lesson and
the course chapter, in a small plain markup); docs/guide/runs.txt says which
keys each lesson is run with. Every number, picture and GIF in the guide
comes from a headless run of the program given on the command line, so the
guide always matches the build.

usage: make_guide.py QUILLMERE GUIDE_SOURCE_DIR OUT_DIR

Writes OUT_DIR/<lang>.html, OUT_DIR/images/<lang>-<letter>.png and .gif, and
OUT_DIR/checks.json: every picture with the command line that made it and
every quoted number with its run and where it stands in the run's text grid,
for the tests.
"""

import concurrent.futures
import html
import json
import os
import re
import subprocess
import sys
import tempfile

LETTERS = "ABCDEFGHIJKLMNOPQRSTUV"
LANGS = ("zh", "en")
# The program's own arguments for each language's screens.
SCREEN_ARGS = {"zh": [], "en": ["--lang", "en"]}
# Any first key ends the title screen; the runs start in the menu.
TITLE_KEY = "x"
KEY_TOKEN = re.compile(r"\{\{|\}\}|\{[^{}]*\}|[^{}]")


class GuideError(Exception):
    pass


# --- docs/guide/runs.txt --------------------------------------------------


def read_runs(path):
    """{letter: {"runs": {name: keys}, "order": [...], "values": {name: regex}, "gif": keys}}"""
    lessons = {}
    cur = None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            m = re.fullmatch(r"\[([A-V])\]", line.strip())
            if m:
                cur = lessons.setdefault(
                    m.group(1), {"runs": {}, "order": [], "values": {}, "gif": None, "picture": "default"})
                continue
            m = re.fullmatch(r"\s*(run|value|gif|picture)\s*(\w*)\s*=\s*(.*)", line)
            if not m or cur is None:
                raise GuideError(f"{path}:{n}: not understood: {line}")
            kind, name, text = m.groups()
            if kind == "run":
                cur["runs"][name] = text.strip()
                cur["order"].append(name)
            elif kind == "value":
                cur["values"][name] = re.compile(text.strip())
            elif kind == "picture":
                cur["picture"] = text.strip()
            else:
                cur["gif"] = text.strip()
    for letter in LETTERS:
        if letter not in lessons or "default" not in lessons[letter]["runs"]:
            raise GuideError(f"{path}: lesson {letter} has no default run")
        if lessons[letter]["picture"] not in lessons[letter]["runs"]:
            raise GuideError(f"{path}: lesson {letter}: no run {lessons[letter]['picture']}")
    return lessons


# --- the program's runs ---------------------------------------------------


def run_program(program, args):
    done = subprocess.run([program, "--headless", *args], capture_output=True)
    if done.returncode != 0:
        raise GuideError(f"{program} {' '.join(args)}: status {done.returncode}: "
                         f"{done.stderr.decode(errors='replace')}")


def grids_of_run(program, keys, workdir, tag, lang_args=()):
    """The text grid before every key of the run and at its end."""
    script = []
    n = 0
    for tok in KEY_TOKEN.findall(TITLE_KEY + keys):
        is_key = not (tok.startswith("{wait") or tok.startswith("{shot")
                      or tok.startswith("{text"))
        if is_key:
            script.append("{text %s}" % os.path.join(workdir, f"{tag}-{n:03d}.txt"))
            n += 1
        script.append(tok)
    end = os.path.join(workdir, f"{tag}-{n:03d}.txt")
    run_program(program, [*lang_args, "--keys", "".join(script), "--after", "0",
                          "--text", end])
    grids = []
    for i in range(n + 1):
        with open(os.path.join(workdir, f"{tag}-{i:03d}.txt"), encoding="utf-8") as f:
            grids.append(f.read().split("\n"))
    return grids


def find_value(grids, regex):
    """A match of regex in the run's grids: (value, grid, row, column).

    The value is the last group that matched, so one pattern can take the
    typed entry after a prompt and else the default in its brackets."""
    # The last grid that shows it: an entry stands behind its prompt only
    # once it has been typed.
    for g in reversed(range(len(grids))):
        for r, row in enumerate(grids[g]):
            m = regex.search(row)
            if not m:
                continue
            groups = [i for i in range(1, (m.lastindex or 0) + 1) if m.group(i) is not None]
            if not groups:
                raise GuideError(f"pattern {regex.pattern} has no group that matched")
            i = groups[-1]
            return m.group(i), g, r, m.start(i)
    return None


# A prompt: its words (one blank apart) up to the default in brackets.
PROMPT = re.compile(r"((?:\S+ )*\S+ \[[^\]]*\])\?")


def prompts_list(grids, lang, letter, checks, path):
    """The entry prompts of the default run, in the order they were asked,
    each with its range and its default as the screen shows them. A prompt
    is read from the grid where it first appears, before anything else is
    drawn beside it."""
    seen = {}
    for g, grid in enumerate(grids):
        for r, row in enumerate(grid):
            for m in PROMPT.finditer(row):
                seen.setdefault((r, m.end(1)), (m.group(1), g, r, m.start(1)))
    if not seen:
        raise GuideError(f"{path}: {{{{prompts}}}}: the lesson asks for nothing")
    items = []
    for text, g, r, c in sorted(seen.values(), key=lambda p: (p[1], p[2], p[3])):
        checks["quotes"].append({"lang": lang, "run": f"{letter}.default", "screens": lang,
                                 "value": text, "grid": g, "row": r, "column": c})
        items.append(f'<li><span class="prompt">{html.escape(text)}</span></li>')
    return '<ul class="prompts">' + "".join(items) + "</ul>"


def picture_args(keys, out, lang_args):
    # Pictures print on paper: black on white.
    return [*lang_args, "--keys", TITLE_KEY + keys, "--palette", "paper", "--after", "0",
            "--screenshot", out]


def gif_args(keys, out, lang_args):
    return [*lang_args, "--keys", TITLE_KEY + keys, "--after", "0", "--record", out]


# --- the plain markup -------------------------------------------------------


def inline(text):
    out = html.escape(text, quote=False)
    out = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", out)
    out = re.sub(r"`(.+?)`", r"<kbd>\1</kbd>", out)
    out = re.sub(r"\*(.+?)\*", r"<em>\1</em>", out)
    return out


def markup_to_html(text, placeholder):
    """A small plain markup: '## ' headings, paragraphs, '- ' lists, '| a | b |'
    tables (the first row heads the columns), '= formula' display lines, '$ command'
    lines,
    **strong**, *em*, `key`, and {{...}} filled in by placeholder()."""
    parts = []
    lines = text.split("\n")
    i = 0

    def fill(s):
        pieces = re.split(r"(\{\{[^{}]*\}\})", s)
        return "".join(placeholder(p[2:-2].strip()) if p.startswith("{{") else inline(p)
                       for p in pieces)

    while i < len(lines):
        line = lines[i].rstrip()
        if not line:
            i += 1
            continue
        if line.startswith("## "):
            parts.append(f"<h3>{fill(line[3:])}</h3>")
            i += 1
        elif line.startswith("- "):
            items = []
            while i < len(lines) and lines[i].startswith(("- ", "  ")) and lines[i].strip():
                if lines[i].startswith("- "):
                    items.append(lines[i][2:].strip())
                else:
                    items[-1] += " " + lines[i].strip()
                i += 1
            parts.append("<ul>" + "".join(f"<li>{fill(t)}</li>" for t in items) + "</ul>")
        elif line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
                if not all(re.fullmatch(r"-+", c) for c in cells):
                    rows.append(cells)
                i += 1
            head = "".join(f'<th scope="col">{fill(c)}</th>' for c in rows[0])
            body = "".join("<tr>" + "".join(f"<td>{fill(c)}</td>" for c in r) + "</tr>"
                           for r in rows[1:])
            parts.append(f"<table><thead><tr>{head}</tr></thead><tbody>{body}</tbody></table>")
        elif line.startswith("$ "):
            parts.append(f"<pre><code>{html.escape(line[2:], quote=False)}</code></pre>")
            i += 1
        elif line.startswith("= "):
            parts.append(f'<p class="formula">{fill(line[2:])}</p>')
            i += 1
        elif re.fullmatch(r"\{\{[^{}]*\}\}", line.strip()):
            parts.append(placeholder(line.strip()[2:-2].strip()))
            i += 1
        else:
            para = []
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(
                    ("## ", "- ", "|", "= ", "$ ")) and not re.fullmatch(r"\{\{[^{}]*\}\}",
                                                                   lines[i].strip()):
                para.append(lines[i].strip())
                i += 1
            parts.append(f"<p>{fill(' '.join(para))}</p>")
    return "\n".join(parts)


def split_title(text, path):
    first, _, rest = text.partition("\n")
    if not first.startswith("# "):
        raise GuideError(f"{path}: the first line must be '# title'")
    return first[2:].strip(), rest


# --- the guide --------------------------------------------------------------

WORDS = {
    "zh": {"title": "高中物理演示 教师手册", "lang": "zh-Hans", "contents": "目录",
           "lesson": "课", "picture": "演示画面", "gif": "动画",
           "other": "English", "other_file": "en.html", "course": "课程简介"},
    "en": {"title": "Quillmere: a teacher's guide", "lang": "en", "contents": "Contents",
           "lesson": "Lesson", "picture": "The demonstration", "gif": "Animation",
           "other": "中文", "other_file": "zh.html", "course": "The course"},
}


def image_lang(lang):
    """Whose pictures a language's pages show: their own, or the first
    language's while the program draws the same screens for both."""
    same = lang != LANGS[0] and SCREEN_ARGS[lang] == SCREEN_ARGS[LANGS[0]]
    return LANGS[0] if same else lang


def build(program, src, out):
    lessons = read_runs(os.path.join(src, "runs.txt"))
    os.makedirs(os.path.join(out, "images"), exist_ok=True)
    with open(os.path.join(src, "guide.css"), encoding="utf-8") as f:
        css = f.read()
    checks = {"pictures": [], "quotes": [], "runs": {}}
    with tempfile.TemporaryDirectory() as tmp, \
            concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        # The numbers come from the course's own (Chinese) screens: the same
        # numbers stand on the screens of every language.
        grid_jobs = {(L, name): pool.submit(grids_of_run, program, keys, tmp, f"{L}-{name}")
                     for L, les in lessons.items() for name, keys in les["runs"].items()}
        # The prompts are shown as each language's screens show them.
        prompt_jobs = {(lang, L): pool.submit(grids_of_run, program, les["runs"]["default"], tmp,
                                              f"{lang}-{L}-prompts", SCREEN_ARGS[lang])
                       for lang in LANGS for L, les in lessons.items()}
        media_jobs = []
        for lang in LANGS:
            if lang != LANGS[0] and SCREEN_ARGS[lang] == SCREEN_ARGS[LANGS[0]]:
                continue  # the same screens: the pages share the pictures
            for L, les in lessons.items():
                png = f"images/{lang}-{L}.png"
                gif = f"images/{lang}-{L}.gif"
                pa = picture_args(les["runs"][les["picture"]], os.path.join(out, png),
                                  SCREEN_ARGS[lang])
                ga = gif_args(les["gif"] or les["runs"]["default"], os.path.join(out, gif),
                              SCREEN_ARGS[lang])
                media_jobs.append(pool.submit(run_program, program, pa))
                media_jobs.append(pool.submit(run_program, program, ga))
                for file, args in ((png, pa), (gif, ga)):
                    # The output file comes last, after its option.
                    checks["pictures"].append({"file": file, "args": args[:-1]})
        grids = {k: j.result() for k, j in grid_jobs.items()}
        prompt_grids = {k: j.result() for k, j in prompt_jobs.items()}
        for j in media_jobs:
            j.result()
    for (L, name), _ in grids.items():
        checks["runs"][f"{L}.{name}"] = lessons[L]["runs"][name]
    checks["screen_args"] = SCREEN_ARGS
    checks["title_key"] = TITLE_KEY

    for lang in LANGS:
        w = WORDS[lang]
        body = []
        toc = []
        with open(os.path.join(src, lang, "course.txt"), encoding="utf-8") as f:
            course_title, course_text = split_title(f.read(), f.name)

        def no_placeholder(name, where="course.txt"):
            raise GuideError(f"{lang}/{where}: unknown {{{{{name}}}}}")

        body.append(f'<section class="course" id="course"><h2>{inline(course_title)}</h2>'
                    f"{markup_to_html(course_text, no_placeholder)}</section>")
        for L in LETTERS:
            les = lessons[L]
            path = os.path.join(src, lang, f"{L}.txt")
            with open(path, encoding="utf-8") as f:
                title, text = split_title(f.read(), path)

            def placeholder(name, L=L, les=les, path=path):
                shots = image_lang(lang)
                if name == "picture":
                    return (f'<figure class="shot"><img src="images/{shots}-{L}.png" '
                            f'width="640" height="200" alt="{html.escape(w["picture"])}: '
                            f'{html.escape(title)}"></figure>')
                if name == "gif":
                    return (f'<figure class="gif"><img src="images/{shots}-{L}.gif" '
                            f'width="640" height="480" alt="{html.escape(w["gif"])}: '
                            f'{html.escape(title)}"></figure>')
                if name == "prompts":
                    return prompts_list(prompt_grids[(lang, L)], lang, L, checks, path)
                m = re.fullmatch(r"(\w+)\.(\w+)", name)
                if not m or m.group(1) not in les["runs"] or m.group(2) not in les["values"]:
                    raise GuideError(f"{path}: unknown {{{{{name}}}}}")
                run, value = m.groups()
                found = find_value(grids[(L, run)], les["values"][value])
                if found is None:
                    raise GuideError(f"{path}: {{{{{name}}}}}: "
                                     f"/{les['values'][value].pattern}/ is not in the run's grids")
                text, g, r, c = found
                checks["quotes"].append({"lang": lang, "run": f"{L}.{run}", "screens": "zh",
                                         "value": text,
                                         "grid": g, "row": r, "column": c})
                return f'<span class="q">{html.escape(text)}</span>'

            content = markup_to_html(text, placeholder)
            body.append(f'<section class="lesson" id="lesson-{L}">'
                        f'<p class="mark">Quillmere {L}</p>'
                        f"<h2>{L} {inline(title)}</h2>\n{content}</section>")
            toc.append(f'<li><a href="#lesson-{L}">{L} {inline(title)}</a></li>')
        page = f"""<!DOCTYPE html>
<html lang="{w['lang']}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{html.escape(w['title'])}</title>
<style>
{css}</style>
</head>
<body>
<header class="top">
<h1>{html.escape(w['title'])}</h1>
<p class="langs"><a href="{w['other_file']}" hreflang="{WORDS['en' if lang == 'zh' else 'zh']['lang']}">{w['other']}</a></p>
<nav aria-label="{html.escape(w['contents'])}"><h2>{html.escape(w['contents'])}</h2><ol>
<li><a href="#course">{inline(course_title)}</a></li>
{chr(10).join(toc)}
</ol></nav>
</header>
<main>
{chr(10).join(body)}
</main>
</body>
</html>
"""
        with open(os.path.join(out, f"{lang}.html"), "w", encoding="utf-8") as f:
            f.write(page)
    with open(os.path.join(out, "checks.json"), "w", encoding="utf-8") as f:
        json.dump(checks, f, ensure_ascii=False, indent=1)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[2])
    try:
        build(*sys.argv[1:])
    except GuideError as e:
        sys.exit(f"make_guide: {e}")


if __name__ == "__main__":
    main()
