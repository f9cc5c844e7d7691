#!/usr/bin/env bash
# A simulated copy on a private session bus: the taskbar entry gets an Update signal only when the progress
# moved by the step (0.004), never the same value twice, and a last one that hides the bar.
# Usage: launcher-progress.sh QUORL_PROBE   (exit 77: skipped, no dbus-run-session or dbus-monitor)
# QUORL_PYTHON3 names the interpreter, python3 when unset.
set -euo pipefail
probe=$1
python=${QUORL_PYTHON3:-python3}
for tool in dbus-run-session dbus-monitor "$python"; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing (Debian packages dbus-daemon, dbus-bin)"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# Inside the private bus: start the monitor, wait until the bus reports it as a monitor, run the job.
dbus-run-session -- bash -c '
    set -euo pipefail
    dbus-monitor --session "type=signal,interface=com.canonical.Unity.LauncherEntry" >"$1/monitor.txt" 2>&1 &
    monitor=$!
    for _ in $(seq 100); do
        grep -q NameLost "$1/monitor.txt" 2>/dev/null && break
        sleep 0.05
    done
    "$2" job --kind copy --files 8 --file-ms 300 --trace >"$1/job.txt"
    # The last signal is sent before the probe ends; give the monitor a moment to write it out.
    for _ in $(seq 40); do
        grep -q "boolean false" "$1/monitor.txt" && break
        sleep 0.05
    done
    kill $monitor
' _ "$work" "$probe"

"$python" - "$work/monitor.txt" "$work/job.txt" <<'PY'
import re, sys, json
text = open(sys.argv[1]).read()
ticks = sum(1 for line in open(sys.argv[2]) if line.startswith('{"'))
updates = []
for block in text.split("signal time=")[1:]:
    if "member=Update" not in block:
        continue
    uri = re.search(r'string "(application://[^"]*)"', block).group(1)
    progress = float(re.search(r'string "progress"\s+variant\s+double ([0-9.e+-]+)', block).group(1))
    visible = re.search(r'string "progress-visible"\s+variant\s+boolean (\w+)', block).group(1) == "true"
    updates.append((uri, progress, visible))

def fail(why):
    print("FAIL:", why)
    print("updates:", updates, "ticks:", ticks)
    sys.exit(1)

if not updates:
    fail("no Update signal")
if any(u[0] != "application://org.quorl.Quorl.desktop" for u in updates):
    fail("wrong application URI")
shown = [u[1] for u in updates if u[2]]
if len(shown) < 3:
    fail("too few progress updates")
for a, b in zip(shown, shown[1:]):
    if abs(b - a) < 0.004:
        fail(f"{b} was sent after {a}: less than the step")
if len(updates) > ticks + 1:
    fail("more updates than job ticks")
if updates[-1][2] or any(not u[2] for u in updates[:-1]):
    fail("the bar is hidden once, by the last signal")
print(f"ok: {len(shown)} progress updates over {ticks} ticks, then hidden")
PY
