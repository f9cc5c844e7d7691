#!/usr/bin/env bash
# A copy whose destination stops answering in the middle, through a real X server: the destination is a bindfs
# mount whose daemon is stopped (SIGSTOP) 1.5 s into a copy of 40 photos of 4 MB, as a network share goes to sleep.
# Usage: tests/manual/stopped-destination-under-xvfb.sh [BUILD_DIR]
#        (needs xvfb, xdotool, bindfs, a C compiler with the X11 headers, dbus-run-session, at-spi2-core and
#        python3-pyatspi; root for the FUSE mount)
#
#   stop: ctrl+a p, "Copy Picks to…" into the mount, the daemon stopped 1.5 s in, Stop pressed
#         => the job ends (its Stop button goes) within 1 s, the window answers every ping throughout, and once the
#            daemon goes on, every photo in the destination is whole and no temporary is left there
#   quit: the same copy, the daemon stopped 1.5 s in, Ctrl+Q and "Stop and Quit"
#         => the process ends within 5 s
set -euo pipefail
build=$(realpath "${1:-build}")
. "$(dirname "$(realpath "$0")")/x-session.sh"
work=$(mktemp -d "$build/xvfb-stopped-XXXXXX")
daemon=
cleanup() {
    [[ -n $daemon ]] && kill -CONT "$daemon" 2>/dev/null || true
    fusermount -u "$work/mnt" 2>/dev/null || umount -l "$work/mnt" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
quorl_home '{"autoAdvance": false}'
mkdir -p "$work/pics" "$work/under" "$work/mnt"
build_window_ping
for i in $(seq -w 1 40); do head -c 4M /dev/urandom >"$work/pics/IMG_00$i.JPG"; done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset DBUS_SESSION_BUS_ADDRESS
start_x_session 91
# The session's own trap removes the folder; the mount goes first.
trap 'kill $xvfb 2>/dev/null || true; cleanup' EXIT

# A fresh destination on a fresh mount; sets $daemon.
mount_destination() {
    if [[ -n $daemon ]]; then
        kill -CONT "$daemon" 2>/dev/null || true
        fusermount -u "$work/mnt" 2>/dev/null || umount -l "$work/mnt" 2>/dev/null || true
        wait "$daemon" 2>/dev/null || true
    fi
    rm -rf "$work/under" && mkdir -p "$work/under/Archive"
    bindfs -f "$work/under" "$work/mnt" &
    daemon=$!
    for _ in $(seq 100); do
        mountpoint -q "$work/mnt" && break
        sleep 0.05
    done
}

# Presses the shown button of Quorl named $1 over AT-SPI, as a screen reader or a click does, and says how long after
# the press its end came: of the button ("button": its window went, the job ended) or of process $3 ("process").
cat >"$work/press.py" <<'PY'
import os, sys, time
import pyatspi
from quorl_atspi import application, find
name, what = sys.argv[1], sys.argv[2]
app = application()
def shown_button(node):
    return node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name \
        and node.getState().contains(pyatspi.STATE_SHOWING)
button = None
for _ in range(50):
    button = find(app, shown_button, deepest=30)
    if button:
        break
    time.sleep(0.1)
if button is None:
    print("no %s button" % name)
    raise SystemExit
def ended():
    if what == "button":
        try:
            return not button.getState().contains(pyatspi.STATE_SHOWING)
        except Exception:
            return True
    pid = int(sys.argv[3])
    try:
        os.kill(pid, 0)
        return open("/proc/%d/stat" % pid).read().split()[2] == "Z"
    except ProcessLookupError:
        return True
pressed = time.monotonic()
button.queryAction().doAction(0)
while time.monotonic() - pressed < 20:
    if ended():
        print("ended %d ms after %s" % ((time.monotonic() - pressed) * 1000, name))
        raise SystemExit
    time.sleep(0.02)
print("did not end")
PY

export build work
export -f start_quorl_with_atspi window_of_pid
for case in stop quit; do
    echo "== $case"
    mount_destination
    export daemon case
    dbus-run-session -- bash -c '
        set -euo pipefail
        start_quorl_with_atspi "$work/pics"
        sleep 4 # the folder lands
        xdotool windowfocus --sync "$window"
        xdotool key --delay 50 ctrl+a p
        sleep 1
        xdotool key ctrl+shift+e
        sleep 2 # the folder panel
        xdotool type --delay 5 "$work/mnt/Archive"
        xdotool key Return
        "$window_ping" "$window" 30 >"$work/ping-$case.log" 2>/dev/null &
        ping=$!
        sleep 1.5
        kill -STOP $daemon
        sleep 0.5
        if [[ $case == stop ]]; then
            /usr/bin/python3 "$work/press.py" Stop button >"$work/stop.log"
            sleep 1
            kill $ping 2>/dev/null || true
            wait $ping || true
            kill -CONT $daemon
            sleep 2 # what was left behind wakes and takes back what it half did
            xdotool key ctrl+q
            for _ in $(seq 100); do kill -0 $quorl 2>/dev/null || break; sleep 0.1; done
            kill -KILL $quorl 2>/dev/null || true
        else
            # The window goes with the process: its pings end before the question.
            kill $ping 2>/dev/null || true
            wait $ping || true
            xdotool windowfocus "$window" key ctrl+q
            /usr/bin/python3 "$work/press.py" "Stop and Quit" process $quorl >"$work/quit.log"
            kill -CONT $daemon
            kill -KILL $quorl 2>/dev/null || true
            wait $quorl 2>/dev/null || true
        fi
    ' || true
    kill -CONT "$daemon" 2>/dev/null || true
    sleep 1
    if [[ $case == stop ]]; then
        stopped=$(sed -n 's/ended \([0-9]*\) ms after Stop/\1/p' "$work/stop.log")
        echo "Stop: $(cat "$work/stop.log")"
        check "the job ended within 1 s of Stop" "$([[ -n $stopped && $stopped -le 1000 ]] && echo yes || echo "no")" yes
        arrived=$(find "$work/under/Archive" -type f -name 'IMG_*' | wc -l)
        whole=0
        for f in "$work/under/Archive"/IMG_*; do
            [[ -f $f ]] && cmp -s "$f" "$work/pics/$(basename "$f")" && whole=$((whole + 1))
        done
        echo "photos in the destination: $arrived"
        check "every photo in the destination is whole" "$whole" "$arrived"
        check "temporaries left in the destination" "$(find "$work/under/Archive" -name '.*' | wc -l)" 0
    else
        quitms=$(sed -n 's/ended \([0-9]*\) ms after Stop and Quit/\1/p' "$work/quit.log")
        echo "Stop and Quit: $(cat "$work/quit.log")"
        check "the process ended within 5 s of Stop and Quit" "$([[ -n $quitms && $quitms -le 5000 ]] && echo yes || echo "no")" yes
    fi
    echo "the window while the copy ran: $(cat "$work/ping-$case.log")"
done
