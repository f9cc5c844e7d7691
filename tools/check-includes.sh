#!/usr/bin/env bash
# What the layers' build check (cmake/QuorlFolders.cmake) cannot see, refused before it slips in:
# - an include relative to the including file ("../x.h", "./x.h") or an absolute one ("/…/x.h"): either
#   reaches past the folder's layer, which only sees the folders it names; includes name a header by its
#   folder ("viewer/ImageLoader.h");
# - a symbolic link in src/: the build links each folder's headers by path, and a linked header would show
#   another folder's header under this folder's name;
# - <QtWidgets/…> in a folder built without widgets: Qt's include root is on every folder's path, so the
#   module-prefixed form compiles where <QWidget> would not.
# Prints each offending line and fails; CI runs it (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

if found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?\.\.?/' src); then
    echo "$found" >&2
    echo "check-includes: an include in src/ writes a path relative to its own file (../ or ./);" \
        "include the header by its folder, e.g. \"viewer/ImageLoader.h\", and name that folder in USES." >&2
    status=1
fi

if found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/' src); then
    echo "$found" >&2
    echo "check-includes: an include in src/ writes an absolute path; include the header by its folder." >&2
    status=1
fi

if found=$(find src -type l); then
    if [ -n "$found" ]; then
        echo "$found" >&2
        echo "check-includes: src/ holds a symbolic link; put the file in the one folder it belongs to." >&2
        status=1
    fi
fi

# The folders built without widgets: each quorl_folder() call without WIDGETS, by the folder it shows.
core_dirs=$(for file in src/*/CMakeLists.txt; do
    tr '\n' ' ' <"$file" | tr '()' '\n\n' | awk '
        /quorl_folder[[:space:]]*$/ { inside = 1; next }
        inside {
            n = split($0, words, /[[:space:]]+/)
            name = ""; dir = ""; widgets = 0
            for (i = 1; i <= n; i++) {
                if (words[i] == "") continue
                if (name == "") { name = words[i]; continue }
                if (words[i] == "WIDGETS") widgets = 1
                if (words[i - 1] == "DIR") dir = words[i]
            }
            if (dir == "") { dir = name; sub(/_ui$/, "/ui", dir) }
            if (!widgets) print "src/" dir
            inside = 0
        }'
done)
for dir in $core_dirs; do
    if found=$(find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -print0 \
        | xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<QtWidgets(/|>)'); then
        echo "$found" >&2
        echo "check-includes: $dir is built without widgets; <QtWidgets/…> compiles there only by accident." >&2
        status=1
    fi
done
exit "$status"
