#!/usr/bin/env bash
# The info panel as a screen reader hears it, through a real X server and AT-SPI.
# Usage: tests/manual/info-panel-over-atspi.sh [BUILD_DIR]
#        (needs xvfb, dbus-run-session, at-spi2-core, python3-pyatspi, vips, exiftool)
#
#   start Quorl on a photo taken at 1/250 s with an "ACME X100"
#   => the info panel has an element named "Shutter" whose description reads "1/250 s"
#   => and one named "Camera" whose description reads "ACME X100"
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-info-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/config" "$work/runtime" "$work/pics"
chmod 700 "$work/runtime"
vips black "$work/pics/IMG_2.jpg" 64 48
exiftool -q -overwrite_original -Make=ACME -Model="ACME X100" -ExposureTime=0.004 "$work/pics/IMG_2.jpg"

. "$(dirname "$0")/x-session.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
start_x_session 96

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    "'"$build"'/quorl" "'"$work"'/pics/IMG_2.jpg" >"'"$work"'/quorl.log" 2>&1 &
    quorl=$!
    sleep 4
    /usr/bin/python3 - <<PY
import pyatspi
desktop = pyatspi.Registry.getDesktop(0)
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
app = next((a for a in apps if a and a.name.lower().startswith("quorl")), None)
if app is None:
    print("FAIL no Quorl application on the AT-SPI bus")
    raise SystemExit(1)
heard = {}
def walk(node, depth=0):
    if node is None or depth > 60:
        return
    said = node.description or ""
    if node.name and (said or node.name not in heard):
        heard[node.name] = said
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)
walk(app)
failed = False
for name, expected in (("Shutter", "1/250"), ("Camera", "ACME X100")):
    said = heard.get(name, "")
    good = expected in said
    failed = failed or not good
    print(("ok  " if good else "FAIL") + f" {name}: {said!r}")
raise SystemExit(1 if failed else 0)
PY
    status=$?
    kill $quorl
    exit $status
'
