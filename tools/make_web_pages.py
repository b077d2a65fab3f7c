#!/usr/bin/env python3
"""Puts the page together around the program built for the browser.

usage: make_web_pages.py WEB_SOURCE_DIR PROGRAM_JS PROGRAM_WASM OUT_DIR [ICON_192 ICON_512]

Writes OUT_DIR/index.html (with quillmere.js and quillmere.wasm beside it, for
hosting, and plot.js, which it fetches when its plot panel is first opened)
and OUT_DIR/quillmere.html, one file with everything inside it that
opens from disk with no server and no network. With the icons, the hosted
page also gets a web app manifest (quillmere.webmanifest, icon-192.png,
icon-512.png) and a service worker (service-worker.js) that keeps its files
for use without a network; the one-file page has neither.
"""
import base64
import hashlib
import json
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


def write_installable(out: pathlib.Path, icons: list) -> str:
    """The manifest and its icons; returns what the hosted page's head links."""
    for size, icon in zip((192, 512), icons):
        shutil.copyfile(icon, out / f"icon-{size}.png")
    manifest = {
        "name": "Quillmere",
        "short_name": "Quillmere",
        "description": "高中物理力学微机演示 / a physics course for senior secondary school",
        "lang": "zh-CN",
        "start_url": "index.html",
        "scope": "./",
        "display": "standalone",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": [{"src": f"icon-{size}.png", "sizes": f"{size}x{size}", "type": "image/png"}
                  for size in (192, 512)],
    }
    (out / "quillmere.webmanifest").write_text(
        json.dumps(manifest, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    return ('<link rel="manifest" href="quillmere.webmanifest">\n'
            '<meta name="theme-color" content="#000000">\n'
            '<link rel="icon" href="icon-192.png">')


def write_service_worker(src: pathlib.Path, out: pathlib.Path, files: list) -> None:
    """The service worker, its version the files' digest: any change makes a new one."""
    digest = hashlib.sha256()
    for name in files:
        digest.update((out / name).read_bytes())
    worker = (src / "service_worker.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace(
        "/*@FILES@*/", ", ".join(json.dumps(n) for n in files))
    (out / "service-worker.js").write_text(worker, encoding="utf-8")


def main() -> int:
    if len(sys.argv) not in (5, 7):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    src, program_js, program_wasm, out = (pathlib.Path(a) for a in sys.argv[1:5])
    icons = [pathlib.Path(a) for a in sys.argv[5:]]
    template = (src / "page.html").read_text(encoding="utf-8")
    style = (src / "page.css").read_text(encoding="utf-8")
    page = without_comment_lines((src / "live_text.js").read_text(encoding="utf-8") + "\n" +
                                 (src / "page.js").read_text(encoding="utf-8"))
    # The plot panel draws with uPlot (npm, MIT), its licence kept above it.
    uplot = src / "node_modules" / "uplot"
    plot = ("/*\n" + (uplot / "LICENSE").read_text(encoding="utf-8").replace("*/", "* /") + "*/\n" +
            (uplot / "dist" / "uPlot.iife.min.js").read_text(encoding="utf-8") + "\n" +
            without_comment_lines((src / "plot.js").read_text(encoding="utf-8")))
    plot_style = (uplot / "dist" / "uPlot.min.css").read_text(encoding="utf-8")
    for mark in ("/*@STYLE@*/", "/*@PAGE@*/", "/*@PLOTSTYLE@*/", "/*@PLOT@*/", "<!--@PROGRAM@-->",
                 "<!--@HEAD@-->"):
        if template.count(mark) != 1:
            print(f"make_web_pages: {mark} must appear once in page.html", file=sys.stderr)
            return 1
    shell = template.replace("/*@STYLE@*/", style).replace("/*@PAGE@*/", page)
    # The one-file page holds the plots; the hosted page fetches them (plot.js
    # beside it, kept by the service worker) when the panel is first opened,
    # so a visit that never plots does not download them.
    one_file_shell = shell.replace("/*@PLOTSTYLE@*/", plot_style).replace(
        "/*@PLOT@*/", plot.replace("</script", "<\\/script"))
    shell = shell.replace("/*@PLOTSTYLE@*/", "").replace(
        "/*@PLOT@*/", without_comment_lines(
            (src / "plot_loader.js").read_text(encoding="utf-8")).replace("</script", "<\\/script"))
    plot_file = (plot + "\n(() => { const s = document.createElement('style'); s.textContent = " +
                 json.dumps(plot_style) + "; document.head.appendChild(s); })();\n")

    out.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(program_js, out / "quillmere.js")
    shutil.copyfile(program_wasm, out / "quillmere.wasm")
    head = '<link rel="icon" href="data:,">'
    if icons:
        head = write_installable(out, icons)
    index = shell.replace("<!--@HEAD@-->", head).replace(
        "<!--@PROGRAM@-->", '<script src="quillmere.js"></script>')
    (out / "index.html").write_text(index, encoding="utf-8")
    (out / "plot.js").write_text(plot_file, encoding="utf-8")
    if icons:
        write_service_worker(src, out, ["index.html", "quillmere.js", "quillmere.wasm", "plot.js",
                                        "quillmere.webmanifest", "icon-192.png", "icon-512.png"])

    wasm64 = base64.b64encode(program_wasm.read_bytes()).decode("ascii")
    # A plain loop decodes the program several times faster than a mapping
    # Uint8Array.from would.
    loader = ("(() => { const s = atob('" + wasm64 + "'); const b = new Uint8Array(s.length);"
              " for (let i = 0; i < s.length; i++) b[i] = s.charCodeAt(i);"
              " Module.wasmBinary = b; })();")
    program = inline_script(loader) + "\n" + inline_script(program_js.read_text(encoding="utf-8"))
    one_file = one_file_shell.replace("<!--@HEAD@-->", '<link rel="icon" href="data:,">')
    (out / "quillmere.html").write_text(one_file.replace("<!--@PROGRAM@-->", program),
                                        encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
