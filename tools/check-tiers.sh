#!/usr/bin/env bash
# The README draws the tiers of src/ ("How the code is laid out") as CMakeLists.txt declares them
# (quorl_tier): the same tiers from the top, each with the same folders in the same order, and every command
# module of src/commands named. Prints what differs and fails; CI runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

# "tier folder…", top tier first; a view folder as its path, x/ui.
declared=$(sed -nE 's/^quorl_tier\(([a-z]+) ([a-z_ ]+)\)$/\1 \2/p' CMakeLists.txt | tac | sed -E 's#([a-z]+)_ui#\1/ui#g')
# The drawing: the indented block after the sentence that names quorl_tier; a tier's line starts four spaces
# in, and its folders end where two spaces do.
drawing=$(awk '/`quorl_tier`/ { on = 1; next } on && /^    / { print; next } on && NF { exit }' README.md)
drawn=$(awk -F '  +' '/^    [a-z]/ { print $2 " " $3 }' <<<"$drawing")

status=0
if [[ $declared != "$drawn" ]]; then
    echo "check-tiers: README.md draws the tiers otherwise than CMakeLists.txt declares them:" >&2
    diff <(echo "$declared") <(echo "$drawn") | sed 's/^/    /' >&2 || true
    status=1
fi
for module in src/commands/*Commands.h; do
    name=$(basename "$module" .h)
    if ! grep -qw "$name" <<<"$drawing"; then
        echo "check-tiers: README.md's drawing of the tiers does not name the command module $name" >&2
        status=1
    fi
done
exit $status
