#!/usr/bin/env bash
# A network share that falls asleep, as a bindfs mount whose daemon is stopped (SIGSTOP) stands for one, through
# a real X server and the real binary; each case on a fresh home, the daemon woken again after it.
# Usage: tests/manual/sleeping-share-under-xvfb.sh [BUILD_DIR] [CASE…]
#        (needs xvfb, xdotool, bindfs with a usable /dev/fuse, vips, dbus-run-session, at-spi2-core,
#        python3-pyatspi and, without QUORL_WINDOW_PING, a C compiler with the X11 headers; exit 77: skipped
#        without them)
#
#   quit:     Quorl on a folder of the mount in the loupe; the share sleeps; P, Ctrl+Q
#             => an alert names the photo whose flag was not written, and the standard error says so
#             => the window answers every ping (_NET_WM_PING) from Ctrl+Q until the alert within 250 ms more
#                than an idle peer's longest answer beside it takes twice (see below)
#             => the process ends within 20 s of Ctrl+Q (Return on the alert as soon as it shows)
#   start:    Quorl started with a folder of the sleeping mount
#             => its window shows before the disk looks' limit passed and answers every ping within 100 ms (and
#                the peer's twice) from then on, over the limit and beyond
#             => its toast says the share "didn’t answer in time", as a screen reader hears it
#             => Ctrl+Q ends it within 20 s
#   sidebar:  a favourite on the mount, the share asleep, clicked in the sidebar
#             => the window answers every ping within 100 ms (and the peer's twice) for the disk looks' limit
#                and more
#             => the open folder stays, the row's description says the share "didn’t answer in time", and
#                Ctrl+Q ends Quorl within 20 s
#   display:  Quorl on a folder of the mount; the share sleeps; Ctrl+A, 3; the X server killed (Qt then ends the
#             process in exit(), never coming back to main())
#             => the process ends within 20 s and names on the standard error the photos whose ratings were not
#                written
#   export:   Qt's folder panels remember a folder of the mount (as their last folder, in their history and among
#             the places of their side bar); the share asleep; "Copy Picks to…" (the folder panel that the copy,
#             the move and the export ask where to with), then Escape on the panel, 10 times
#             => the window answers every ping within 100 ms throughout, and the panels forget the share
#   handoff:  Quorl on a local folder; the share asleep; a second start hands over 5,000 photos of the mount
#             => the process lives, with fewer than 100 threads all the while (sampled every 100 ms)
#             => the window answers every ping within 100 ms for the disk looks' limit and more
#             => Ctrl+Q ends it within 20 s
# Each prints the longest answer to a ping it measured. A window that waits for the sleeping share stops
# answering for seconds; what a busy machine costs a ping it costs the peer too (window-ping --answer, a window
# with nothing to do, pinged at the same time), so with STRICT=1 (a run measured by hand) each limit is its floor
# above plus twice the peer's longest. Otherwise (CTest, beside a busy machine's load too) a case checks that no
# answer took half the limit a wait for the share would hold the window for, and prints the figures.
# Quorl runs with its disk looks' limit and its quit's quiet limit shortened (LOOK_LIMIT, QUIET_LIMIT: seconds,
# 2 by default; the start's case gives the looks 3 s more, its window's time to show), which the cases wait out:
# what holds the window for the limit holds it for a shorter one too, and a window held that long answers a ping
# well past what a busy machine costs it. A case pings until the window says the look gave up (the toast, the
# row's description, as a screen reader reads them), or until the alert, and a second beyond.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/x-session.sh"
# On a session bus of its own, with the accessibility bus the sidebar's case reads; what the run needs is looked
# for before.
if [[ -z ${QUORL_SHARE_SESSION:-} ]]; then
    skip_without Xvfb xdotool bindfs fusermount vips dbus-run-session
    [[ -x ${QUORL_WINDOW_PING:-} ]] || skip_without cc
    skip_without_atspi
    unset DBUS_SESSION_BUS_ADDRESS
    exec dbus-run-session -- env QUORL_SHARE_SESSION=1 "$0" "$@"
