#!/usr/bin/env bash
# Keys pressed just before quitting, and ratings racing the Trash, through a real X server as fast as
# xdotool types; each case on a fresh folder, home and Trash, RUNS times (5 unless set).
# Usage: tests/manual/undo-at-quit-under-xvfb.sh [BUILD_DIR] [CASE…]   (needs xvfb, xdotool, exiftool, vips)
#
#   rate-undo:  500 photos (every other one with a sidecar another tool wrote)
#               ctrl+a 4 ctrl+z ctrl+q   => once Quorl has ended, every file holds its old bytes and no
#                                           sidecar was added
#   trash-undo: 2,000 photos, the same sidecars
#               ctrl+a Delete ctrl+z ctrl+q => every file is back in the folder with its old bytes, and no
#                                              .trashinfo is left
#   rate-trash: 500 photos, the same sidecars
#               ctrl+a 4 Delete ctrl+q   => the folder holds nothing of them; the Trash holds every photo and a
#                                           sidecar rated 4 for each
#   undo-term:  500 photos, the same sidecars
#               ctrl+a 4 ctrl+z, then SIGTERM as the session's end sends it => as rate-undo, and Quorl ends
#                                           with status 0
#   rate-term:  500 photos, the same sidecars
#               ctrl+a 4, then SIGTERM   => every photo has a sidecar rated 4, and Quorl ends with status 0
set -euo pipefail
build=$(realpath "${1:-build}")
shift || true
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(rate-undo trash-undo rate-trash undo-term rate-term)
runs=${RUNS:-5}
work=$(mktemp -d "$build/xvfb-quit-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
start_x_session 97

vips black "$work/seed.v" 64 48 --bands 3
vips jpegsave "$work/seed.v" "$work/seed.jpg" --Q 80
rm "$work/seed.v"

# A sidecar as another tool writes it: its own layout and a rating text Quorl never writes.
foreign_sidecar() {
    printf '<?xml version="1.0"?>\n<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="Other 1.0">\n'
    printf ' <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">\n'
    printf '  <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/"\n'
    printf '    xmp:Rating="%s.0"/>\n </rdf:RDF>\n</x:xmpmeta>\n' "$1"
}

# A fresh home, settings and folder of $1 photos: sets $pics.
fresh() {
    rm -rf "$work/home" "$work/pics"
    mkdir -p "$work/home/config/Quorl" "$work/pics"
    echo '{"autoAdvance": false}' >"$work/home/config/Quorl/settings.json"
    pics=$work/pics
    for i in $(seq -w 1 "$1"); do
        cp "$work/seed.jpg" "$pics/DSC_$i.jpg"
        if ((10#$i % 2 == 0)); then foreign_sidecar $((10#$i % 5 + 1)) >"$pics/DSC_$i.xmp"; fi
    done
    (cd "$pics" && sha256sum -- * | sort -k2) >"$work/before.sha"
}

# Waits up to 5 minutes for Quorl to end, kills it when it did not, and sets $status to its exit status.
wait_for_end() {
    local ended=
    for _ in $(seq 1500); do
        if ! kill -0 "$quorl" 2>/dev/null; then ended=yes; break; fi
        sleep 0.2
    done
    check "Quorl ended" "$ended" "yes"
    if [[ -z $ended ]]; then kill -KILL "$quorl" 2>/dev/null || true; fi
    status=0
    wait "$quorl" 2>/dev/null || status=$?
}

# Starts Quorl on the folder, types the keys, and waits for it to end by itself.
run_keys() {
    start_quorl "$pics"
    sleep 3 # the folder lands
    xdotool key --delay 5 "$@"
    wait_for_end
}

# Starts Quorl on the folder, types the keys and at once asks it to end as the session's end does.
run_keys_then_term() {
    start_quorl "$pics"
    sleep 3 # the folder lands
    xdotool key --delay 5 "$@"
    kill -TERM "$quorl"
    wait_for_end
    check "exit status" "$status" 0
}

trash=
trash_dirs() { trash=$XDG_DATA_HOME/Trash; }

failures=0
tally() { if grep -q '^FAIL' "$work/run.log"; then failures=$((failures + 1)); echo "RUN FAILED"; fi; }

for case in "${cases[@]}"; do
    for run in $(seq "$runs"); do
        echo "== $case, run $run"
        case $case in
        rate-undo)
            fresh 500
            run_keys ctrl+a 4 ctrl+z ctrl+q | tee "$work/run.log"
            {
                check "every file holds its old bytes" \
                    "$(cd "$pics" && sha256sum -- * | sort -k2 | diff -q - "$work/before.sha" >/dev/null && echo same)" same
            } | tee -a "$work/run.log"
            ;;
        trash-undo)
            fresh 2000
            run_keys ctrl+a Delete ctrl+z ctrl+q | tee "$work/run.log"
            trash_dirs
            {
                check "every file is back with its old bytes" \
                    "$(cd "$pics" && sha256sum -- * | sort -k2 | diff -q - "$work/before.sha" >/dev/null && echo same)" same
                check ".trashinfo records left" "$(find "$trash/info" -name '*.trashinfo' 2>/dev/null | wc -l)" 0
                check "files left in the Trash" "$(find "$trash/files" -mindepth 1 2>/dev/null | wc -l)" 0
            } | tee -a "$work/run.log"
            ;;
        rate-trash)
            fresh 500
            run_keys ctrl+a 4 Delete ctrl+q | tee "$work/run.log"
            trash_dirs
            {
                check "files left in the folder" "$(find "$pics" -mindepth 1 | wc -l)" 0
                check "photos in the Trash" "$(find "$trash/files" -name '*.jpg' 2>/dev/null | wc -l)" 500
                check "sidecars in the Trash" "$(find "$trash/files" -name '*.xmp' 2>/dev/null | wc -l)" 500
                check "sidecars in the Trash rated 4" \
                    "$(exiftool -q -q -s3 -XMP-xmp:Rating "$trash/files" -ext xmp 2>/dev/null | grep -c '^4$' || true)" 500
            } | tee -a "$work/run.log"
            ;;
        undo-term)
            fresh 500
            run_keys_then_term ctrl+a 4 ctrl+z | tee "$work/run.log"
            {
                check "every file holds its old bytes" \
                    "$(cd "$pics" && sha256sum -- * | sort -k2 | diff -q - "$work/before.sha" >/dev/null && echo same)" same
            } | tee -a "$work/run.log"
            ;;
        rate-term)
            fresh 500
            run_keys_then_term ctrl+a 4 | tee "$work/run.log"
            {
                check "sidecars rated 4" \
                    "$(exiftool -q -q -s3 -XMP-xmp:Rating "$pics" -ext xmp 2>/dev/null | grep -c '^4$' || true)" 500
            } | tee -a "$work/run.log"
            ;;
        *)
            echo "unknown case $case (rate-undo, trash-undo, rate-trash, undo-term, rate-term)" >&2
            exit 2
            ;;
        esac
        tally
    done
done
echo "runs failed: $failures"
[[ $failures -eq 0 ]]
