#!/usr/bin/env bash
# Every segmented control, switch and check box of Settings pressed as a screen reader presses it, over AT-SPI
# through a real X server, and what each stores. Prints a line per control and the count.
# Usage: tests/manual/settings-actions-over-atspi.sh [BUILD_DIR]
#        (needs xvfb, xdotool, dbus-run-session, at-spi2-core and python3-pyatspi; exit 77: skipped without them)
#
#   Quorl started in the light appearance, Ctrl+, then on each page of Settings, for each control that is
#   showing and enabled and not the chosen one of its group: its first action over AT-SPI
#                 => settings.json (or, for "Start at login", the autostart entry) changes within 5 s, and the
#                    control reads as checked or unchecked as it then should; a switch pressed again stores
#                    what was there before
#   the "Dark" segment => settings.json says "appearance": "dark"
set -euo pipefail
build=$(realpath "${1:-build}")
. "$(dirname "$(realpath "$0")")/x-session.sh"
skip_without Xvfb xdotool dbus-run-session
skip_without_atspi
work=$(mktemp -d "$build/xvfb-settings-actions-XXXXXX")
# A tint, so that the tint's two switches take input.
quorl_home '{"appearance": "light", "updateCheckAutomatically": false, "tintAmount": 0.3}'

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset DBUS_SESSION_BUS_ADDRESS
start_x_session

cat >"$work/press.py" <<'PY'
import json, os, sys, time
import pyatspi
from quorl_atspi import application, find

settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quorl", "settings.json")
autostart = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart")

def stored():
    try:
        with open(settings) as f:
            values = json.load(f)
    except (OSError, ValueError):
        values = {}
    values["(login item)"] = os.path.isdir(autostart) and bool(os.listdir(autostart))
    return values

def changed_from(before, seconds=5):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        now = stored()
        if now != before:
            return now
        time.sleep(0.05)
    return None

def awaited(look, what):
    """What look() gives once it gives something, within 10 s; the script fails naming what when it does not."""
    for _ in range(100):
        found = look()
        if found:
            return found
        time.sleep(0.1)
    print("FAIL no " + what)
    raise SystemExit(1)

app = awaited(application, "Quorl application on the AT-SPI bus")

def settings_window():
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window and find(window, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB and n.name == "General"):
            return window
    return None

window = awaited(settings_window, "Settings window")

def all_of(node, matches, depth=0, found=None):
    found = [] if found is None else found
    if node is None or depth > 40:
        return found
    if matches(node):
        found.append(node)
    for i in range(node.childCount):
        all_of(node.getChildAtIndex(i), matches, depth + 1, found)
    return found

choices = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)
tabs = all_of(window, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB)
acted = stored_ok = 0
failed = False
for tab in tabs:
    tab.queryAction().doAction(0)
    time.sleep(1)
    def showing(node):
        state = node.getState()
        return node.getRole() in choices and state.contains(pyatspi.STATE_SHOWING) \
            and state.contains(pyatspi.STATE_ENABLED)
    for control in all_of(window, showing):
        state = control.getState()
        checked = state.contains(pyatspi.STATE_CHECKED)
        if control.getRole() == pyatspi.ROLE_RADIO_BUTTON and checked:
            continue
        actions = control.queryAction()
        if actions.nActions == 0:
            print("FAIL %s › %s offers no action" % (tab.name, control.name))
            failed = True
            continue
        before = stored()
        actions.doAction(0)
        acted += 1
        after = changed_from(before)
        now = control.getState().contains(pyatspi.STATE_CHECKED)
        keys = sorted(k for k in set(before) | set(after or {}) if (after or {}).get(k) != before.get(k))
        good = after is not None and now != checked
        stored_ok += good
        failed = failed or not good
        print("%s %s › %s (%s): %s" % ("ok  " if good else "FAIL", tab.name, control.name,
                                        control.getRoleName(), ", ".join(keys) if after else "nothing stored"))
        if control.name == "Dark" and after is not None and after.get("appearance") != "dark":
            print("FAIL the Dark segment stored %r" % after.get("appearance"))
            failed = True
        # A switch is pressed again, so that the next controls meet the settings as they were (the system
        # accent's switch dims the swatches): the second press must store what was there before.
        if good and control.getRole() != pyatspi.ROLE_RADIO_BUTTON:
            actions.doAction(0)
            back = changed_from(after) or after
            # A key stored for the first time stays in the file, with the value that was its default.
            if any(back.get(k) == after.get(k) for k in keys):
                print("FAIL %s › %s: pressed again, it did not store what was there before" % (tab.name, control.name))
                failed = True
        time.sleep(0.3)
print("%d of %d controls pressed over AT-SPI changed what Settings store" % (stored_ok, acted))
raise SystemExit(1 if failed or acted == 0 else 0)
PY

export build work
export -f start_quorl_with_atspi window_of_pid
dbus-run-session -- bash -c '
    set -euo pipefail
    start_quorl_with_atspi
    sleep 2
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+comma
    status=0
    /usr/bin/python3 "$work/press.py" || status=$?
    kill $quorl 2>/dev/null || true
    wait $quorl 2>/dev/null || true
    exit $status
'