fi
build=$(realpath "${1:-build}")
shift || true
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(quit start sidebar display export handoff)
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
peer=
wake() { kill -CONT "$daemon" 2>/dev/null || true; }
cleanup() {
    trap - EXIT TERM INT HUP
    wake
    [[ -n $quorl ]] && kill -KILL "$quorl" 2>/dev/null || true
    [[ -n $peer ]] && kill "$peer" 2>/dev/null || true
    fusermount -u "$work/mnt" 2>/dev/null || fusermount -uz "$work/mnt" 2>/dev/null || true
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT HUP

build_window_ping
vips black "$work/seed.jpg[Q=80]" 640 480 --bands 3
tee "$work/share/IMG_"{1..5}.jpg "$work/local/DSC_"{1..5}.jpg <"$work/seed.jpg" >/dev/null

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
look_limit=${LOOK_LIMIT:-2}
export QUORL_QUIT_QUIET_LIMIT_MS=$((${QUIET_LIMIT:-2} * 1000))
# The session's trap replaces ours: ours also stops the X server.
start_x_session
trap cleanup EXIT
# Killed on a timeout: the daemon is woken and the mount goes all the same, or whatever touched it would hang.
trap 'exit 1' TERM INT HUP
quorl_home
failures=0

# The peer, up for the whole run; it names its window once it is there.
mkfifo "$work/peer.id"
"$window_ping" --answer >"$work/peer.id" &
peer=$!
peer_window=
read -rt 30 peer_window <"$work/peer.id" || true
[[ -n $peer_window ]] || {
    echo "FAIL the peer window did not open"
    exit 1
}

# Pings Quorl's window $1 for up to $2 seconds into $work/ping.log and, beside it, the peer's into
# $work/peer.log; stop_pings ends both early.
start_pings() {
    "$window_ping" "$peer_window" "$2" >"$work/peer.log" &
    peer_ping=$!
    "$window_ping" "$1" "$2" >"$work/ping.log" &
    ping=$!
}
stop_pings() {
    kill -INT "$ping" "$peer_ping" 2>/dev/null || true
    wait "$ping" || true
    wait "$peer_ping" || true
}
# Waits for both pings to end by themselves.
end_pings() {
    wait "$ping" || true
    wait "$peer_ping" || true
}

# A fresh home whose settings are $1 (JSON).
fresh() {
    rm -rf "$work/home"
    rm -f "$work/runtime"/org.quorl.*
    quorl_home "$1"
}

# Starts Quorl on the arguments, its disk looks' limit $look_limit seconds; sets $quorl.
launch() {
    QUORL_DISK_LOOK_LIMIT_MS=$((look_limit * 1000)) "$build/quorl" "$@" >"$work/quorl.log" 2>&1 &
    quorl=$!
}

# The main window of $quorl once shown, waited for up to $1 seconds (empty: none).
shown_window() { "$window_ping" --shown "$1" "$quorl" || true; }

# Waits until the window's title is $1 (the open folder's name), up to 30 s.
wait_for_title() { "$window_ping" --shown 30 "$quorl" "$1" >/dev/null; }

# Waits up to $1 seconds for Quorl to end; prints the seconds it took, or "never". Reaps it.
# A read the share's daemon took before it slept is waited for by the kernel alone, whatever kills the reader: once
# Quorl has ended, its process stays a zombie (its windows gone) until the share answers. That is an end.
seconds_to_end() {
    local from=$SECONDS turn stat
    for ((turn = 0; turn < $1 * 20; turn++)); do
        stat=
        read -r stat 2>/dev/null <"/proc/$quorl/stat" || true
        # Its state follows its name, in parentheses.
        if [[ ${stat##*) } == Z* ]]; then
            echo "$((SECONDS - from))"
            quorl=
            return
        fi
        if ! kill -0 "$quorl" 2>/dev/null; then
            wait "$quorl" 2>/dev/null || true
            echo $((SECONDS - from))
            quorl=
            return
        fi
        pause 0.05
    done
    echo never
}

# A screen reader on what tells that a disk did not answer, for the case's length (one Python for all it asks),
# a coprocess read through told_read and written to through told_write. $1 row: the sidebar row named $2; it
# prints the row's centre on screen (empty: not found within 30 s) and, given a line, waits up to 60 s for the
# row's description to say "didn’t answer in time", and prints what it says then. $1 toast: it prints a line once
# it listens for names that change, and the toast's text once it says "didn’t answer in time" (empty: not within
# 60 s). The window answers a screen reader's questions on the thread that answers its pings, a walk through its
# objects holding that thread for a while: the toast is heard rather than looked for, and the row is found before
# the pings start.
watch_told() {
    local program
    read -r -d '' program <<'PY' || true
import sys, time, pyatspi
from gi.repository import GLib
from quorl_atspi import application, find
what, name, says = sys.argv[1], sys.argv[2], "didn’t answer in time"
if what == "toast":
    told = ""
    def heard(event):
        global told
        try:
            text = event.source.name
        except Exception:
            return
        if says in text:
            told = text
            pyatspi.Registry.stop()
    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    print("listening", flush=True)
    GLib.timeout_add_seconds(60, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    print(" ".join(told.split()), flush=True)
    raise SystemExit
end = time.monotonic() + 30
row = None
while row is None and time.monotonic() < end:
    row = find(application(), lambda node: node.name == name and node.getRole() != pyatspi.ROLE_FRAME)
    if row is None:
        time.sleep(0.1)
if row is None:
    print(flush=True)
    raise SystemExit(1)
box = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
print(box.x + box.width // 2, box.y + box.height // 2, flush=True)
sys.stdin.readline()
end = time.monotonic() + 60
told = row.description
while says not in told and time.monotonic() < end:
    time.sleep(0.1)
    told = row.description
print(" ".join(told.split()), flush=True)
PY
    coproc teller { exec /usr/bin/python3 -c "$program" "$1" "${2:-}" 2>/dev/null; }
    # The coprocess's own descriptors go with it once it ends.
    exec {told_read}<&"${teller[0]}" {told_write}>&"${teller[1]}"
}

# The longest answer, in ms, of a window-ping log.
longest() { sed -n 's/.*longest answer \([0-9]*\) ms/\1/p' "$1"; }
lost() { sed -n 's/.* \([0-9]*\) lost.*/\1/p' "$1"; }
# "yes" when Quorl's longest answer ($work/ping.log) is within $1 ms plus twice the peer's ($work/peer.log).
answered_within() {
    local ms peer_ms
    ms=$(longest "$work/ping.log")
    peer_ms=$(longest "$work/peer.log")
    local allowed=$(($1 + 2 * ${peer_ms:-0}))
    if [[ -n $ms && -n $peer_ms && $ms -le $allowed ]]; then
        echo yes
    else
        echo "no (${ms:-?} ms against $allowed ms: the peer's longest ${peer_ms:-?} ms)"
    fi
}

# Yes when the window's longest answer stayed under half the limit of $1 s that a wait for the share would hold
# it for (the looks' limit, the quit's quiet limit). What a machine as busy as CI's second run costs a thread with
# work of its own is hundreds of ms (an idle peer beside it gets off with tens), and that is no wait for the disk:
# how quickly the window answers is a figure, printed with the case, and answered_within gives it a limit when a
# run is measured by hand (STRICT=1).
held_by_no_wait() {
    local ms allowed=$(($1 * 500))
    ms=$(longest "$work/ping.log")
    if [[ -n $ms && $ms -lt $allowed ]]; then
        echo yes
    else
        echo "no (${ms:-?} ms against $allowed ms)"
    fi
}

# The checks of how quickly the window answered: the floor of $1 ms and twice the peer's longest when measured by
# hand (STRICT=1), and no wait for the share (under half the limit of $2 s) otherwise.
expect_answers() {
    if [[ -n ${STRICT:-} ]]; then
        expect "the window answered within $1 ms and the peer's twice" "$(answered_within "$1")" yes
    else
        expect "the window never waited for the share (its answers under half of $2 s)" "$(held_by_no_wait "$2")" yes
    fi
}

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
    # The loupe asked for its photo. A decode the share holds once asleep leaves the process to the kernel after
    # its end, which counts as one (seconds_to_end).
    caught_up "$window" || true
    kill -STOP "$daemon"
    start_pings "$window" 30
    xdotool key p ctrl+q
    local asked=$SECONDS alert
    alert=$("$window_ping" --shown 20 "$quorl" "" "$window" || true)
    stop_pings
    echo "from Ctrl+Q until the alert: $(cat "$work/ping.log"); the peer: $(cat "$work/peer.log")"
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
    expect_answers 250 "${QUIET_LIMIT:-2}"
    wake
}

case_start() {
    # A window that waited for the look would show once the limit passed: the limit leaves a busy machine the
    # time a start takes.
    local look_limit=$((look_limit + 3))
    fresh '{}'
    kill -STOP "$daemon"
    # Listening before Quorl starts, for the toast that says the look gave up.
    local listening= told=
    watch_told toast
    read -rt 90 listening <&"$told_read" || true
    local from=$SECONDS window
    launch "$work/mnt"
    window=$(shown_window $look_limit)
    expect "the window showed within the looks' limit ($look_limit s)" "$([[ -n $window ]] && echo "yes")" yes
    [[ -n $window ]] || return 0
    echo "the window showed after $((SECONDS - from)) s"
    # Over the look's limit, until the window says so, and a second beyond, while the look at the share waits.
    start_pings "$window" 90
    read -rt 90 told <&"$told_read" || true
    echo "the window said so $((SECONDS - from)) s after the start"
    pause 1
    stop_pings
    echo "while the share sleeps: $(cat "$work/ping.log"); the peer: $(cat "$work/peer.log")"
    expect "the window says the share did not answer" "$([[ $told == *"didn’t answer in time"* ]] && echo yes || echo "no (${listening:-not listening}: $told)")" yes
    expect "every ping answered" "$(lost "$work/ping.log")" 0
    expect_answers 100 "$look_limit"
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
    watch_told row mnt
    local where= told=
    read -rt 60 where <&"$told_read" || true
    expect "the favourite's row is on screen" "$([[ -n $where ]] && echo yes)" yes
    [[ -n $where ]] || return 0
    kill -STOP "$daemon"
    start_pings "$window" 90
    # shellcheck disable=SC2086
    xdotool mousemove $where click 1
    # Over the look's limit, until the row says why (to a screen reader as in its help text), and a second beyond.
    echo >&"$told_write"
    read -rt 90 told <&"$told_read" || true
    pause 1
    stop_pings
    echo "after the click: $(cat "$work/ping.log"); the peer: $(cat "$work/peer.log")"
    expect "every ping answered" "$(lost "$work/ping.log")" 0
    expect_answers 100 "$look_limit"
    expect "the open folder stays" "$(xdotool getwindowname "$window")" local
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
    local held= turn task wchan
    for ((turn = 0; turn < 200; turn++)); do
        for task in /proc/"$quorl"/task/*; do
            wchan=
            read -r wchan 2>/dev/null <"$task/wchan" || true
            [[ $wchan == *fuse* || $wchan == *request_wait_answer* ]] && held=$task
        done
        [[ -n $held ]] && break
        pause 0.05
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
    "$window_ping" "$window" 600 >"$work/ping.log" &
    local ping=$! panels=0 round panel
    for round in $(seq "${PANEL_ROUNDS:-10}"); do
        # "Copy Picks to…": the folder panel the copy, the move and the export ask where to with.
        xdotool windowfocus --sync "$window" key ctrl+shift+e
        panel=$("$window_ping" --shown 10 "$quorl" "" "$window" || true)
        [[ -n $panel ]] || { echo "round $round: no folder panel"; continue; }
        panels=$((panels + 1))
        sleep 0.3
        xdotool windowfocus "$panel" key Escape
        "$window_ping" --hidden 10 "$panel" || true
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

case_handoff() {
    fresh "{\"lastFolder\": \"$work/local\"}"
    mkdir -p "$work/share/many"
    local items=()
    for n in $(seq 5000); do
        : >"$work/share/many/IMG_$n.jpg"
        items+=("$work/mnt/many/IMG_$n.jpg")
    done
    launch
    local window
    window=$(shown_window 30)
    expect "the window opened" "$([[ -n $window ]] && echo yes)" yes
    [[ -n $window ]] || return 0
    wait_for_title local
    kill -STOP "$daemon"
    "$window_ping" "$window" $((look_limit + 4)) >"$work/ping.log" &
    local ping=$!
    # The second start hands its items over and ends; the first looks at them.
    timeout 20 "$build/quorl" "${items[@]}" >"$work/second.log" 2>&1 || true
    local most=0 threads
    while kill -0 $ping 2>/dev/null; do
        threads=$(sed -n 's/^Threads:\s*//p' "/proc/$quorl/status" 2>/dev/null || true)
        [[ -n $threads && $threads -gt $most ]] && most=$threads
        sleep 0.1
    done
    wait $ping || true
    echo "after the hand-off: $(cat "$work/ping.log"); at most $most threads"
    expect "Quorl lives" "$(kill -0 "$quorl" 2>/dev/null && echo yes)" yes
    expect "fewer than 100 threads" "$([[ $most -gt 0 && $most -lt 100 ]] && echo yes || echo "no ($most)")" yes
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

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
for case in "${cases[@]}"; do
    echo "== $case"
    case $case in
    quit | start | sidebar | display | export | handoff) "case_$case" ;;
    *)
        echo "unknown case $case (quit, start, sidebar, display, export, handoff)" >&2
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
