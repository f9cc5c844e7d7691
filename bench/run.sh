#!/usr/bin/env bash
# Runs every benchmark over a corpus made by ../shared/bench/make-corpus.sh (made on first use).
#   bench/run.sh BUILD_DIR [CORPUS_DIR]
set -euo pipefail
build=$1
corpus=${2:-${QUORL_CORPUS:-$build/bench-corpus}}
if [[ ! -f $corpus/MANIFEST.sha256 ]]; then
    maker=$(dirname "$0")/../../shared/bench/make-corpus.sh
    [[ -x $maker ]] || maker=$(dirname "$0")/make-corpus.sh
    bash "$maker" "$corpus" "${QUORL_CORPUS_N:-60}"
fi
export QUORL_CORPUS=$corpus
for b in "$build"/bench/bench_*; do
    [[ -f $b && -x $b ]] || continue
    echo "== $(basename "$b")"
    "$b"
done
