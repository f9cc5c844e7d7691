#!/usr/bin/env bash
# The photo grid as a screen reader sees it, through a real X server and AT-SPI.
# Usage: tests/manual/grid-cells-over-atspi.sh [BUILD_DIR]
#        (needs xvfb, dbus-run-session, at-spi2-core, python3-pyatspi)
#
#   start Quorl on a folder of three photos, one of them picked (the "Pick" tag), and a subfolder "Trips"
#   => the grid is a list whose items are named "Trips", "IMG_1.jpg", "IMG_2.jpg, Pick", "IMG_3.jpg"
#   => the press action of the folder tile selects it (its state turns to selected)
#   => the press action of the last item selects its photo, and the tile is no longer selected
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-grid-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/config" "$work/runtime" "$work/pics/Trips"
chmod 700 "$work/runtime"
for n in 1 2 3; do vips black "$work/pics/IMG_$n.jpg" 32 32; done
setfattr -n user.xdg.tags -v Pick "$work/pics/IMG_2.jpg"

. "$(dirname "$0")/x-session.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
start_x_session 97

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    "'"$build"'/quorl" "'"$work"'/pics" >"'"$work"'/quorl.log" 2>&1 &
    quorl=$!
    sleep 3
    /usr/bin/python3 - <<PY
import time, pyatspi
desktop = pyatspi.Registry.getDesktop(0)
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
app = next((a for a in apps if a and a.name.lower().startswith("quorl")), None)
if app is None:
    print("FAIL no Quorl application on the AT-SPI bus")
    raise SystemExit(1)
lists = []
def walk(node, depth=0):
    if node is None or depth > 40:
        return
    if node.getRole() == pyatspi.ROLE_LIST and node.name == "Photos":
        lists.append(node)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)
walk(app)
if not lists:
    print("FAIL no list named Photos")
    raise SystemExit(1)
grid = lists[0]
names = [grid.getChildAtIndex(i).name for i in range(grid.childCount)]
print(("ok  " if names == ["Trips", "IMG_1.jpg", "IMG_2.jpg, Pick", "IMG_3.jpg"] else "FAIL") + f" items: {names}")
tile = grid.getChildAtIndex(0)
tile.queryAction().doAction(0)
time.sleep(0.5)
print(("ok  " if tile.getState().contains(pyatspi.STATE_SELECTED) else "FAIL") + " press selects the folder tile")
third = grid.getChildAtIndex(3)
third.queryAction().doAction(0)
time.sleep(0.5)
selected = third.getState().contains(pyatspi.STATE_SELECTED) and not tile.getState().contains(pyatspi.STATE_SELECTED)
print(("ok  " if selected else "FAIL") + " press selects the third cell and ends the tile selection")
PY
    kill $quorl
'
