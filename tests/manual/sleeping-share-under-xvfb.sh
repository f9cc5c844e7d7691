#!/usr/bin/env bash
# A network share that falls asleep, as a bindfs mount whose daemon is stopped (SIGSTOP) stands for one, through
# a real X server and the real binary; each case on a fresh home, the daemon woken again after it.
# Usage: tests/manual/sleeping-share-under-xvfb.sh [BUILD_DIR] [CASE…]
#        (needs xvfb, xdotool, bindfs with a usable /dev/fuse, vips, a C compiler with the X11 headers,
#        dbus-run-session, at-spi2-core and python3-pyatspi; exit 77: skipped without them)
#
#   quit:     Quorl on a folder of the mount in the loupe; the share sleeps; P, Ctrl+Q
#             => an alert names the photo whose flag was not written, and the standard error says so
#             => the window answers every ping (_NET_WM_PING) from Ctrl+Q until the alert within 250 ms
#             => the process ends within 20 s of Ctrl+Q (Return on the alert as soon as it shows)
#   start:    Quorl started with a folder of the sleeping mount
#             => its window shows within 10 s and answers every ping within 100 ms from then on
#             => Ctrl+Q ends it within 20 s
#   sidebar:  a favourite on the mount, the share asleep, clicked in the sidebar
#             => the window answers every ping within 100 ms for the disk looks' limit and more
#             => the open folder stays, and Ctrl+Q ends Quorl within 20 s
#   display:  Quorl on a folder of the mount; the share sleeps; Ctrl+A, 3; the X server killed (Qt then ends the
#             process in exit(), never coming back to main())
#             => the process ends within 20 s and names on the standard error the photos whose ratings were not
#                written
#   export:   Qt's folder panels remember a folder of the mount (as their last folder, in their history and among
#             the places of their side bar); the share asleep; "Copy Picks to…" (the folder panel that the copy,
#             the move and the export ask where to with), then Escape on the panel, 10 times
#             => the window answers every ping within 100 ms throughout, and the panels forget the share
# Each prints the longest answer to a ping it measured.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/x-session.sh"
skip_without Xvfb xdotool bindfs fusermount vips cc dbus-run-session
skip_without_atspi
# On a session bus of its own, with the accessibility bus the sidebar's case reads.
if [[ -z ${QUORL_SHARE_SESSION:-} ]]; then
    unset DBUS_SESSION_BUS_ADDRESS
    exec dbus-run-session -- env QUORL_SHARE_SESSION=1 "$0" "$@"
fi
build=$(realpath "${1:-build}")
shift || true
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(quit start sidebar display export)
work=$(mktemp -d "$build/xvfb-share-XXXXXX")
mkdir -p "$work/share" "$work/mnt" "$work/local"
# No attribute or entry cache: every look at the mount reaches the daemon, as one at a share asleep does.
if ! bindfs -o attr_timeout=0,entry_timeout=0,negative_timeout=0 "$work/share" "$work/mnt" 2>"$work/bindfs.log"; then
    echo "skipped: bindfs cannot mount here ($(cat "$work/bindfs.log"))"
    rm -rf "$work"
    exit 77
