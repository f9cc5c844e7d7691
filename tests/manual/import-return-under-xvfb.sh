#!/usr/bin/env bash
# Return on the import summary right after an import, through a real X server with a window manager (openbox)
# and the real binary, with the keys going wherever the window left the focus:
#
#   open the import window (Ctrl+Shift+I), choose a folder of two photos with "Import From Folder…"
#   press Return                      => the import runs and its summary replaces the progress panel
#   press Return as soon as it shows  => the photos' folder opens in the main window, the import window closes
#
# Usage: tests/manual/import-return-under-xvfb.sh [BUILD_DIR]
#        (needs xvfb, openbox, xdotool, xprop, dbus-daemon, at-spi2-core, python3-pyatspi and, without
#        QUORL_WINDOW_PING, a C compiler with the X11 headers; exit 77: skipped without them)
#
# It waits for what it looks for, never for a set time: the window manager's mark on the screen, the windows
# that open and close, Quorl's answer to a ping (window-ping.c: it has taken in the X events before it) and, over
# AT-SPI on a session bus of its own, the Import button once the scan of the folder enables it.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/x-session.sh"
skip_without Xvfb openbox xdotool xprop dbus-daemon
[[ -x ${QUORL_WINDOW_PING:-} ]] || skip_without cc
skip_without_atspi
build=$(realpath "${1:-build}")
# Where the import window's "Import From Folder…" button lies in the window.
FOLDER_BUTTON_X=${FOLDER_BUTTON_X:-160}
FOLDER_BUTTON_Y=${FOLDER_BUTTON_Y:-147}
work=$(mktemp -d "$build/xvfb-import-return-XXXXXX")
unset DBUS_SESSION_BUS_ADDRESS
quorl_home
mkdir -p "$work/pics" "$work/shoot" "$work/library"
for n in 1 2; do printf 'jpeg' >"$work/shoot/IMG_$n.JPG"; done
# Every photo to one folder of a fixed name, which the main window then shows as its title.
cat >"$work/home/config/Quorl/settings.json" <<JSON
{"importPhotoFolder": "$work/library", "importFolderPattern": "Shoot", "importOpenOnCard": false,
 "importBackupEnabled": false}
JSON
start_x_session
build_window_ping
# A session bus of its own with the accessibility bus on it, both gone with the script.
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
trap 'kill $xvfb $(cat "$work/bus.pid") 2>/dev/null || true; rm -rf "$work"' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
openbox >/dev/null 2>&1 &
failures=0
# Waits up to 30 s for a command to succeed.
await() {
    local turn
    for ((turn = 0; turn < 150; turn++)); do
        if "$@"; then return 0; fi
        pause 0.2
    done
    return 1
}
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
accessibility_bus_runs() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
# Waits up to 30 s for Quorl's button named $1 to be shown and enabled, as a screen reader finds it.
await_enabled_button() {
    /usr/bin/python3 - "$1" <<'PY'
import sys, time, pyatspi
name = sys.argv[1]
def found(node, depth=0):
    if node is None or depth > 40:
        return False
    try:
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
            state = node.getState()
            if state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_SENSITIVE):
                return True
        return any(found(node.getChildAtIndex(i), depth + 1) for i in range(node.childCount))
    except Exception:
        return False
end = time.monotonic() + 30
while time.monotonic() < end:
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower().startswith("quorl") and found(app):
            raise SystemExit(0)
    time.sleep(0.2)
raise SystemExit(1)
PY
}
folder_panel_shows() {
    local active
    active=$(xdotool getactivewindow 2>/dev/null) && [[ $active != "$import_window" && $active != "$main" ]]
}
import_window_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$import_window" ]]; }
await window_manager_runs || true
expect "the window manager runs" "$(window_manager_runs && echo yes)" yes
await accessibility_bus_runs || true
expect "the accessibility bus runs" "$(accessibility_bus_runs && echo yes)" yes
width_of() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }
# The window takes the width of the face it shows: the setup 1000 px, the summary 720 (with its header, less
# than 900) and the progress of an import without backups 680, which a loaded machine shows for a while.
summary_shows() { local w; w=$(width_of "$import_window"); [[ -n $w && $w -gt 680 && $w -lt 900 ]]; }
import_window_gone() { "$window_ping" --hidden 0 "$import_window"; }
main_shows_shoot() { "$window_ping" --shown 0 "$quorl" Shoot >/dev/null; }

"$build/quorl" "$work/pics" >"$work/quorl.log" 2>&1 &
quorl=$!
main=$("$window_ping" --shown 60 "$quorl" pics || true)
expect "the main window opened" "$([[ -n $main ]] && echo yes)" yes
[[ -n $main ]] || exit 1
xdotool windowactivate --sync "$main" key ctrl+shift+i
import_window=
await eval 'import_window=$(xdotool getactivewindow 2>/dev/null); [[ -n $import_window && $import_window != "$main" ]]' || true
expect "the import window opened in front" "$([[ -n $import_window && $import_window != "$main" ]] && echo yes)" yes
[[ -n $import_window ]] || exit 1
# Laid out at its setup's width before the click lands on its button.
setup_shows() { local w; w=$(width_of "$import_window"); [[ $w == 1000 ]]; }
await setup_shows || true
caught_up "$import_window"

# The folder panel takes a typed path; closing it gives the import window the keyboard again.
xdotool mousemove --window "$import_window" --sync $FOLDER_BUTTON_X $FOLDER_BUTTON_Y click 1
await folder_panel_shows || true
expect "the folder panel opened" "$(folder_panel_shows && echo yes)" yes
xdotool type --delay 20 "$work/shoot"
xdotool key Return
await import_window_active || true
# The scan of two files; Return before it ends would find the Import button disabled.
scanned=
await_enabled_button "Import 2" && scanned=yes
expect "the scan found the two photos" "$scanned" yes
xdotool key Return
await summary_shows || true
expect "Return started the import and the summary shows" "$(summary_shows && echo yes)" yes
xdotool key Return
"$window_ping" --hidden 30 "$import_window" || true
expect "Return closed the import window" "$(import_window_gone && echo yes)" yes
"$window_ping" --shown 30 "$quorl" Shoot >/dev/null || true
expect "the main window shows the imported folder" "$(main_shows_shoot && echo yes)" yes
expect "the photos were imported" "$(ls "$work/library/Shoot" 2>/dev/null | tr '\n' ' ')" "IMG_1.JPG IMG_2.JPG "

kill "$quorl" 2>/dev/null || true
wait "$quorl" 2>/dev/null || true
[[ $failures -eq 0 ]]
