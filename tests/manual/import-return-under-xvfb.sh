#!/usr/bin/env bash
# Return on the import summary right after an import, through a real X server with a window manager (openbox)
# and the real binary, with the keys going wherever the window left the focus:
#
#   open the import window (Ctrl+Shift+I), choose a folder of two photos with "Import From Folder…"
#   press Return                      => the import runs and its summary replaces the progress panel
#   press Return as soon as it shows  => the photos' folder opens in the main window, the import window closes
#
# Usage: tests/manual/import-return-under-xvfb.sh [BUILD_DIR]
#        (needs xvfb, openbox, xdotool; exit 77: skipped without them)
set -euo pipefail
for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing"
        exit 77
    fi
done
build=$(realpath "${1:-build}")
# Where the import window's "Import From Folder…" button lies in the window.
FOLDER_BUTTON_X=${FOLDER_BUTTON_X:-160}
FOLDER_BUTTON_Y=${FOLDER_BUTTON_Y:-147}
work=$(mktemp -d "$build/xvfb-import-return-XXXXXX")
. "$(dirname "$(realpath "$0")")/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$work/runtime" "$work/home/config/Quorl" "$work/pics" "$work/shoot" "$work/library"
chmod 700 "$work/runtime"
for n in 1 2; do printf 'jpeg' >"$work/shoot/IMG_$n.JPG"; done
# Every photo to one folder of a fixed name, which the main window then shows as its title.
cat >"$work/home/config/Quorl/settings.json" <<JSON
{"importPhotoFolder": "$work/library", "importFolderPattern": "Shoot", "importOpenOnCard": false,
 "importBackupEnabled": false}
JSON
start_x_session
openbox >/dev/null 2>&1 &
sleep 1
failures=0
expect() {
    check "$@"
    [[ $2 == "$3" ]] || failures=$((failures + 1))
}
# Waits up to 30 s for a command to succeed.
await() {
    for _ in $(seq 150); do
        if "$@"; then return 0; fi
        sleep 0.2
    done
    return 1
}
width_of() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }
# The window takes the width of the face it shows: the setup 1000 px, the summary 720 (with its header, less
# than 900) and the progress of an import without backups 680, which a loaded machine shows for a while.
summary_shows() { local w; w=$(width_of "$import_window"); [[ -n $w && $w -gt 680 && $w -lt 900 ]]; }
import_window_gone() { ! xdotool search --onlyvisible --pid "$quorl" 2>/dev/null | grep -qx "$import_window"; }
main_shows_shoot() { [[ -n $(xdotool search --onlyvisible --name '^Shoot$' 2>/dev/null) ]]; }

"$build/quorl" "$work/pics" >"$work/quorl.log" 2>&1 &
quorl=$!
main=$(timeout 60 xdotool search --sync --onlyvisible --name '^pics$' 2>/dev/null | head -1 || true)
expect "the main window opened" "$([[ -n $main ]] && echo yes)" yes
[[ -n $main ]] || exit 1
xdotool windowactivate --sync "$main" key ctrl+shift+i
import_window=
await eval 'import_window=$(xdotool getactivewindow 2>/dev/null); [[ -n $import_window && $import_window != "$main" ]]' || true
expect "the import window opened in front" "$([[ -n $import_window && $import_window != "$main" ]] && echo yes)" yes
[[ -n $import_window ]] || exit 1
sleep 1

# The folder panel takes a typed path; closing it gives the import window the keyboard again.
xdotool mousemove --window "$import_window" --sync $FOLDER_BUTTON_X $FOLDER_BUTTON_Y click 1
sleep 1.5
xdotool type --delay 20 "$work/shoot"
xdotool key Return
# The scan of two files; Return before it ends would find the Import button disabled.
sleep 3
xdotool key Return
await summary_shows || true
expect "Return started the import and the summary shows" "$(summary_shows && echo yes)" yes
xdotool key Return
await import_window_gone || true
expect "Return closed the import window" "$(import_window_gone && echo yes)" yes
await main_shows_shoot || true
expect "the main window shows the imported folder" "$(main_shows_shoot && echo yes)" yes
expect "the photos were imported" "$(ls "$work/library/Shoot" 2>/dev/null | tr '\n' ' ')" "IMG_1.JPG IMG_2.JPG "

kill "$quorl" 2>/dev/null || true
wait "$quorl" 2>/dev/null || true
[[ $failures -eq 0 ]]
