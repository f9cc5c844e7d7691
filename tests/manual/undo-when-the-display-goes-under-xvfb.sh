#!/usr/bin/env bash
# An undo of a bulk rating pressed while its sidecars are still being written, and then the display goes (a session
# that ends, a remote display that drops), through a real X server: a folder of COUNT photos, every other one with
# a sidecar another tool wrote rated 2; Ctrl+A, 4 and Ctrl+Z 12 ms apart, then the X server is killed 0.5 s after
# the Ctrl+Z. Once Quorl has ended, every sidecar holds its old bytes and no other photo has one.
# Usage: tests/manual/undo-when-the-display-goes-under-xvfb.sh [BUILD_DIR] [COUNT…]   (20000 unless given; needs
# Xvfb, xdotool and python3)
set -euo pipefail
build=$(realpath "${1:-build}")
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(20000)
work=$(mktemp -d "$build/xvfb-display-goes-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS

# Every sidecar's name and checksum, one a line.
sidecars_of() { (cd "$1" && find . -maxdepth 1 -name '*.xmp' -printf '%f\n' | sort | xargs -r sha256sum); }

failures=0
for count in "${counts[@]}"; do
    echo "== $count photos"
    rm -rf "$work/home" "$work/runtime" "$work/shoot" "$work/.display"
    quorl_home '{"autoAdvance": false}'
    start_x_session
    mkdir -p "$work/shoot"
    python3 - "$work/shoot" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(os.path.join(folder, "DSC_%06d.jpg" % i), "wb") as f:
        f.write(b"jpeg")
    if i % 2 == 0:
        with open(os.path.join(folder, "DSC_%06d.xmp" % i), "w") as f:
            f.write('<?xml version="1.0"?>\n<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="Other 1.0">\n'
                    ' <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">\n'
                    '  <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/"\n'
                    '    xmp:Rating="2.0"/>\n </rdf:RDF>\n</x:xmpmeta>\n')
PY
    sidecars_of "$work/shoot" >"$work/before.sha"

    "$build/quorl" "$work/shoot" >"$work/quorl.log" 2>&1 &
    quorl=$!
    # The title is the folder's name from the turn its photos arrive.
    window=$(timeout 300 xdotool search --sync --onlyvisible --name '^shoot$' 2>/dev/null | head -1 || true)
    check "the folder opened" "$([[ -n $window ]] && echo yes)" yes
    [[ -n $window ]] || { kill "$quorl"; failures=$((failures + 1)); continue; }
    xdotool windowfocus --sync "$window"
    sleep 1
    xdotool key --delay 12 ctrl+a 4 ctrl+z
    sleep 0.5
    kill "$xvfb"
    await_quorl_end 300
    check "Quorl ended" "$ended" yes
    sidecars_of "$work/shoot" >"$work/after.sha"
    result=$(
        check "sidecars after" "$(wc -l <"$work/after.sha")" "$(wc -l <"$work/before.sha")"
        check "every sidecar as before the keys, no other" \
            "$(diff -q "$work/before.sha" "$work/after.sha" >/dev/null && echo same)" same
    )
    echo "$result"
    grep -q '^FAIL' <<<"$result" && failures=$((failures + 1))
done
[[ $failures -eq 0 ]]
