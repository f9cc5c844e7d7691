#!/usr/bin/env bash
# Quorl itself on an X server (Xvfb), "Move Rejects to Trash…" driven round after round as a user drives it, with a
# program pinging the window throughout as a window manager does (_NET_WM_PING): each round the Photo menu's row
# (answered with Return), Ctrl+Z, the send panel's rejects row (answered with Return) and Ctrl+Z again, and before them
# the window left at rest as long as an action is watched after its end, for what the machine's load alone makes of
# the answers in that round. Prints each action's longest ping answer, and over the rounds each action's longest
# answers, longest first.
# Usage: bench/rejects-stall-under-xvfb.sh [BUILD_DIR [PHOTOS [ROUNDS]]]   (build, 10,000, 6)
#        EVERY=N: a ping N ms after the last answer (5 by default)
#        (needs xvfb, xdotool, vips, a C compiler with the X11 headers, dbus-run-session, at-spi2-core and
#        python3-pyatspi: the menu's row and the panel's are reached over AT-SPI, as a screen reader reaches them)
#
#   PHOTOS small JPEGs, every fifth tagged "Reject" and with a sidecar, in a folder on the build tree's disk
set -euo pipefail
root=$(dirname "$(dirname "$(realpath "$0")")")
build=$(realpath "${1:-$root/build}")
count=${2:-10000}
rounds=${3:-6}
every=${EVERY:-5}
work=$(mktemp -d "$build/xvfb-rejects-stall-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$root/tests/manual/x-session.sh"
quorl_home '{"autoAdvance": false}'
build_window_ping
rejects_folder "$work/pics" "$count"

# The user, over AT-SPI and the X server's keyboard: each round's actions, with when each began and ended.
cat >"$work/drive.py" <<'PY'
import os, subprocess, sys, threading, time
import pyatspi
from quorl_atspi import application, find

window, work = sys.argv[1], os.environ["work"]
count, rounds = int(os.environ["count"]), int(os.environ["rounds"])
rejects = (count + 4) // 5
pics = work + "/pics"

def photos():
    return sum(1 for name in os.listdir(pics) if name.endswith(".jpg"))

def wait_for(what, seconds=120):
    end = time.monotonic() + seconds
    while not what():
        if time.monotonic() > end:
            sys.exit("FAIL gave up waiting")
        time.sleep(0.02)

def named(app, name, role=None):
    # Not into the grid's cells: a call over the bus each, and no menu row or button among them.
    return find(app, lambda node: node.name == name and (role is None or node.getRole() == role),
                deepest=14, widest=200)

def press(node):
    # The action may ask its question in a loop of its own, which holds the call: it runs beside the script.
    threading.Thread(target=lambda: node.queryAction().doAction(0), daemon=True).start()

def key(*keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    subprocess.run(["xdotool", "key"] + list(keys), check=True)

def answer():
    # The question takes the keyboard when it comes up.
    time.sleep(1.0)
    subprocess.run(["xdotool", "key", "Return"], check=True)

spans = []
def action(name, start, done):
    began = time.monotonic()
    start()
    wait_for(done)
    time.sleep(1.5)  # the window takes in the result: the reload after an undo, the report, the repaints
    spans.append((name, began, time.monotonic()))

# As large as the screen, as a photographer's window is: the toolbar shows its Send button.
subprocess.run(["xdotool", "windowsize", "--sync", window, "1600", "1000"], check=False)
time.sleep(3)
wait_for(lambda: application() is not None, 60)
app = application()
time.sleep(4)  # the folder lands
moved = lambda: photos() == count - rejects
back = lambda: photos() == count
for _ in range(rounds):
    # The same window asked nothing for as long: what the machine's load alone makes of the answers now.
    action("the window at rest", lambda: None, lambda: True)
    def by_menu():
        press(named(app, "Move Rejects to Trash…"))
        answer()
    action("Move Rejects to Trash… (Photo menu)", by_menu, moved)
    action("the menu's move undone (Ctrl+Z)", lambda: key("ctrl+z"), back)
    def by_panel():
        # A click on Send opens the panel (a popup, which AT-SPI does not list); from its foot, Shift+Tab twice
        # comes to the rejects row.
        send = named(app, "Send", pyatspi.ROLE_PUSH_BUTTON)
        box = send.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                        "click", "1"], check=True)
        time.sleep(1.0)
        subprocess.run(["xdotool", "key", "shift+Tab", "shift+Tab", "Return"], check=True)
        answer()
    action("the send panel's Move Rejects row", by_panel, moved)
    action("the panel's move undone (Ctrl+Z)", lambda: key("ctrl+z"), back)
with open(work + "/spans.log", "w") as out:
    for name, began, ended in spans:
        out.write("%s\t%.6f\t%.6f\n" % (name, began, ended))
PY

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset DBUS_SESSION_BUS_ADDRESS
start_x_session

export build work count rounds every
export -f start_quorl_with_atspi window_of_pid
dbus-run-session -- bash -c '
    set -euo pipefail
    start_quorl_with_atspi "$work/pics"
    "$work/window-ping" "$window" 100000 "$every" "$work/ping.log" >"$work/ping.out" 2>&1 &
    ping=$!
    /usr/bin/python3 "$work/drive.py" "$window"
    kill $ping 2>/dev/null || true
    wait $ping || true
    kill $quorl 2>/dev/null || true
    wait $quorl || true
'
echo "pinging the window throughout: $(cat "$work/ping.out")"
python3 - "$work" "$count" <<'PY'
import sys
work, count = sys.argv[1], int(sys.argv[2])
pings = [tuple(map(float, row.split())) for row in open(work + "/ping.log")]
by = {}
print("%-45s %13s %6s" % ("action at %d photos" % count, "longest ping", "pings"))
for row in open(work + "/spans.log"):
    name, began, ended = row.rstrip("\n").split("\t")
    heard = [took for sent, took in pings if float(began) <= sent <= float(ended)]
    longest = max(heard) if heard else float("nan")
    by.setdefault(name.strip(), []).append(longest)
    print("%-45s %10.1f ms %6d" % (name.strip(), longest, len(heard)))
print("\nover the rounds, longest first (ms):")
for name, answers in by.items():
    answers.sort(reverse=True)
    over = sum(1 for a in answers if a > 50)
    print("%-45s %s  (%d of %d over 50 ms)" % (name, " ".join("%.0f" % a for a in answers), over, len(answers)))
PY
