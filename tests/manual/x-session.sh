# Sourced by the manual scripts: a private home under $work and a bare X server on display :$1, both gone
# when the script ends, so a run never reads or writes the user's own settings, caches or Trash.
start_x_session() {
    local display=$1
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache
    export XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/runtime DISPLAY=:$display
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    Xvfb ":$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
    sleep 1
}
