#!/usr/bin/env bash
# A copied photo reaches the X clipboard, through a real X server, as another application would ask for it.
# Usage: tests/manual/clipboard-under-xvfb.sh [BUILD_DIR] [JPEG]   (needs xvfb, xdotool, xclip, vips, exiftool)
#
#   start Quorl on one 24 MP camera JPEG turned by its EXIF orientation (ORIENTATION, 6 unless set: a
#   quarter turn right);
#   by default a photo of the benchmark corpus, else one of noise
#   key ctrl+c                                  => `xclip -t TARGETS` lists image/png within 1 s
#   xclip -t image/png -o                       => a PNG of the upright photo (4000 x 6000 for a
#                                                  6000 x 4000 JPEG turned a quarter)
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-clipboard-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/config/Quorl" "$work/runtime" "$work/pics"
chmod 700 "$work/runtime"
source=${2:-$( (find "$build/bench-corpus" -iname '*.jpg' 2>/dev/null || true) | sort | head -1)}
. "$(dirname "$0")/x-session.sh"
if [[ -n $source && -f $source ]]; then
    cp "$source" "$work/pics/DSC_0001.jpg"
else
    noise_jpeg "$work/pics/DSC_0001.jpg"
fi
orientation=${ORIENTATION:-6}
exiftool -q -overwrite_original -n -Orientation="$orientation" "$work/pics/DSC_0001.jpg"
width=$(vipsheader -f width "$work/pics/DSC_0001.jpg")
height=$(vipsheader -f height "$work/pics/DSC_0001.jpg")
if [[ $orientation -ge 5 ]]; then read -r width height <<<"$height $width"; fi

unset DBUS_SESSION_BUS_ADDRESS
start_x_session 97
start_quorl "$work/pics/DSC_0001.jpg"

start=$(date +%s%N)
xdotool key ctrl+c
offered=
for _ in $(seq 400); do
    if xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx 'image/png'; then
        offered=$((($(date +%s%N) - start) / 1000000))
        break
    fi
    sleep 0.02
done
echo "image/png offered after ${offered:-never} ms"
check "offered within 1 s" "$([[ -n $offered && $offered -le 1000 ]] && echo yes || echo no)" "yes"
xclip -selection clipboard -t image/png -o >"$work/pasted.png"
check "the paste is upright" "$(vipsheader -f width "$work/pasted.png") $(vipsheader -f height "$work/pasted.png")" \
    "$width $height"
kill $quorl 2>/dev/null || true
