# The folder of these scripts, whose Python helpers (quorl_atspi.py) the scripts' Python finds; it leaves no
# compiled copy in the source tree.
x_session_here=$(realpath "${BASH_SOURCE[0]}")
x_session_here=${x_session_here%/*}
export PYTHONPATH=$x_session_here${PYTHONPATH:+:$PYTHONPATH} PYTHONDONTWRITEBYTECODE=1

# What these scripts cost the machine is mostly the programs they start, each a fork and an exec that a busy
# machine makes wait: their waits start no program per turn. pause sleeps $1 seconds in the shell itself, a read
# that times out on a pipe nobody writes to.
exec {x_session_idle}<> <(:)
pause() { read -rt "$1" -u "$x_session_idle" || true; }

# Exits 77 (skipped), naming the first of the commands given that is missing.
skip_without() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is missing"
            exit 77
        fi
    done
}

# Exits 77 (skipped) without the accessibility bus or the Python bindings a screen reader's view is read with.
skip_without_atspi() {
    if [[ ! -x /usr/libexec/at-spi-bus-launcher ]] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        echo "skipped: at-spi2-core or python3-pyatspi is missing"
        exit 77
    fi
}

# Quorl's settings in the private home, $1 (JSON; none: the defaults), and its runtime folder, private as the
# desktop makes it.
quorl_home() {
    mkdir -p "$work/home/config/Quorl" "$work/runtime"
    chmod 700 "$work/runtime"
    [[ -z ${1:-} ]] || echo "$1" >"$work/home/config/Quorl/settings.json"
}

# $window_ping (window-ping.c): pings a window as a window manager does and says how long its answers took, and
# waits for a window to show or to go. The build's, which the test entries give in QUORL_WINDOW_PING, or else
# one built into $work.
build_window_ping() {
    if [[ -x ${QUORL_WINDOW_PING:-} ]]; then
        window_ping=$QUORL_WINDOW_PING
    else
        window_ping=$work/window-ping
        cc -O2 -o "$window_ping" "$x_session_here/window-ping.c" -lX11
    fi
    export window_ping
}

# Returns once Quorl has taken in every X event sent before: it answered a ping to its window $1 (false when no
# answer came within 10 s). Needs build_window_ping.
caught_up() { "$window_ping" "$1" 0.01 >/dev/null; }

# Sourced by the manual scripts: a private home under $work and a bare X server on display :$1 (without $1, on
# a display nobody uses), both gone when the script ends, so a run never reads or writes the user's own
# settings, caches or Trash. Returns once the server takes connections.
start_x_session() {
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache
    export XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/runtime
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    mkdir -p "$work"
    # The server writes its display's number once it takes connections, or ends: read through a pipe, that is the
    # moment the read returns.
    rm -f "$work/.display"
    mkfifo "$work/.display"
    Xvfb ${1:+":$1"} -displayfd 3 -screen 0 1600x1000x24 3>"$work/.display" >/dev/null 2>&1 &
    xvfb=$!
    # The server may have gone already (a script that ends it): under set -e a failed kill would leave $work.
    trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
    local display=
    read -rt 30 display <"$work/.display" || true
    export DISPLAY=:$display
}

# Prints "ok" or "FAIL" for one check: what, got, expected.
check() {
    if [[ $2 == "$3" ]]; then echo "ok   $1"; else echo "FAIL $1: got '$2', expected '$3'"; fi
}

# check, counting a failure in $failures.
expect() {
    check "$@"
    [[ $2 == "$3" ]] || failures=$((${failures:-0} + 1))
}

# The newest window of process $1, waited for up to 30 s (a busy machine takes a while to show it).
window_of_pid() {
    local window=
    for _ in $(seq 60); do
        window=$(xdotool search --pid "$1" 2>/dev/null | tail -1 || true)
        [[ -n $window ]] && break
        sleep 0.5
    done
    echo "$window"
}

# Waits up to $1 seconds for Quorl ($quorl) to end, and kills it if it has not: $ended is "yes" when it ended by
# itself, $quorl_status its exit status.
await_quorl_end() {
    ended=
    local turn
    for ((turn = 0; turn < $1 * 20; turn++)); do
        if ! kill -0 "$quorl" 2>/dev/null; then
            ended=yes
            break
        fi
        pause 0.05
    done
    [[ -n $ended ]] || kill -KILL "$quorl" 2>/dev/null || true
    quorl_status=0
    wait "$quorl" 2>/dev/null || quorl_status=$?
}

# Starts Quorl ($build/quorl) on the arguments with its output in $work/quorl.log, waits for its window,
# lets it settle and focuses it: sets $quorl (the process) and $window.
start_quorl() {
    "$build/quorl" "$@" >"$work/quorl.log" 2>&1 &
    quorl=$!
    window=$(window_of_pid $quorl)
    sleep 2
    xdotool windowfocus --sync "$window"
}

# Inside a session bus of its own (a script's `dbus-run-session -- bash -c`, which `export -f`s this and
# window_of_pid): the accessibility bus, then Quorl ($build/quorl) on the arguments with its output in
# $work/quorl.log. Sets $quorl (the process) and $window once the window is there.
start_quorl_with_atspi() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    "$build/quorl" "$@" >"$work/quorl.log" 2>&1 &
    quorl=$!
    window=$(window_of_pid $quorl)
}

# $2 tiny JPEGs in folder $1 (made), every fifth tagged "Reject" and with a sidecar rated 1: a folder to cull its
# rejects from.
rejects_folder() {
    mkdir -p "$1"
    vips black "$1/.one.jpg" 16 12
    python3 - "$1/.one.jpg" "$1" "$2" <<'PY'
import os, sys
data = open(sys.argv[1], "rb").read()
folder, count = sys.argv[2], int(sys.argv[3])
sidecar = b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">' \
    b'<rdf:Description xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmp:Rating="1"/></rdf:RDF></x:xmpmeta>\n'
for i in range(count):
    name = os.path.join(folder, "IMG_%06d" % i)
    with open(name + ".jpg", "wb") as f:
        f.write(data)
    if i % 5 == 0:
        os.setxattr(name + ".jpg", "user.xdg.tags", b"Reject")
        with open(name + ".xmp", "wb") as f:
            f.write(sidecar)
PY
    rm "$1/.one.jpg"
}

# A 24 MP JPEG of noise (about 17 MB) at $1: as heavy to decode as a camera's.
noise_jpeg() {
    vips gaussnoise "$1.v" 6000 4000
    vips jpegsave "$1.v" "$1" --Q 95
    rm "$1.v"
}

# The first visible window whose title matches, waiting for it.
window_of() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
# An xwd dump (24 or 32 bits a pixel) as a PNG, with no image tools needed.
xwd_to_png() { # xwd file, png file
    python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, width, height, byte_order, bpp, bytes_per_line, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
start = header_size + ncolors * 12
rows = bytearray()
for y in range(height):
    rows.append(0)
    line = data[start + y * bytes_per_line:]
    for x in range(width):
        o = x * (bpp // 8)
        b, g, r = line[o], line[o + 1], line[o + 2]
        rows += bytes((r, g, b) if byte_order == 0 else (line[o + 1], line[o + 2], line[o + 3]))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
}
