#!/usr/bin/env python3
"""Prints the outline of a short text as SVG path data, fitted into a box.

The lettering in the icons and the logo is kept as plain outlines inside the
SVG sources, so rendering them never depends on the fonts installed on the
machine. This script is how those outlines were made; run it again only when
a word or its box changes, and paste the printed path into the SVG.

    python3 text2path.py FONT.ttf TEXT CX CY CAP_HEIGHT [MAX_WIDTH] [TRACKING]

CX, CY: centre of the text's cap-height box in SVG units.
CAP_HEIGHT: height of a capital letter in SVG units.
MAX_WIDTH: if the text would be wider, it is scaled down to fit.
TRACKING: extra space between letters, in font units.

Needs fontTools (Debian: fonttools).
"""
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont


def main():
    font_path, text = sys.argv[1], sys.argv[2]
    cx, cy, cap = float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
    max_width = float(sys.argv[6]) if len(sys.argv) > 6 else None
    tracking = float(sys.argv[7]) if len(sys.argv) > 7 else 0.0

    font = TTFont(font_path)
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    cap_height = font["OS/2"].sCapHeight
    hmtx = font["hmtx"]

    names = [cmap[ord(c)] for c in text]

    # Ink extent of the run, so the box centres on what is drawn rather than on
    # the advance widths (side bearings would push the word off centre).
    from fontTools.pens.boundsPen import BoundsPen

    x = 0.0
    x_min, x_max = None, None
    for i, name in enumerate(names):
        bp = BoundsPen(glyph_set)
        glyph_set[name].draw(bp)
        if bp.bounds is not None:
            gx0, _, gx1, _ = bp.bounds
            x_min = x + gx0 if x_min is None else min(x_min, x + gx0)
            x_max = x + gx1 if x_max is None else max(x_max, x + gx1)
        x += hmtx[name][0] + (tracking if i + 1 < len(names) else 0)

    scale = cap / cap_height
    if max_width is not None and (x_max - x_min) * scale > max_width:
        scale = max_width / (x_max - x_min)
    ink_width = (x_max - x_min) * scale
    ink_height = cap_height * scale

    left = cx - ink_width / 2
    baseline = cy + ink_height / 2

    pen = SVGPathPen(glyph_set, ntos=lambda v: ("%.1f" % v).rstrip("0").rstrip("."))
    x = 0.0
    for i, name in enumerate(names):
        # Font units are y-up; SVG is y-down.
        t = (scale, 0, 0, -scale, left + (x - x_min) * scale, baseline)
        glyph_set[name].draw(TransformPen(pen, t))
        x += hmtx[name][0] + (tracking if i + 1 < len(names) else 0)
    print(pen.getCommands())


if __name__ == "__main__":
    main()
