#!/usr/bin/env bash
# Culling keys and Esc through a real X server, as a user's keyboard reaches Quorl.
# Usage: tests/manual/keys-under-xvfb.sh [BUILD_DIR]   (needs xvfb, xdotool, getfattr, exiftool, vips)
#
#   start Quorl on three photos with "autoAdvance" off    => grid, IMG_1.jpg current
#   key p                                                 => IMG_1.jpg carries the tag "Pick"
#   key 3                                                 => IMG_1.xmp holds rating 3 (exiftool)
#   key x                                                 => "Reject" replaces "Pick"
#   right-click the first sidebar row, then key Escape    => the menu closes, Quorl keeps running
#   key Escape (no tray on a bare X server)               => Quorl ends with status 0
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-keys-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/config/Quorl" "$work/runtime" "$work/pics"
chmod 700 "$work/runtime"
for n in 1 2 3; do vips black "$work/pics/IMG_$n.jpg" 32 32; done
echo '{"autoAdvance": false}' >"$work/home/config/Quorl/settings.json"

. "$(dirname "$0")/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS
start_x_session 97
"$build/quorl" "$work/pics" >"$work/quorl.log" 2>&1 &
quorl=$!
sleep 2
xdotool windowfocus --sync "$(xdotool search --pid $quorl | tail -1)"

tags() { getfattr -n user.xdg.tags --only-values "$work/pics/IMG_1.jpg" 2>/dev/null || true; }

xdotool key p && sleep 0.5
check "p picks" "$(tags)" "Pick"
xdotool key 3 && sleep 0.5
check "3 rates" "$(exiftool -s3 -XMP-xmp:Rating "$work/pics/IMG_1.xmp")" "3"
xdotool key x && sleep 0.5
check "x rejects" "$(tags)" "Reject"
# The first sidebar row lies below the menu bar and the toolbar.
xdotool mousemove --window "$(xdotool search --pid $quorl | tail -1)" 60 100 click 3 && sleep 0.7
xdotool key Escape && sleep 0.7
check "Esc on a context menu keeps Quorl" "$(kill -0 $quorl 2>/dev/null && echo running)" "running"
xdotool key Escape && sleep 1
status=running
if ! kill -0 $quorl 2>/dev/null; then
    wait $quorl && status=0 || status=$?
else
    kill $quorl
fi
check "Esc in the grid quits" "$status" "0"
