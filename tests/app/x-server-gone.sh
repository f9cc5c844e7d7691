#!/usr/bin/env bash
# When the X server goes away under Quorl, Qt ends the process from inside (exit status 1) without coming
# back to main(): the ratings already queued for the disk are written all the same, whole, before it ends.
# Usage: x-server-gone.sh QUORL   (skips, status 77, without Xvfb or xdotool)
set -euo pipefail
quorl=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
work=$(mktemp -d)
xvfb=
app=
cleanup() {
    [[ -n $app ]] && kill -KILL "$app" 2>/dev/null
    [[ -n $xvfb ]] && kill -KILL "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
check() {
    if [[ $2 == "$3" ]]; then echo "ok   $1"; else echo "FAIL $1: got '$2', expected '$3'"; failed=1; fi
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache
export XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/runtime
unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_CONFIG_HOME/Quorl" "$XDG_RUNTIME_DIR" "$work/pics" && chmod 700 "$XDG_RUNTIME_DIR"
echo '{"autoAdvance": false}' >"$XDG_CONFIG_HOME/Quorl/settings.json"
count=500
for i in $(seq -w 1 $count); do printf 'jpeg' >"$work/pics/DSC_$i.jpg"; done

# An X server on a display nobody uses.
Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

"$quorl" "$work/pics" >"$work/quorl.log" 2>&1 &
app=$!
# The main window takes the folder's name as its title in the same turn as the folder's photos arrive, so the
# keys below reach all of them.
window=
for _ in $(seq 300); do
    window=$(xdotool search --all --pid "$app" --name '^pics$' 2>/dev/null | tail -1 || true)
    [[ -n $window ]] && break
    sleep 0.1
done
[[ -n $window ]] || { echo "FAIL no window showing the folder"; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key ctrl+a 4
# The X server goes the moment the writes have begun, with most of them still queued.
for _ in $(seq 2000); do
    compgen -G "$work/pics/*.xmp" >/dev/null || compgen -G "$work/pics/.*.quorl-tmp" >/dev/null && break
    sleep 0.005
done
kill -KILL "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=
status=0
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
wait "$app" || status=$?
app=
grep -q "X11 connection broke" "$work/quorl.log" || echo "note: Quorl did not report the broken connection"
check "Quorl ended as Qt ends it" "$status" 1
check "sidecars rated 4" "$(grep -l 'Rating="4"\|<xmp:Rating>4<' "$work/pics"/*.xmp 2>/dev/null | wc -l)" $count
check "hidden temporaries left" "$(find "$work/pics" -name '*.quorl-tmp' | wc -l)" 0
exit $failed
