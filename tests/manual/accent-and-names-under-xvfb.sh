#!/usr/bin/env bash
# The accent, the sidebar tint and the names screen readers read, through a real X server and AT-SPI.
# Usage: tests/manual/accent-and-names-under-xvfb.sh [BUILD_DIR]
#        (needs xvfb, dbus-run-session, at-spi2-core, python3-pyatspi, x11-apps' xwd)
#
#   start Quorl on a folder with "accentHex" "#2F6FEB" and "tintAmount" 0.3
#   => every shown push and toggle button of the main window has a non-empty accessible name over AT-SPI
#   => a screenshot's sidebar pixel is bluer than it is red
# (A change of the accent while Quorl runs reaches open windows through the settings store; AccentTest in
# CTest checks that.)
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-accent-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/config/Quorl" "$work/runtime" "$work/pics"
chmod 700 "$work/runtime"
for n in 1 2; do vips black "$work/pics/IMG_$n.jpg" 32 32; done
echo '{"accentHex": "#2F6FEB", "tintAmount": 0.3, "appearance": "light"}' >"$work/home/config/Quorl/settings.json"

. "$(dirname "$0")/x-session.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
start_x_session 96

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    "'"$build"'/quorl" "'"$work"'/pics" >"'"$work"'/quorl.log" 2>&1 &
    quorl=$!
    sleep 3
    /usr/bin/python3 - <<PY
import subprocess, pyatspi
desktop = pyatspi.Registry.getDesktop(0)
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
app = next((a for a in apps if a and a.name.lower().startswith("quorl")), None)
if app is None:
    print("FAIL no Quorl application on the AT-SPI bus:", [a.name for a in apps if a])
    raise SystemExit(1)
buttons, unnamed = 0, []
def walk(node, depth=0):
    global buttons
    if node is None or depth > 40:
        return
    if node.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON):
        if node.getState().contains(pyatspi.STATE_SHOWING):
            buttons += 1
            if not node.name.strip():
                unnamed.append(node.getRoleName())
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)
walk(app)
print(("ok  " if buttons and not unnamed else "FAIL") + f" {buttons} shown buttons, unnamed: {unnamed}")
PY
    xwd -root -silent >"'"$work"'/shot.xwd" 2>/dev/null || true
    kill $quorl
'
if [[ -s $work/shot.xwd ]]; then
    /usr/bin/python3 - "$work/shot.xwd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, byte_order, bpp, bytes_per_line, ncolors = h[0], h[7], h[11], h[12], h[19]
start = header_size + ncolors * 12
def pixel(x, y):
    o = start + y * bytes_per_line + x * (bpp // 8)
    b, g, r = data[o], data[o + 1], data[o + 2]
    return (r, g, b) if byte_order == 0 else (data[o + 1], data[o + 2], data[o + 3])
# The main window opens at the top-left of a screen without a window manager; its sidebar is the
# left column, empty below its rows.
r, g, b = pixel(100, 600)
print(("ok  " if b > r + 20 else "FAIL") + f" sidebar pixel r={r} g={g} b={b}")
r, g, b = pixel(700, 600)
print(f"info grid pixel r={r} g={g} b={b}")
PY
fi
