#!/usr/bin/env bash
# bench_window_stall in the real window: the window on an X server (Xvfb) through xcb instead of offscreen, and a
# program pinging it throughout as a window manager does (_NET_WM_PING), so that each action's stall is also seen
# from outside the process. Prints the benchmark's lines and its turns' breakdown (QUORL_BENCH_DETAIL), then a
# table of each action's longest stall as the benchmark saw it beside the longest ping answer in its time.
# Usage: bench/window-stall-under-xvfb.sh [BENCH_BINARY [ARGS…]]
#        BENCH_BINARY: build/bench/bench_window_stall by default; ARGS: the benchmark's (10000 trash delete by
#        default; e.g. 100000 trash --rounds 12)
#        EVERY=N: a ping N ms after the last answer (5 by default; the answer of a ping sent into a stall tells
#        the rest of it, so the longest answer falls short of the stall by up to N ms)
#        A11Y=1: the accessibility bridge on, on an AT-SPI bus of its own, as under a screen reader and in the
#        Xvfb checks that drive the window over AT-SPI
#        (needs xvfb, xdotool, a C compiler with the X11 headers; with A11Y, dbus-run-session and at-spi2-core)
set -euo pipefail
root=$(dirname "$(dirname "$(realpath "$0")")")
bench=$(realpath "${1:-$root/build/bench/bench_window_stall}")
shift || true
args=("$@")
[[ ${#args[@]} -gt 0 ]] || args=(10000 trash delete)
every=${EVERY:-5}
work=$(mktemp -d "$(dirname "$bench")/xvfb-window-stall-XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/window-ping" "$root/tests/manual/window-ping.c" -lX11

. "$root/tests/manual/x-session.sh"
start_x_session
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb QUORL_BENCH_DETAIL=1
export bench work every
run='
    set -euo pipefail
    if [[ ${A11Y:-} == 1 ]]; then
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
        sleep 1
    fi
    # In the build tree, where the benchmark makes its folders: a real disk.
    (cd "$(dirname "$bench")" && exec "$bench" "$@") >"$work/bench.log" 2>&1 &
    pid=$!
    # A pinger for each main window the benchmark shows (one a folder), from when it is shown.
    windows=0
    pinger=
    while kill -0 $pid 2>/dev/null; do
        mapfile -t shown < <(sed -n "s/^the main window is X window \(0x[0-9a-f]*\)$/\1/p" "$work/bench.log")
        if (( ${#shown[@]} > windows )); then
            [[ -z $pinger ]] || { kill $pinger 2>/dev/null || true; wait $pinger 2>/dev/null || true; }
            windows=${#shown[@]}
            "$work/window-ping" "${shown[windows - 1]}" 100000 "$every" "$work/ping-$windows.log" >/dev/null 2>&1 &
            pinger=$!
        fi
        sleep 0.1
    done
    [[ -z $pinger ]] || { kill $pinger 2>/dev/null || true; wait $pinger 2>/dev/null || true; }
    wait $pid
'
status=0
if [[ ${A11Y:-} == 1 ]]; then
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
    dbus-run-session -- bash -c "$run" run "${args[@]}" || status=$?
else
    bash -c "$run" run "${args[@]}" || status=$?
fi
cat "$work/bench.log"
if [[ $status != 0 ]]; then
    echo "the benchmark ended with status $status" >&2
    exit "$status"
fi
python3 - "$work" <<'PY'
import glob, re, sys
work = sys.argv[1]
pings = []
for log in glob.glob(work + "/ping-*.log"):
    for row in open(log):
        sent, took = row.split()
        pings.append((float(sent), float(took)))
# Each action's line, then (with QUORL_BENCH_DETAIL) its time on the monotonic clock.
actions, last = [], None
for row in open(work + "/bench.log"):
    m = re.match(r"(.+?) +longest stall +([\d.]+) ms  key +([\d.]+) ms", row)
    if m:
        last = (m.group(1).strip(), max(float(m.group(2)), float(m.group(3))))
        continue
    m = re.search(r"\(from ([\d.]+) to ([\d.]+) on the monotonic clock\)", row)
    if m and last:
        start, end = float(m.group(1)), float(m.group(2))
        heard = [took for sent, took in pings if start <= sent <= end]
        actions.append((last[0], last[1], max(heard) if heard else float("nan"), len(heard)))
        last = None
print("\n%-50s %10s %12s %6s" % ("action", "stall ms", "longest ping", "pings"))
for what, stall, ping, count in actions:
    print("%-50s %10.1f %12.1f %6d" % (what, stall, ping, count))
by = {}
for what, stall, ping, count in actions:
    by.setdefault(what, []).append((stall, ping))
if any(len(v) > 1 for v in by.values()):
    print("\nover the rounds, longest first (the benchmark's stall / the longest ping answer, ms):")
    for what, runs in by.items():
        stalls = sorted((s for s, _ in runs), reverse=True)
        answers = sorted((p for _, p in runs), reverse=True)
        print("%-50s stall %s  ping %s  (%d runs)" % (what, " ".join("%.0f" % s for s in stalls[:6]),
              " ".join("%.0f" % p for p in answers[:6]), len(runs)))
PY
