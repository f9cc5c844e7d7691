#!/usr/bin/env bash
# The filmstrip after "Move Rejects to Trash…" and the grid across a thumbnail size change, on a real X
# server, with screenshots to look at.
# Usage: tests/manual/strip-and-sizes-under-xvfb.sh [BUILD_DIR] [SHOTS_DIR]
#        (needs xvfb, dbus-run-session, at-spi2-core, python3-pyatspi, ImageMagick, setfattr)
#
#   30 photos in 30 colours, IMG_0002 and IMG_0006 rejected; start Quorl on IMG_0015 (the loupe)
#   "Move Rejects to Trash…", then "Move to Trash"   => strip-after-trash.png: every cell of the strip
#                                                       shows its colour, right of IMG_0015 too
#   Esc to the grid, Large, then 12 rows down         => sizes-1-large.png: the current photo's ring
#   Small                                             => sizes-2-small.png: the same photo still in view
#   Large                                             => sizes-3-large.png: the same photo still in view
set -euo pipefail
build=$(realpath "${1:-build}")
shots=$(realpath "${2:-.}")
work=$(mktemp -d "$build/xvfb-strip-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/config" "$work/runtime" "$work/pics"
chmod 700 "$work/runtime"
for n in $(seq 1 120); do
    name=$(printf 'IMG_%04d.jpg' "$n")
    convert -size 96x64 "xc:hsl($(( n * 37 % 360 )),70%,50%)" -gravity center -pointsize 22 -fill white \
        -annotate 0 "$n" "$work/pics/$name"
done
setfattr -n user.xdg.tags -v Reject "$work/pics/IMG_0002.jpg"
setfattr -n user.xdg.tags -v Reject "$work/pics/IMG_0006.jpg"

. "$(dirname "$0")/x-session.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
start_x_session 95
shot() { xwd -root -silent | convert xwd:- "$shots/$1"; echo "shot $shots/$1"; }
export -f shot
export shots

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    "'"$build"'/quorl" "'"$work"'/pics/IMG_0015.jpg" >"'"$work"'/quorl.log" 2>&1 &
    quorl=$!
    sleep 4
    /usr/bin/python3 - <<PY
import subprocess, time, pyatspi
desktop = pyatspi.Registry.getDesktop(0)
def app():
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    return next(a for a in apps if a and a.name.lower().startswith("quorl"))
def find(node, test, depth=0):
    if node is None or depth > 60:
        return None
    if test(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), test, depth + 1)
        if found:
            return found
    return None
def press(name, role=None):
    node = find(app(), lambda n: n.name == name and (role is None or n.getRole() == role))
    if node is None:
        print("FAIL no", name)
        raise SystemExit(1)
    try:
        node.queryAction().doAction(0)
    except Exception:
        pass  # an action that opens a modal alert answers only once the alert is gone
    time.sleep(1.5)
press("Move Rejects to Trash…")
press("Move to Trash", pyatspi.ROLE_PUSH_BUTTON)
time.sleep(2)
subprocess.run(["bash", "-c", "shot strip-after-trash.png"], check=True)
subprocess.run(["xdotool", "key", "Escape"], check=True)
time.sleep(1.5)
press("Large thumbnails")
subprocess.run(["xdotool", "key", "--repeat", "12", "--delay", "150", "Down"], check=True)
time.sleep(1.5)
subprocess.run(["bash", "-c", "shot sizes-1-large.png"], check=True)
press("Small thumbnails")
subprocess.run(["bash", "-c", "shot sizes-2-small.png"], check=True)
press("Large thumbnails")
subprocess.run(["bash", "-c", "shot sizes-3-large.png"], check=True)
PY
    kill $quorl
'
