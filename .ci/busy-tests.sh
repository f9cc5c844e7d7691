#!/usr/bin/env bash
# The tests once more with the machine busy: as many CPU-bound processes as it has cores run beside ctest, as a
# contributor's other builds do, so that a check bound to the machine's speed, or a wait that gives up too soon,
# fails here rather than refusing someone's change later. Arguments go to ./build.sh test (e.g. -R Suite).
# The load ends with the script, and by itself after LOAD_SECONDS (default 1800) should the script be killed.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc)
hogs=()
stop_hogs() {
    ((${#hogs[@]} == 0)) || kill "${hogs[@]}" 2>/dev/null || true
    wait "${hogs[@]}" 2>/dev/null || true
    hogs=()
}
trap stop_hogs EXIT
trap 'exit 1' TERM INT HUP
for _ in $(seq "$cores"); do
    timeout "${LOAD_SECONDS:-1800}" sh -c 'while :; do :; done' &
    hogs+=($!)
done
echo "busy-tests.sh: $cores CPU-bound processes beside the tests"
start=$SECONDS
status=0
./build.sh test "$@" || status=$?
echo "busy-tests.sh: the tests took $((SECONDS - start)) s beside the load"
exit $status
