#!/usr/bin/env bash
# Every folder a src/<folder>/CMakeLists.txt names in USES is one the folder's code needs: a header of it is
# included by the folder's files, or by a header they include (the include path is not passed on, so a
# folder names what its headers' headers include, too). A USES entry that nothing needs would let the next
# include of that folder in without anyone deciding it, and makes the layers read as more tangled than they
# are. Prints each such entry and fails; CI runs it (.ci/run). The other side is the build's own check: an
# include of a folder that is not named does not compile.
set -euo pipefail
cd "$(dirname "$0")/.."

{
    # "folder <cmake file> <name> <dir> <used>…" for every quorl_folder() call, from its words between the
    # parentheses.
    for file in src/*/CMakeLists.txt; do
        tr '\n' ' ' <"$file" | tr '()' '\n\n' | awk -v file="$file" '
            /quorl_folder[[:space:]]*$/ { inside = 1; next }
            inside {
                n = split($0, words, /[[:space:]]+/)
                name = ""; dir = ""; uses = ""; mode = ""
                for (i = 1; i <= n; i++) {
                    w = words[i]
                    if (w == "") continue
                    if (name == "") { name = w; continue }
                    if (w == "USES" || w == "SOURCES" || w == "LIBRARIES" || w == "DIR" || w == "WIDGETS") {
                        mode = w; continue
                    }
                    if (mode == "DIR") { dir = w; mode = "" }
                    else if (mode == "USES") uses = uses " " w
                }
                if (dir == "") { dir = name; sub(/_ui$/, "/ui", dir) }
                print "folder", file, name, dir uses
                inside = 0
            }'
    done
    # "src/<dir>/<file>:#include "<folder>/<header>"" for every include of a header by its folder.
    grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/[^"]+"' src --include='*.h' --include='*.cpp'
} | awk '
    # The folder a header belongs to: "viewer/ui/X.h" is viewer_ui, "viewer/X.h" viewer.
    function owner(header,    parts, n) {
        n = split(header, parts, "/")
        return (n == 3 && parts[2] == "ui") ? parts[1] "_ui" : parts[1]
    }
    function dirOf(path) { sub(/\/[^\/]+$/, "", path); return path }
    $1 == "folder" {
        count++
        cmake[count] = $2; name[count] = $3; dir[count] = $4
        uses[count] = ""
        for (i = 5; i <= NF; i++) uses[count] = uses[count] " " $i
        next
    }
    {
        colon = index($0, ":")
        file = substr($0, 1, colon - 1)
        header = $0; sub(/^[^"]*"/, "", header); sub(/"$/, "", header)
        includes[file] = includes[file] " " header
        files[file] = 1
    }
    END {
        status = 0
        for (f = 1; f <= count; f++) {
            # Every header the folder reaches, through headers, from its own files.
            delete seen; delete needed
            top = 0
            for (file in files) {
                if (dirOf(file) == "src/" dir[f]) stack[++top] = file
            }
            while (top > 0) {
                file = stack[top--]
                n = split(includes[file], list, " ")
                for (i = 1; i <= n; i++) {
                    if (list[i] in seen) continue
                    seen[list[i]] = 1
                    needed[owner(list[i])] = 1
                    stack[++top] = "src/" list[i]
                }
            }
            n = split(uses[f], used, " ")
            for (i = 1; i <= n; i++) {
                if (!(used[i] in needed)) {
                    printf "%s: %s uses %s, but nothing %s includes needs a header of it\n", \
                        cmake[f], name[f], used[i], "src/" dir[f] > "/dev/stderr"
                    status = 1
                }
            }
        }
        if (status) print "check-uses: take the folder out of USES; the build keeps it out from then on." > "/dev/stderr"
        exit status
    }'
