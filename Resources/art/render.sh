#!/bin/sh
# Rasterises every SVG in this folder to ../<name>.png at the size the SVG
# declares. A developer tool: the build embeds the committed PNG files and
# never runs this script.
#
# Needs rsvg-convert (Debian: librsvg2-bin); optipng, if present, shrinks the
# results losslessly.
set -eu
cd "$(dirname "$0")"
for svg in *.svg; do
    png="../${svg%.svg}.png"
    # -a keeps the declared width and height; RGBA output, transparent background.
    rsvg-convert -a -f png -o "$png" "$svg"
    if command -v optipng >/dev/null 2>&1; then
        # -nx keeps the RGBA colour type (no palette or grey reduction), so the
        # embedded files stay 8-bit RGBA and non-interlaced.
        optipng -quiet -o5 -nx -i0 "$png"
    fi
done
