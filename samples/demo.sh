#!/usr/bin/env bash
# A short end-to-end run on the sample graph kept in the repo.
set -euo pipefail
SGRAPH=${1:-build/release/sgraph}
OUT=demo-output
mkdir -p "$OUT"

step() { printf '\n== %s\n$ %s\n' "$1" "${*:2}"; "${@:2}"; }

step "Normalise the sample edge list (self-loops and repeats dropped, each edge once)" \
  "$SGRAPH" convert -i samples/sample.el -o "$OUT/sample.el"

printf '\nThe sample graph has %s edges; the result is in %s/.\n' \
  "$(wc -l < "$OUT/sample.el")" "$OUT"
