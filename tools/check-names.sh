#!/usr/bin/env bash
# A file's name is read in one place, PhotoName (src/platform/PhotoFiles.h): where its extension starts, what
# kind of file it says, how its letters compare, what its sidecar is called. Cutting a name by hand elsewhere
# brings back a second answer (QFileInfo::suffix() takes ".jpg" to be "jpg" with an empty base name, a
# lastIndexOf('.') forgets the folder's dots or a hidden name's), so this refuses, in the C++ of src/, tests/,
# bench/ and tools/:
# - QFileInfo's name parts: suffix(), completeSuffix(), baseName(), completeBaseName();
# - a search or split at a dot: lastIndexOf('.'), indexOf("."), split('.'), section('.'), rfind('.'),
#   strrchr(name, '.'), …, in any of their spellings;
# - std::filesystem's stem() and replace_extension().
# Prints each offending line and fails; CI runs it (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."

dot="(QLatin1Char\\(|QChar\\(|QStringLiteral\\(|QLatin1String(View)?\\(|u8?)?('\\.'|\"\\.\")"
pattern="((\\.|->)(suffix|completeSuffix|baseName|completeBaseName)\\(\\)"
pattern+="|QFileInfo::(suffix|completeSuffix|baseName|completeBaseName)\\b"
pattern+="|\\b(lastIndexOf|indexOf|split|section|rfind|find_last_of|find_first_of|find)\\([[:space:]]*$dot"
pattern+="|\\b(strrchr|strchr|memrchr|memchr)\\([^,]*,[[:space:]]*'\\.'"
pattern+="|\\.stem\\(\\)|replace_extension\\()"

# What is no photo's name, each as "file regex|line regex" with its reason.
allowed=(
    # A widget style's own name (ControlStyle::baseName()), not a file's.
    'src/chrome/ui/Appearance\.cpp|(current|ours)->baseName\(\)'
    'tests/chrome/AppearanceTest\.cpp|ours->baseName\(\)'
    # A version's numbers ("1.4.2"), not a file's name.
    'src/chrome/UpdateChecker\.cpp|\.split\(QLatin1Char\('"'"'\.'"'"'\)'
)

found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" src tests bench tools \
    | grep -vE '^src/platform/PhotoFiles\.(h|cpp):' \
    | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)
for entry in "${allowed[@]}"; do
    [ -n "$found" ] || break
    found=$(grep -vE "^${entry%%|*}:[0-9]+:.*${entry#*|}" <<<"$found" || true)
done

if [ -n "$found" ]; then
    echo "$found" >&2
    echo "check-names: a file's name is cut by hand; read it through PhotoName (platform/PhotoFiles.h):" \
        "base(), extension(), lowerExtension(), groupKey(), sidecar(), withBase()." \
        "A text that is no file's name goes in this script's allow-list, with its reason." >&2
    exit 1
fi
