#!/usr/bin/env bash
# The application's keys with the main window closed, through a real X server and the real binary: Ctrl+,
# opens Settings from the main window, Ctrl+W closes the main window, and Ctrl+Q pressed in Settings then ends
# Quorl with status 0.
# Usage: tests/manual/app-keys-under-xvfb.sh [BUILD_DIR]   (needs xvfb, xdotool; exit 77: skipped without them)
set -euo pipefail
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing"
        exit 77
    fi
done
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-app-keys-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$work/runtime" "$work/home/config/Quorl" "$work/pics"
chmod 700 "$work/runtime"
start_x_session
failures=0
expect() {
    check "$@"
    [[ $2 == "$3" ]] || failures=$((failures + 1))
}

"$build/quorl" "$work/pics" >"$work/quorl.log" 2>&1 &
quorl=$!
# Keys wait in the X server's queue for the window that has the focus, so the first one goes as soon as the
# main window is on screen and focused.
main=$(timeout 60 xdotool search --sync --onlyvisible --pid "$quorl" 2>/dev/null | tail -1 || true)
expect "the main window opened" "$([[ -n $main ]] && echo yes)" yes
[[ -n $main ]] || exit 1
xdotool windowfocus --sync "$main"
xdotool key ctrl+comma
settings=$(timeout 30 xdotool search --sync --onlyvisible --name '^Settings$' 2>/dev/null | head -1 || true)
expect "Settings opened" "$([[ -n $settings ]] && echo yes)" yes

xdotool windowfocus --sync "$main"
sleep 0.5
xdotool key ctrl+w
for _ in $(seq 150); do
    xdotool search --onlyvisible --pid "$quorl" 2>/dev/null | grep -qx "$main" || break
    sleep 0.1
done
# A quit on the last main window's close would come right after it: given a moment to show.
sleep 0.5
expect "the main window closed" "$(xdotool search --onlyvisible --pid "$quorl" 2>/dev/null | grep -cx "$main" || true)" 0
expect "Quorl still runs" "$(kill -0 "$quorl" 2>/dev/null && echo yes)" yes

xdotool windowfocus --sync "$settings"
sleep 0.5
xdotool key ctrl+q
ended=
for _ in $(seq 100); do
    if ! kill -0 "$quorl" 2>/dev/null; then ended=yes; break; fi
    sleep 0.2
done
expect "Ctrl+Q in Settings ended Quorl" "$ended" yes
if [[ -z $ended ]]; then kill -KILL "$quorl" 2>/dev/null || true; fi
status=0
wait "$quorl" 2>/dev/null || status=$?
expect "exit status" "$status" 0
[[ $failures -eq 0 ]]
