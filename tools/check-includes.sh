#!/usr/bin/env bash
# Every include in src/ names a header by its folder ("viewer/ImageLoader.h"), never by a path relative to
# the including file: "../x.h" would reach past the folder's layer, which only sees the folders it names.
# Prints each offending line and fails; CI runs it (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."
if found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?\.\.?/' src); then
    echo "$found" >&2
    echo "check-includes: an include in src/ writes a path relative to its own file (../ or ./);" \
        "include the header by its folder, e.g. \"viewer/ImageLoader.h\", and name that folder in USES." >&2
    exit 1
fi
