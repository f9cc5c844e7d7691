#!/usr/bin/env bash
# A batch to the Trash on a FAT card read through FUSE (fusefat, as a camera card or an exFAT/NTFS drive is read
# where the kernel has no driver for it), killed in the middle, and then Quorl again on the folder and Delete,
# through a real X server.
# Usage: tests/manual/trash-after-a-killed-batch-on-fat-under-xvfb.sh [BUILD_DIR] [PHOTOS] [KILL_AFTER] [RUNS]
#        (needs xvfb, xdotool, fusefat, mkfs.vfat and a usable /dev/fuse; root for the FUSE mount)
#
#   Quorl on PHOTOS (150) photos of the card, Ctrl+A, Delete, the process killed (SIGKILL) KILL_AFTER (0.3) s later
#   Quorl again on the folder, Delete (the current photo)
#   => the second Quorl still runs 5 s after the Delete (no crash), that photo is in the card's Trash, and the
#      card's Trash keeps no journal of a batch and no record whose photo is not in its files/
#   RUNS (3) times, each on a fresh card.
set -euo pipefail
build=$(realpath "${1:-build}")
count=${2:-150}
killAfter=${3:-0.3}
runs=${4:-3}
. "$(dirname "$(realpath "$0")")/x-session.sh"
skip_without Xvfb xdotool fusefat mkfs.vfat fusermount
work=$(mktemp -d "$build/xvfb-fat-trash-XXXXXX")
cleanup() {
    fusermount -u "$work/card" 2>/dev/null || umount -l "$work/card" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
quorl_home '{"autoAdvance": false}'
start_x_session
trap 'kill $xvfb 2>/dev/null || true; cleanup' EXIT
unset DBUS_SESSION_BUS_ADDRESS

# Quorl on the card's folder, its window focused; sets $quorl and $window.
quorl_on_card() {
    "$build/quorl" "$work/card/DCIM" >>"$work/quorl.log" 2>&1 &
    quorl=$!
    window=$(timeout 120 xdotool search --sync --onlyvisible --pid "$quorl" --name '^DCIM$' 2>/dev/null | head -1 || true)
    sleep 1
    [[ -n $window ]] && xdotool windowfocus --sync "$window"
}

failures=0
for run in $(seq "$runs"); do
    echo "== run $run: $count photos, killed ${killAfter} s into the batch"
    fusermount -u "$work/card" 2>/dev/null || true
    rm -f "$work/card.img" && truncate -s 64M "$work/card.img" && mkfs.vfat "$work/card.img" >/dev/null
    mkdir -p "$work/card"
    fusefat -o rw+ "$work/card.img" "$work/card" >/dev/null
    mkdir -p "$work/card/DCIM"
    for i in $(seq -w 1 "$count"); do printf 'jpeg %s' "$i" >"$work/card/DCIM/IMG_0$i.JPG"; done
    : >"$work/quorl.log"

    quorl_on_card
    expect "the first Quorl shows the folder" "$([[ -n $window ]] && echo yes)" yes
    xdotool key ctrl+a Delete
    sleep "$killAfter"
    kill -KILL "$quorl"
    wait "$quorl" 2>/dev/null || true
    trash=$(find "$work/card" -maxdepth 1 -name '.Trash-*' | head -1)
    journals=$(find "$trash/info" -name '.quorl-trash-*' 2>/dev/null | wc -l)
    records=$(find "$trash/info" -name '*.trashinfo' 2>/dev/null | wc -l)
    moved=$(find "$trash/files" -type f 2>/dev/null | wc -l)
    echo "left by the killed batch: $moved photos moved, $records records, $journals journals"
    for record in "$trash"/info/*.trashinfo; do
        [[ -e $record && ! -e $trash/files/$(basename "$record" .trashinfo) ]] &&
            echo "  a record whose photo did not move: $(basename "$record"), $(stat -c %s "$record") bytes, named in the journal: $(grep -a -c "$(basename "$record")" "$trash"/info/.quorl-trash-* 2>/dev/null || echo 0)"
    done

    quorl_on_card
    expect "the second Quorl shows the folder" "$([[ -n $window ]] && echo yes)" yes
    left=$(find "$work/card/DCIM" -type f | wc -l)
    xdotool key Delete
    sleep 5
    alive=$(kill -0 "$quorl" 2>/dev/null && echo yes || echo no)
    expect "the second Quorl still runs 5 s after Delete" "$alive" yes
    expect "one more photo left the folder" "$(find "$work/card/DCIM" -type f | wc -l)" "$((left - 1))"
    expect "journals left in the card's Trash" "$(find "$trash/info" -name '.quorl-trash-*' | wc -l)" 0
    stray=0
    for record in "$trash"/info/*.trashinfo; do
        [[ -e $record ]] || continue
        name=$(basename "$record" .trashinfo)
        if [[ ! -e $trash/files/$name ]]; then
            stray=$((stray + 1))
            echo "a record without its photo: $(basename "$record"), $(stat -c %s "$record") bytes"
        fi
    done
    expect "records whose photo is not in the Trash" "$stray" 0
    echo "after the Delete: $(find "$trash/files" -type f | wc -l) photos in the Trash, $(find "$trash/info" -name '*.trashinfo' | wc -l) records"
    kill "$quorl" 2>/dev/null || true
    wait "$quorl" 2>/dev/null || true
    grep -i "segmentation\|crash" "$work/quorl.log" || true
done
[[ $failures -eq 0 ]]
