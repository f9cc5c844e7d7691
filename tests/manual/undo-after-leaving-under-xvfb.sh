#!/usr/bin/env bash
# A bulk flag left while it is still being shown, and its undo, through a real X server as fast as a hand types:
# a folder of COUNT photos, every other one tagged Reject; Ctrl+A, P and Alt+Up 12 ms apart (the enclosing folder
# opens while the flag is still being shown), Ctrl+Z 4 s later, then Ctrl+Q. Once Quorl has ended, every Reject
# tag is back and no other photo has a tag. With LEAVE=open, Ctrl+O takes the place of Alt+Up: the open panel comes
# up while the flag is still being shown, and another folder's path typed into it opens that folder.
# Usage: [LEAVE=up|open] tests/manual/undo-after-leaving-under-xvfb.sh [BUILD_DIR] [COUNT…]   (20000 and 100000
# unless given; needs Xvfb, xdotool and python3)
set -euo pipefail
build=$(realpath "${1:-build}")
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(20000 100000)
leave=${LEAVE:-up}
work=$(mktemp -d "$build/xvfb-leave-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS
quorl_home
start_x_session

# Every file's tags, as the file manager reads them: "name<TAB>tags" for each photo that has any.
tags_of() {
    python3 - "$1" <<'PY'
import os, sys
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    try:
        value = os.getxattr(os.path.join(folder, name), "user.xdg.tags")
    except OSError:
        continue
    print(name + "\t" + value.decode())
PY
}

failures=0
for count in "${counts[@]}"; do
    echo "== $count photos"
    rm -rf "$work/home" "$work/top"
    quorl_home '{"autoAdvance": false}'
    mkdir -p "$work/top/shoot" "$work/top/other"
    python3 - "$work/top/shoot" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    path = os.path.join(folder, "DSC_%06d.jpg" % i)
    with open(path, "wb") as f:
        f.write(b"jpeg")
    if i % 2 == 0:
        os.setxattr(path, "user.xdg.tags", b"Reject")
PY
    tags_of "$work/top/shoot" >"$work/before.tags"

    "$build/quorl" "$work/top/shoot" >"$work/quorl.log" 2>&1 &
    quorl=$!
    # The title is the folder's name from the turn its photos arrive.
    window=$(timeout 300 xdotool search --sync --onlyvisible --name '^shoot$' 2>/dev/null | head -1 || true)
    check "the folder opened" "$([[ -n $window ]] && echo yes)" yes
    [[ -n $window ]] || { kill "$quorl"; failures=$((failures + 1)); continue; }
    xdotool windowfocus --sync "$window"
    if [[ $leave == open ]]; then
        xdotool key --delay 12 ctrl+a p ctrl+o
        panel=$(timeout 60 xdotool search --sync --onlyvisible --name '^Open$' 2>/dev/null | head -1 || true)
        check "the open panel came up" "$([[ -n $panel ]] && echo yes)" yes
        xdotool type --delay 2 "$work/top/other"
        xdotool key Return
        other=$(timeout 60 xdotool search --sync --onlyvisible --name '^other$' 2>/dev/null | head -1 || true)
        check "the other folder opened" "$([[ -n $other ]] && echo yes)" yes
        [[ -n $panel && -n $other ]] || failures=$((failures + 1))
    else
        xdotool key --delay 12 ctrl+a p alt+Up
    fi
    sleep 4
    xdotool key ctrl+z
    xdotool key ctrl+q
    await_quorl_end 600
    check "Quorl ended" "$ended" yes
    tags_of "$work/top/shoot" >"$work/after.tags"
    result=$(
        check "Reject tags back" "$(grep -c $'\tReject$' "$work/after.tags" || true)" $(((count + 1) / 2))
        check "every photo's tags as before the keys" "$(diff -q "$work/before.tags" "$work/after.tags" >/dev/null && echo same)" same
    )
    echo "$result"
    grep -q '^FAIL' <<<"$result" && failures=$((failures + 1))
done
[[ $failures -eq 0 ]]
