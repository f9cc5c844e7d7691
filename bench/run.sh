#!/usr/bin/env bash
# Runs every benchmark over a corpus made by ../shared/bench/make-corpus.sh (made on first use).
#   bench/run.sh BUILD_DIR [CORPUS_DIR]
set -euo pipefail
build=$(realpath "$1")
corpus=$(realpath -m "${2:-${QUORL_CORPUS:-$build/bench-corpus}}")
if [[ ! -f $corpus/MANIFEST.sha256 ]]; then
    maker=$(realpath -m "$(dirname "$0")/../../shared/bench/make-corpus.sh")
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
