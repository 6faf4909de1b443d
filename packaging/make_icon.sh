#!/bin/sh
# Draws the program's icon: writes the scalable SVG and renders the PNG sizes
# of the hicolor theme from it with rsvg-convert (Debian's librsvg2-bin).
# Run from anywhere: sh packaging/make_icon.sh. The files it writes are
# committed; the install rules copy them.
#
# The icon is the strip itself, seen square: red bands at top and bottom
# round the strip colour, an open book on it and the ticker's arrow.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
id=org.example.vandra.slownik
strip='#1A99CC'
red='#B71008'
dark='#0A5078'

cat >"$here/icons/$id.svg" <<SVG
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="8" y="8" width="240" height="240" rx="36" fill="$red"/>
  <rect x="8" y="62" width="240" height="132" fill="$dark"/>
  <rect x="8" y="70" width="240" height="116" fill="$strip"/>
  <path d="M40 96 L124 108 L124 176 L40 164 Z M216 96 L132 108 L132 176 L216 164 Z" fill="$dark"/>
  <path d="M42 90 L124 102 L124 170 L42 158 Z M214 90 L132 102 L132 170 L214 158 Z" fill="#FFFFFF"/>
  <path d="M56 112 L110 120 M56 128 L110 136 M56 144 L98 150 M146 120 L200 112 M146 136 L200 128 M146 150 L188 144"
        stroke="$dark" stroke-width="5" stroke-linecap="round"/>
  <path d="M168 32 L208 32 L208 22 L236 38 L208 54 L208 44 L168 44 Z" fill="#FFFFFF" transform="rotate(180 202 38)"/>
  <path d="M176 86 L196 86 L196 132 L186 122 L176 132 Z" fill="$red"/>
</svg>
SVG

for size in 16 24 32 48 64 128 256; do
  mkdir -p "$here/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$here/icons/$id.svg" -o "$here/icons/${size}x${size}/$id.png"
done
