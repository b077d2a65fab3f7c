#!/usr/bin/env python3
"""Puts the metainfo's screenshots where its addresses say, in the site the
page build makes: an image at HOMEPAGE/screenshots/1.0.0/menu.png is copied
from SHOTS_DIR/menu.png to SITE_DIR/screenshots/1.0.0/menu.png, so that
publishing SITE_DIR at the homepage publishes them.

Usage: tools/publish_screenshots.py METAINFO SHOTS_DIR SITE_DIR [--check]
  --check  copy nothing; exit 1 unless every screenshot is in SITE_DIR, the
           same file as in SHOTS_DIR and of the size the metainfo states.
"""

import os
import shutil
import struct
import sys
import xml.etree.ElementTree as ET


def screenshots(metainfo):
    root = ET.parse(metainfo).getroot()
    homepage = root.findtext("url[@type='homepage']")
    if not homepage or not homepage.endswith("/"):
        sys.exit("%s: no homepage address ending in /" % metainfo)
    out = []
    for image in root.findall("screenshots/screenshot/image"):
        url = image.text.strip()
        if not url.startswith(homepage):
            sys.exit("%s: screenshot %s is not under the homepage %s" % (metainfo, url, homepage))
        out.append((url[len(homepage):], int(image.get("width")), int(image.get("height"))))
    if not out:
        sys.exit("%s: no screenshots" % metainfo)
    return out


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main(argv):
    if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] != "--check"):
        sys.exit(__doc__)
    metainfo, shots, site = argv[1:4]
    check = len(argv) == 5
    wrong = 0
    for path, width, height in screenshots(metainfo):
        source = os.path.join(shots, os.path.basename(path))
        target = os.path.join(site, path)
        if not check:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            continue
        if not os.path.isfile(target):
            print("FAIL: %s is not in %s" % (path, site))
            wrong += 1
        elif png_size(target) != (width, height):
            print("FAIL: %s is %s, the metainfo says %dx%d" % (path, png_size(target), width, height))
            wrong += 1
        elif open(target, "rb").read() != open(source, "rb").read():
            print("FAIL: %s is not the build's %s" % (path, source))
            wrong += 1
        else:
            print("published: %s (%dx%d)" % (path, width, height))
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main(sys.argv)
