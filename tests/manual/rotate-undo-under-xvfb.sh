#!/usr/bin/env bash
# An undo pressed while a turn still runs, through a real X server, as fast as a keyboard repeats.
# Usage: tests/manual/rotate-undo-under-xvfb.sh [BUILD_DIR]   (needs xvfb, xdotool, exiftool, vips, getfattr)
#
#   start Quorl on one 24 MP JPEG of noise (about 17 MB) with "autoAdvance" off
#   key p, then key 3                          => the photo is picked and rated 3
#   xdotool key --delay 5 r ctrl+z             => the photo is not turned (orientation 1), still picked
#                                                 and rated 3
# (The Edit menu's titles then, "Undo Rating" and "Redo Rotate Right", are checked in CTest: UndoTest.)
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-rotate-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/config/Quorl" "$work/runtime" "$work/pics"
chmod 700 "$work/runtime"
. "$(dirname "$0")/x-session.sh"
noise_jpeg "$work/pics/DSC_0001.jpg"
echo '{"autoAdvance": false}' >"$work/home/config/Quorl/settings.json"

unset DBUS_SESSION_BUS_ADDRESS
start_x_session 98
start_quorl "$work/pics"

photo=$work/pics/DSC_0001.jpg
echo "photo: $(stat -c %s "$photo") bytes"
xdotool key p && sleep 0.5
xdotool key 3 && sleep 1
xdotool key --delay 5 r ctrl+z
# Each turn rewrites the whole file (the new one carries orientation 6, the old one 1): wait until the
# turn has landed and the undo's turn after it (or a minute went by).
orientation() { exiftool -s3 -n -Orientation "$photo" 2>/dev/null || true; }
turned=
for _ in $(seq 300); do
    o=$(orientation)
    [[ $o == 6 ]] && turned=yes
    [[ -n $turned && $o == 1 ]] && break
    sleep 0.2
done
sleep 2
check "the turn landed" "$turned" "yes"
check "the turn was taken back" "$(orientation)" "1"
check "the pick stays" "$(getfattr -n user.xdg.tags --only-values "$photo" 2>/dev/null || true)" "Pick"
check "the rating stays" "$(exiftool -s3 -XMP-xmp:Rating "$work/pics/DSC_0001.xmp")" "3"
kill $quorl 2>/dev/null || true
