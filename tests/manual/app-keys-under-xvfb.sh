#!/usr/bin/env bash
# The application's keys with the main window closed, through a real X server and the real binary: Ctrl+,
# opens Settings from the main window, Ctrl+W closes the main window, and Ctrl+Q pressed in Settings then ends
# Quorl with status 0.
# Usage: tests/manual/app-keys-under-xvfb.sh [BUILD_DIR]   (needs xvfb, xdotool and, without QUORL_WINDOW_PING,
#        a C compiler with Xlib; exit 77: skipped without them)
#
# It waits for events, never for a set time. Quorl takes the X server's events in the order they came, so when it
# answers a _NET_WM_PING (window-ping.c) sent after an event, it has taken that event in: a focus change before a
# key, the main window's close before looking for a quit that would follow it.
set -euo pipefail
. "$(dirname "$0")/x-session.sh"
skip_without Xvfb xdotool
build=$(realpath "${1:-build}")
work=$(mktemp -d "$build/xvfb-app-keys-XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! build_window_ping 2>"$work/cc.log"; then
    echo "skipped: window-ping does not build: $(head -1 "$work/cc.log")"
    exit 77
fi
unset DBUS_SESSION_BUS_ADDRESS
quorl_home
mkdir -p "$work/pics"
start_x_session
failures=0

# Settings asks the desktop which application opens each photo type as it opens: here xdg-mime answers none at
# once. The real one is a shell script of dozens of programs a type, which only slows the rest of the suite,
# and the keys are what this checks.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-mime"
chmod +x "$work/bin/xdg-mime"

PATH=$work/bin:$PATH "$build/quorl" "$work/pics" >"$work/quorl.log" 2>&1 &
quorl=$!
# Keys wait in the X server's queue for the window that has the focus, so the first one goes as soon as the
# main window is on screen and focused.
main=$("$window_ping" --shown 60 "$quorl" || true)
expect "the main window opened" "$([[ -n $main ]] && echo yes)" yes
[[ -n $main ]] || exit 1
xdotool windowfocus --sync "$main"
xdotool key ctrl+comma
settings=$("$window_ping" --shown 30 "$quorl" Settings || true)
expect "Settings opened" "$([[ -n $settings ]] && echo yes)" yes

xdotool windowfocus --sync "$main"
caught_up "$main"
xdotool key ctrl+w
"$window_ping" --hidden 15 "$main" || true
# A quit on the last main window's close would be decided on the event loop's turn after the close: two pings
# answered after the window left the screen come from turns after it, and a quit decided there would have ended
# the event loop, which answers no more.
answered=yes
caught_up "$settings" && caught_up "$settings" || answered=
expect "Quorl answers after the close" "$answered" yes
expect "the main window closed" "$("$window_ping" --hidden 0 "$main" && echo yes)" yes
expect "Quorl still runs" "$(kill -0 "$quorl" 2>/dev/null && echo yes)" yes
expect "Settings stays open" "$("$window_ping" --hidden 0 "$settings" || echo yes)" yes

xdotool windowfocus --sync "$settings"
caught_up "$settings"
xdotool key ctrl+q
await_quorl_end 20
expect "Ctrl+Q in Settings ended Quorl" "$ended" yes
expect "exit status" "$quorl_status" 0
[[ $failures -eq 0 ]]
