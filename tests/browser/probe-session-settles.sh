#!/usr/bin/env bash
# quorl-probe session carries out what its commands asked for: a dump shows the state once the writes and
# moves have landed, and the end of the input waits for them, the undo that waited for its step included.
# Usage: probe-session-settles.sh QUORL_PROBE   (QUORL_PYTHON3: the interpreter, python3 when unset)
set -euo pipefail
probe=$1
python=${QUORL_PYTHON3:-python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$work/data HOME=$work
failed=0
check() {
    if [[ $2 == "$3" ]]; then echo "ok   $1"; else echo "FAIL $1: got '$2', expected '$3'"; failed=1; fi
}
fresh() {
    rm -rf "$work/pics" "$work/data"
    mkdir -p "$work/pics"
    printf 'jpeg' >"$work/pics/A.jpg"
    printf 'jpeg' >"$work/pics/B.jpg"
    # A sidecar as another tool writes it.
    printf '<x:xmpmeta xmlns:x="adobe:ns:meta/">\n <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">\n  <rdf:Description xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmp:Rating="2.0"/>\n </rdf:RDF>\n</x:xmpmeta>\n' >"$work/pics/A.xmp"
    cp "$work/pics/A.xmp" "$work/A.xmp.before"
}
rating_of() { "$python" -c 'import json,sys; d=json.load(sys.stdin); print([p["rating"] for p in d["photos"] if p["name"]==sys.argv[1]][0])' "$1"; }
field() { "$python" -c 'import json,sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }

fresh
printf 'select A.jpg\nrate 5\nundo\n' | "$probe" session "$work/pics"
check "the undo at the end of the input leaves the other tool's sidecar as it was" \
    "$(cmp -s "$work/pics/A.xmp" "$work/A.xmp.before" && echo same)" same

fresh
dump=$(printf 'select A.jpg\nrate 5\ndump\n' | "$probe" session "$work/pics")
check "dump after rate: the rating" "$(rating_of A.jpg <<<"$dump")" 5
check "dump after rate: the step" "$(field undoTitle <<<"$dump")" "Undo Rating"
check "dump after rate: on disk" "$(grep -c 'Rating="5"\|<xmp:Rating>5<' "$work/pics/A.xmp")" 1

fresh
dump=$(printf 'select A.jpg\nrate 5\nundo\ndump\n' | "$probe" session "$work/pics")
check "dump after undo: the rating" "$(rating_of A.jpg <<<"$dump")" 2
check "dump after undo: the step" "$(field redoTitle <<<"$dump")" "Redo Rating"

fresh
printf 'select B.jpg\nrate 4\ntrash B.jpg\n' | "$probe" session "$work/pics"
check "rate, trash: nothing of the photo stays" "$(ls "$work/pics" | tr '\n' ' ')" "A.jpg A.xmp "
check "rate, trash: its sidecar went with it, rated" \
    "$(grep -c 'Rating="4"\|<xmp:Rating>4<' "$work/data/Trash/files/B.xmp" 2>/dev/null || echo missing)" 1
exit $failed
