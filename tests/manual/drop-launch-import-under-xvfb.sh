#!/usr/bin/env bash
# The main window's drop, a second launch and the import window's accent, through a real X server with a
# window manager (openbox), as a user meets them.
# Usage: tests/manual/drop-launch-import-under-xvfb.sh [BUILD_DIR]
#        (needs xvfb, openbox, xdotool, vips, x11-apps' xwd, pkg-config and Qt's headers for the drag source)
#
#   start Quorl on a folder holding IMG_1.jpg
#   drag IMG_1.jpg, IMG_2.jpg and notes.txt of another folder from another program onto the grid
#                                                     => IMG_1 2.jpg and IMG_2.jpg arrive, notes.txt does not
#   open Settings, close the main window, launch quorl again
#                                                     => the main window is back
#   open the import window on a folder, accent "#F2C230", then "#1E4FBF" in the settings file
#                                                     => $work/import-*.png, kept in BUILD_DIR/xvfb-shots
set -euo pipefail
build=$(realpath "${1:-build}")
# Where the import window's "Import From Folder…" button lies in the window.
FOLDER_BUTTON_X=${FOLDER_BUTTON_X:-160}
FOLDER_BUTTON_Y=${FOLDER_BUTTON_Y:-147}
work=$(mktemp -d "$build/xvfb-drop-XXXXXX")
shots=$build/xvfb-shots
mkdir -p "$work/home/config/Quorl" "$work/runtime" "$work/pics" "$work/other" "$shots"
chmod 700 "$work/runtime"
vips black "$work/pics/IMG_1.jpg" 64 48
for n in 1 2; do vips black "$work/other/IMG_$n.jpg" 64 48; done
echo "not a photo" >"$work/other/notes.txt"
settings=$work/home/config/Quorl/settings.json
echo '{"accentHex": "#F2C230", "appearance": "light"}' >"$settings"

here=$(dirname "$(realpath "$0")")
c++ -std=c++20 -fPIC -o "$work/drag-source" "$here/drag-source.cpp" $(pkg-config --cflags --libs Qt6Widgets)

. "$here/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS
start_x_session 95
openbox >/dev/null 2>&1 &
sleep 1


"$build/quorl" "$work/pics" >"$work/quorl.log" 2>&1 &
quorl=$!
main=$(window_of '^pics$')
xdotool windowmove --sync "$main" 300 0

# The drag: from the other program's window onto the grid's empty space.
"$work/drag-source" "$work/other/IMG_1.jpg" "$work/other/IMG_2.jpg" "$work/other/notes.txt" >"$work/drag.log" 2>&1 &
source=$!
xdotool windowmove --sync "$(window_of '^drag-source$')" 0 0
xdotool mousemove --sync 60 60 mousedown 1
for step in 100 200 400 600 800 900; do xdotool mousemove --sync $step 500; sleep 0.2; done
xdotool mouseup 1
sleep 2
check "the drag was taken" "$(grep -o 'drop [a-z]*' "$work/drag.log" || true)" "drop accepted"
check "the photos arrived" "$(cd "$work/pics" && ls | tr '\n' ' ')" "IMG_1 2.jpg IMG_1.jpg IMG_2.jpg "
kill $source 2>/dev/null || true

# A second launch with the main window closed while Settings stays open.
xdotool windowactivate --sync "$main" key ctrl+comma
sleep 1
xdotool windowactivate --sync "$main" key alt+F4
sleep 1
check "the main window closed, Settings open" \
    "$(xdotool search --onlyvisible --name '^pics$' | wc -l) $(xdotool search --onlyvisible --name '^Settings' | wc -l)" "0 1"
"$build/quorl" >"$work/second.log" 2>&1 || true
sleep 1.5
check "a second launch brings it back" "$(xdotool search --onlyvisible --name '^pics$' | wc -l)" "1"
kill $quorl 2>/dev/null || true
wait $quorl 2>/dev/null || true

# The import window on a folder, under two accents: its Import button filled with the accent, its label
# black or white, "Import From Folder…" and the chosen folder's radio mark in the accent.
for accent in F2C230 1E4FBF; do
    echo "{\"accentHex\": \"#$accent\", \"appearance\": \"light\"}" >"$settings"
    "$build/quorl" "$work/pics" >"$work/quorl-$accent.log" 2>&1 &
    quorl=$!
    xdotool windowactivate --sync "$(window_of '^pics$')" key ctrl+shift+i
    sleep 2
    import_window=$(xdotool getactivewindow)
    # "Import From Folder…" lies below the From group's title; the folder panel then takes a typed path.
    xdotool mousemove --window "$import_window" --sync $FOLDER_BUTTON_X $FOLDER_BUTTON_Y click 1
    sleep 1.5
    xdotool type --delay 20 "$work/other"
    xdotool key Return
    sleep 2
    xwd -id "$import_window" -silent >"$work/import.xwd"
    xwd_to_png "$work/import.xwd" "$shots/import-$accent.png"
    echo "shot $shots/import-$accent.png"
    kill $quorl 2>/dev/null || true
    wait $quorl 2>/dev/null || true
done
