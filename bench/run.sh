#!/usr/bin/env bash
# Runs every benchmark over a camera-like corpus, made on first use by bench/make-corpus.sh next to
# this script (QUORL_CORPUS_MAKER names another maker).
#   bench/run.sh BUILD_DIR [CORPUS_DIR]     QUORL_CORPUS_N: photos in a new corpus (60)
set -euo pipefail
build=$(realpath "$1")
corpus=$(realpath -m "${2:-${QUORL_CORPUS:-$build/bench-corpus}}")
if [[ ! -f $corpus/MANIFEST.sha256 ]]; then
    maker=${QUORL_CORPUS_MAKER:-$(realpath -m "$(dirname "$0")/make-corpus.sh")}
    if [[ ! -f $maker ]]; then
        echo "bench/run.sh: no corpus in $corpus and no corpus maker at $maker (set QUORL_CORPUS_MAKER)" >&2
        exit 2
    fi
    bash "$maker" "$corpus" "${QUORL_CORPUS_N:-60}"
fi
export QUORL_CORPUS=$corpus
# Benchmarks that make folders of their own make them in the working folder: keep them in the build tree.
cd "$build"
for b in "$build"/bench/bench_*; do
    [[ -f $b && -x $b ]] || continue
    echo "== $(basename "$b")"
    "$b"
done
