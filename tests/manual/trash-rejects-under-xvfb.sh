#!/usr/bin/env bash
# "Move Rejects to Trash…" in a large folder, through a real X server: the window keeps answering while the
# rejects go.
# Usage: tests/manual/trash-rejects-under-xvfb.sh [BUILD_DIR] [PHOTOS]
#        (needs xvfb, xdotool, vips, setfattr, a C compiler with the X11 headers, dbus-run-session, at-spi2-core
#        and python3-pyatspi)
#
#   start Quorl on PHOTOS (10,000) small JPEGs, every fifth tagged "Reject" and with a sidecar
#   Photo menu › "Move Rejects to Trash…", Return on the question
#   => the harness sees a window stopped (SIGSTOP) for 0.6 s answer late, so a pass is no deaf harness
#   => the window answers a ping (_NET_WM_PING, as a window manager asks) within 250 ms throughout
#   => every reject and its sidecar are in the Trash, every other photo in the folder
set -euo pipefail
build=$(realpath "${1:-build}")
count=${2:-10000}
rejects=$((count / 5))
. "$(dirname "$(realpath "$0")")/x-session.sh"
work=$(mktemp -d "$build/xvfb-rejects-XXXXXX")
trap 'rm -rf "$work"' EXIT
quorl_home '{"autoAdvance": false}'
build_window_ping
rejects_folder "$work/pics" "$count"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset DBUS_SESSION_BUS_ADDRESS
start_x_session 93

export build work rejects
export -f start_quorl_with_atspi window_of_pid
dbus-run-session -- bash -c '
    set -euo pipefail
    start_quorl_with_atspi "$work/pics"
    sleep 6 # the folder lands
    # The menu item, as a screen reader or a click reaches it; it asks its question in a loop of its own.
    /usr/bin/python3 - <<PY &
from quorl_atspi import application, find
item = find(application(), lambda node: node.name == "Move Rejects to Trash…", deepest=12)
if item is None:
    print("FAIL no menu item Move Rejects to Trash…")
else:
    item.queryAction().doAction(0)
PY
    sleep 3 # the question is up
    # First the harness itself: a window stopped for 0.6 s must show as a late answer, or the ping hears nothing.
    "$window_ping" "$window" 2 >"$work/stopped.log" &
    ping=$!
    sleep 0.7
    kill -STOP $quorl
    sleep 0.6
    kill -CONT $quorl
    wait $ping || true
    # Then the move, pinged from before the answer until every file is in the Trash.
    "$window_ping" "$window" 120 >"$work/ping.log" &
    ping=$!
    sleep 0.5
    xdotool key Return
    for _ in $(seq 1200); do
        [[ $(find "$XDG_DATA_HOME/Trash/files" -type f 2>/dev/null | wc -l) -ge $((2 * rejects)) ]] && break
        sleep 0.1
    done
    sleep 1 # the window takes in the step and the report
    kill $ping
    wait $ping || true
    kill $quorl 2>/dev/null || true
    wait $quorl || true
'
trash=$XDG_DATA_HOME/Trash/files
echo "a window stopped for 0.6 s: $(cat "$work/stopped.log")"
echo "during the move: $(cat "$work/ping.log")"
stopped=$(sed -n 's/.*longest answer \([0-9]*\) ms/\1/p' "$work/stopped.log")
longest=$(sed -n 's/.*longest answer \([0-9]*\) ms/\1/p' "$work/ping.log")
check "the harness hears a stopped window late" "$([[ -n $stopped && $stopped -ge 500 ]] && echo yes || echo "no (${stopped:-?} ms)")" "yes"
check "every ping answered" "$(grep -c ' 0 lost' "$work/ping.log")" "1"
check "the window answered within 250 ms" "$([[ -n $longest && $longest -le 250 ]] && echo yes || echo "no (${longest:-?} ms)")" "yes"
check "rejects in the Trash" "$(find "$trash" -name '*.jpg' 2>/dev/null | wc -l)" "$rejects"
check "sidecars in the Trash" "$(find "$trash" -name '*.xmp' 2>/dev/null | wc -l)" "$rejects"
check "photos left in the folder" "$(find "$work/pics" -name '*.jpg' | wc -l)" "$((count - rejects))"
