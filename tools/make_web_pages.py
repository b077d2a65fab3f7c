#!/usr/bin/env python3
"""Puts the page together around the program built for the browser.

usage: make_web_pages.py WEB_SOURCE_DIR PROGRAM_JS PROGRAM_WASM OUT_DIR

Writes OUT_DIR/index.html (with quillmere.js and quillmere.wasm beside it, for
hosting) and OUT_DIR/quillmere.html, one file with everything inside it that
opens from disk with no server and no network.
"""
import base64
import pathlib
import shutil
import sys


def without_comment_lines(js: str) -> str:
    # The page's own script is downloaded with every visit: its comment lines
    # and indentation stay in the source.
    lines = (line.strip() for line in js.splitlines())
    return "\n".join(line for line in lines if line and not line.startswith("//"))


def inline_script(js: str) -> str:
    # Nothing inside may end the script element early.
    return "<script>\n" + js.replace("</script", "<\\/script") + "\n</script>"


def main() -> int:
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    src, program_js, program_wasm, out = (pathlib.Path(a) for a in sys.argv[1:])
    template = (src / "page.html").read_text(encoding="utf-8")
    style = (src / "page.css").read_text(encoding="utf-8")
    page = without_comment_lines((src / "page.js").read_text(encoding="utf-8"))
    for mark in ("/*@STYLE@*/", "/*@PAGE@*/", "<!--@PROGRAM@-->"):
        if template.count(mark) != 1:
            print(f"make_web_pages: {mark} must appear once in page.html", file=sys.stderr)
            return 1
    shell = template.replace("/*@STYLE@*/", style).replace("/*@PAGE@*/", page)

    out.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(program_js, out / "quillmere.js")
    shutil.copyfile(program_wasm, out / "quillmere.wasm")
    (out / "index.html").write_text(
        shell.replace("<!--@PROGRAM@-->", '<script src="quillmere.js"></script>'), encoding="utf-8")

    wasm64 = base64.b64encode(program_wasm.read_bytes()).decode("ascii")
    # A plain loop decodes the program several times faster than a mapping
    # Uint8Array.from would.
    loader = ("(() => { const s = atob('" + wasm64 + "'); const b = new Uint8Array(s.length);"
              " for (let i = 0; i < s.length; i++) b[i] = s.charCodeAt(i);"
              " Module.wasmBinary = b; })();")
    program = inline_script(loader) + "\n" + inline_script(program_js.read_text(encoding="utf-8"))
    (out / "quillmere.html").write_text(shell.replace("<!--@PROGRAM@-->", program),
                                        encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
