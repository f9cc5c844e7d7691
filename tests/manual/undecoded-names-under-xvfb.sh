#!/usr/bin/env bash
# A photo whose name is not valid text, through a real X server.
# Usage: tests/manual/undecoded-names-under-xvfb.sh [BUILD_DIR]   (needs xvfb, xdotool, vips, x11-apps' xwd)
#
#   start Quorl on a folder holding one red 600 × 400 JPEG named "BAD\xff\xfe1.JPG"
#   => a screenshot of the grid shows the red picture in its cell
#   key space (the loupe)
#   => a screenshot of the loupe shows the red picture in the middle of the window
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-names-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/x-session.sh"
skip_without xdotool vips xwd
quorl_home '{"showSidebar": false}'
mkdir -p "$work/pics"
python3 -c "import sys; sys.stdout.buffer.write(b'P6 600 400 255\\n' + bytes((210, 20, 20)) * 240000)" >"$work/red.ppm"
vips copy "$work/red.ppm" "$work/pics/BAD"$'\xff\xfe'"1.JPG"
rm "$work/red.ppm"

unset DBUS_SESSION_BUS_ADDRESS
start_x_session 97
start_quorl "$work/pics"

# The share of the window's pixels that are the photo's red (a cell, or the loupe's picture).
red_share() {
    xwd -silent -id "$window" >"$work/shot.xwd"
    /usr/bin/python3 - "$work/shot.xwd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header, width, height, bpl, ncolors = h[0], h[4], h[5], h[12], h[19]
pixels = data[header + ncolors * 12:]
red = 0
for y in range(0, height, 4):
    row = pixels[y * bpl:(y + 1) * bpl]
    for x in range(0, width, 4):
        b, g, r = row[x * 4], row[x * 4 + 1], row[x * 4 + 2]
        red += r > 170 and g < 70 and b < 70
print(round(100 * red / ((width // 4 + 1) * (height // 4 + 1)), 1))
PY
}

# The red share once it reaches $1 %, or the last one after 10 s.
await_red() {
    local share=0
    for _ in $(seq 50); do
        share=$(red_share)
        python3 -c "import sys; sys.exit(0 if $share >= $1 else 1)" && break
        sleep 0.2
    done
    echo "$share"
}

grid=$(await_red 0.5)
echo "grid: $grid % of the window is the photo's red"
xdotool key space
loupe=$(await_red 15)
echo "loupe: $loupe % of the window is the photo's red"
expect "the grid shows the picture" "$(python3 -c "print($grid >= 0.5)")" "True"
expect "the loupe shows the picture" "$(python3 -c "print($loupe >= 15)")" "True"
kill $quorl 2>/dev/null || true
exit $((${failures:-0} > 0))