fi
daemon=$(pgrep -n -f "^bindfs .*$work/share")
quorl=
wake() { kill -CONT "$daemon" 2>/dev/null || true; }
cleanup() {
    trap - EXIT TERM INT HUP
    wake
    [[ -n $quorl ]] && kill -KILL "$quorl" 2>/dev/null || true
    fusermount -u "$work/mnt" 2>/dev/null || fusermount -uz "$work/mnt" 2>/dev/null || true
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT HUP

build_window_ping
vips black "$work/seed.v" 640 480 --bands 3
vips jpegsave "$work/seed.v" "$work/seed.jpg" --Q 80
rm "$work/seed.v"
for n in 1 2 3 4 5; do
    cp "$work/seed.jpg" "$work/share/IMG_$n.jpg"
    cp "$work/seed.jpg" "$work/local/DSC_$n.jpg"
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
# The session's trap replaces ours: ours also stops the X server.
start_x_session
trap cleanup EXIT
# Killed on a timeout: the daemon is woken and the mount goes all the same, or whatever touched it would hang.
trap 'exit 1' TERM INT HUP
quorl_home
failures=0

# A fresh home whose settings are $1 (JSON).
fresh() {
    rm -rf "$work/home"
    rm -f "$work/runtime"/org.quorl.*
    quorl_home "$1"
}

# Starts Quorl on the arguments; sets $quorl.
launch() {
    "$build/quorl" "$@" >"$work/quorl.log" 2>&1 &
    quorl=$!
}

# The main window of $quorl once shown, waited for up to $1 seconds (empty: none).
shown_window() {
    timeout "$1" xdotool search --sync --onlyvisible --pid "$quorl" 2>/dev/null | head -1 || true
}

# Waits until the window's title is $1 (the open folder's name), up to 30 s.
wait_for_title() {
    timeout 30 xdotool search --sync --onlyvisible --pid "$quorl" --name "^$1\$" >/dev/null 2>&1
}

# Waits up to $1 seconds for Quorl to end; prints the seconds it took, or "never". Reaps it.
seconds_to_end() {
    local from=$SECONDS
    for _ in $(seq $(($1 * 20))); do
        if ! kill -0 "$quorl" 2>/dev/null; then
            wait "$quorl" 2>/dev/null || true
            echo $((SECONDS - from))
            quorl=
            return
        fi
        sleep 0.05
    done
    echo never
}

# Of the sidebar row named $1, as a screen reader finds it: its centre on screen ($2 where) or its description.
row_of() {
    /usr/bin/python3 - "$1" "$2" 2>/dev/null <<'PY' || true
import sys, pyatspi
from quorl_atspi import application, find
name, what = sys.argv[1], sys.argv[2]
row = find(application(), lambda node: node.name == name and node.getRole() != pyatspi.ROLE_FRAME)
if row and what == "where":
    box = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(box.x + box.width // 2, box.y + box.height // 2)
elif row:
    print(row.description)
PY
}

# The longest answer, in ms, of a window-ping log.
longest() { sed -n 's/.*longest answer \([0-9]*\) ms/\1/p' "$1"; }
lost() { sed -n 's/.* \([0-9]*\) lost.*/\1/p' "$1"; }

case_quit() {
    fresh '{}'
    launch "$work/mnt"
    local window
    window=$(shown_window 30)
    expect "the window opened" "$([[ -n $window ]] && echo yes)" yes
    [[ -n $window ]] || return 0
    wait_for_title mnt
    xdotool windowfocus --sync "$window"
    xdotool key Return # the loupe: the photos' decodes read the share too
    sleep 1            # the first photo decodes; nothing below depends on it
    kill -STOP "$daemon"
    "$work/window-ping" "$window" 30 >"$work/ping.log" &
    local ping=$!
    xdotool key p ctrl+q
    local asked=$SECONDS alert=
    for _ in $(seq 400); do
        kill -0 "$quorl" 2>/dev/null || break
        alert=$(xdotool search --onlyvisible --pid "$quorl" 2>/dev/null | grep -vx "$window" | head -1 || true)
        [[ -n $alert ]] && break
        sleep 0.05
    done
    kill -INT $ping 2>/dev/null || true
    wait $ping || true
    echo "from Ctrl+Q until the alert: $(cat "$work/ping.log")"
    expect "an alert came within 20 s" "$([[ -n $alert ]] && echo yes)" yes
    echo "the alert came $((SECONDS - asked)) s after Ctrl+Q"
    if [[ -n $alert ]]; then
        xdotool windowfocus --sync "$alert" key Return
    fi
    local ended
    ended=$(seconds_to_end $((20 - (SECONDS - asked) > 0 ? 20 - (SECONDS - asked) : 1)))
    expect "Quorl ended within 20 s of Ctrl+Q" "$([[ $ended != never ]] && echo yes)" yes
    echo "Quorl ended $((SECONDS - asked)) s after Ctrl+Q"
    expect "it says which photo's flag was not written" "$(grep -c 'Flags: IMG_1.jpg' "$work/quorl.log")" 1
    expect "every ping answered until the alert" "$(lost "$work/ping.log")" 0
    local ms
    ms=$(longest "$work/ping.log")
    expect "the window answered within 250 ms" "$([[ -n $ms && $ms -le 250 ]] && echo yes || echo "no (${ms:-?} ms)")" yes
    wake
}

case_start() {
    fresh '{}'
    kill -STOP "$daemon"
    local from=$SECONDS window
    launch "$work/mnt"
    window=$(shown_window 10)
    expect "the window showed within 10 s" "$([[ -n $window ]] && echo "yes")" yes
    [[ -n $window ]] || return 0
    echo "the window showed after $((SECONDS - from)) s"
    # Over the look's limit and beyond, while the look at the share waits.
    "$work/window-ping" "$window" 12 >"$work/ping.log" || true
    echo "while the share sleeps: $(cat "$work/ping.log")"
    local ms
    ms=$(longest "$work/ping.log")
    expect "every ping answered" "$(lost "$work/ping.log")" 0
    expect "the window answered within 100 ms" "$([[ -n $ms && $ms -le 100 ]] && echo yes || echo "no (${ms:-?} ms)")" yes
    xdotool windowfocus --sync "$window" key ctrl+q
    local ended
    ended=$(seconds_to_end 20)
    expect "Ctrl+Q ended Quorl within 20 s" "$([[ $ended != never ]] && echo yes)" yes
    wake
}

case_sidebar() {
    fresh "{\"sidebarFolders\": [\"$work/mnt\"], \"lastFolder\": \"$work/local\"}"
    launch
    local window
    window=$(shown_window 30)
    expect "the window opened" "$([[ -n $window ]] && echo yes)" yes
    [[ -n $window ]] || return 0
    wait_for_title local
    # Where the favourite's row is on screen, as a screen reader finds it.
    local where
    where=$(row_of mnt where)
    expect "the favourite's row is on screen" "$([[ -n $where ]] && echo yes)" yes
    [[ -n $where ]] || return 0
    kill -STOP "$daemon"
    "$work/window-ping" "$window" 13 >"$work/ping.log" &
    local ping=$!
    # shellcheck disable=SC2086
    xdotool mousemove $where click 1
    wait $ping || true
    echo "after the click: $(cat "$work/ping.log")"
    local ms
    ms=$(longest "$work/ping.log")
    expect "every ping answered" "$(lost "$work/ping.log")" 0
    expect "the window answered within 100 ms" "$([[ -n $ms && $ms -le 100 ]] && echo yes || echo "no (${ms:-?} ms)")" yes
    expect "the open folder stays" "$(xdotool getwindowname "$window")" local
    # The row says why, to a screen reader as in its help text.
    local told
    told=$(row_of mnt description)
    expect "the row says the share did not answer" "$([[ $told == *"didn’t answer in time"* ]] && echo yes || echo "no ($told)")" yes
    xdotool windowfocus --sync "$window" key ctrl+q
    local ended
    ended=$(seconds_to_end 20)
    expect "Ctrl+Q ended Quorl within 20 s" "$([[ $ended != never ]] && echo yes)" yes
    wake
}

case_display() {
    fresh '{"autoAdvance": false}'
    launch "$work/mnt"
    local window
    window=$(shown_window 30)
    expect "the window opened" "$([[ -n $window ]] && echo yes)" yes
    [[ -n $window ]] || return 0
    wait_for_title mnt
    sleep 2 # the photos' thumbnails and sidecars are read
    xdotool windowfocus --sync "$window"
    kill -STOP "$daemon"
    xdotool key ctrl+a 3
    # The ratings are on their way: a thread of Quorl's waits in the kernel for the sleeping share.
    local held=
    for _ in $(seq 200); do
        held=$(grep -lE 'fuse|request_wait_answer' /proc/"$quorl"/task/*/wchan 2>/dev/null | head -1 || true)
        [[ -n $held ]] && break
        sleep 0.05
    done
    expect "a write waits for the sleeping share" "$([[ -n $held ]] && echo yes)" yes
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    local gone=$SECONDS ended
    ended=$(seconds_to_end 60)
    expect "Quorl ended within 20 s of the display going" "$([[ $ended != never && $ended -le 20 ]] && echo yes || echo "no ($ended)")" yes
    echo "Quorl ended $ended s after the display went"
    expect "it says which photos' ratings were not written" "$(grep -c '^Ratings: IMG_' "$work/quorl.log")" 1
    echo "its standard error:"
    sed 's/^/    /' "$work/quorl.log"
    wake
    # A display again for the cases after this one.
    rm -f "$work/.display"
    start_x_session
    trap cleanup EXIT
    trap 'exit 1' TERM INT HUP
}

case_export() {
    fresh "{\"lastFolder\": \"$work/local\", \"autoAdvance\": false}"
    # Qt's panels remember the share, in the file they read wherever Quorl's panels keep theirs.
    local conf
    for conf in "$work/home/config/QtProject.conf" "$work/home/config/Quorl/QtProject.conf"; do
        printf '[FileDialog]\nhistory=file://%s\nlastVisited=file://%s\nshortcuts=file:, file://%s\n' \
            "$work/mnt" "$work/mnt" "$work/mnt" >"$conf"
    done
    launch
    local window
    window=$(shown_window 30)
    expect "the window opened" "$([[ -n $window ]] && echo yes)" yes
    [[ -n $window ]] || return 0
    wait_for_title local
    xdotool windowfocus --sync "$window" key --delay 50 ctrl+a p
    kill -STOP "$daemon"
    "$work/window-ping" "$window" 600 >"$work/ping.log" &
    local ping=$! panels=0 round panel
    for round in $(seq "${PANEL_ROUNDS:-10}"); do
        # "Copy Picks to…": the folder panel the copy, the move and the export ask where to with.
        xdotool windowfocus --sync "$window" key ctrl+shift+e
        panel=
        for _ in $(seq 200); do
            panel=$(xdotool search --onlyvisible --pid "$quorl" 2>/dev/null | grep -vx "$window" | head -1 || true)
            [[ -n $panel ]] && break
            sleep 0.05
        done
        [[ -n $panel ]] || { echo "round $round: no folder panel"; continue; }
        panels=$((panels + 1))
        sleep 0.3
        xdotool windowfocus "$panel" key Escape
        for _ in $(seq 200); do
            xdotool search --onlyvisible --pid "$quorl" 2>/dev/null | grep -qvx "$window" || break
            sleep 0.05
        done
    done
    kill -INT $ping 2>/dev/null || true
    wait $ping || true
    echo "from the first panel to the last Escape: $(cat "$work/ping.log")"
    expect "the folder panel came and went ${PANEL_ROUNDS:-10} times" "$panels" "${PANEL_ROUNDS:-10}"
    local ms
    ms=$(longest "$work/ping.log")
    expect "every ping answered" "$(lost "$work/ping.log")" 0
    expect "the window answered within 100 ms" "$([[ -n $ms && $ms -le 100 ]] && echo yes || echo "no (${ms:-?} ms)")" yes
    expect "the panels' settings no longer name the share" "$(grep -c "$work/mnt" "$work/home/config/Quorl/QtProject.conf")" 0
    wake
    xdotool windowfocus --sync "$window" key ctrl+q
    local ended
    ended=$(seconds_to_end 20)
    expect "Ctrl+Q ended Quorl within 20 s" "$([[ $ended != never ]] && echo yes)" yes
}

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
for case in "${cases[@]}"; do
    echo "== $case"
    case $case in
    quit | start | sidebar | display | export) "case_$case" ;;
    *)
        echo "unknown case $case (quit, start, sidebar, display, export)" >&2
        exit 2
        ;;
    esac
    if [[ -n $quorl ]]; then
        kill -KILL "$quorl" 2>/dev/null || true
        wait "$quorl" 2>/dev/null || true
        quorl=
    fi
    wake
done
echo "failures: $failures"
[[ $failures -eq 0 ]]
