#!/usr/bin/env bash
# A short end-to-end run on the sample graph kept in the repo: normalise it,
# convert it to the binary format, count its triangles, peel it into cores and
# draw it.
set -euo pipefail
SGRAPH=${1:-build/release/sgraph}
OUT=demo-output
rm -rf "$OUT"
mkdir -p "$OUT"

# Runs a step, showing its command and its results (progress lines left out).
step() {
  printf '\n== %s\n$ %s\n' "$1" "${*:2}"
  "${@:2}" 2> "$OUT/step.log" || { cat "$OUT/step.log"; exit 1; }
  tr '\r' '\n' < "$OUT/step.log" | grep -v 'Time taken:' || true
}

step "Normalise the edge list (self-loops and repeats dropped, each edge once)" \
  "$SGRAPH" convert -i samples/sample.el -o "$OUT/sample.el"
step "Convert it to the binary format, used later in place by mapping" \
  "$SGRAPH" convert -i "$OUT/sample.el" -o "$OUT/sample.bin"
step "Count the triangles" "$SGRAPH" triangle_counting -i "$OUT/sample.bin"
step "Peel the graph into cores and save the degeneracy order" \
  "$SGRAPH" degeneracy -i "$OUT/sample.el" --save "$OUT/degeneracy"
step "Lay the graph out from its degeneracy order" \
  "$SGRAPH" drawing_info -i "$OUT/sample.bin" -d "$OUT/degeneracy" --save "$OUT/drawing"
step "Draw it" \
  "$SGRAPH" drawing -d "$OUT/degeneracy" --drawing "$OUT/drawing" --output "$OUT/sample.png"
rm -f "$OUT/step.log"

printf '\nThe sample graph has %s edges. The picture is %s/sample.png.\n' \
  "$(wc -l < "$OUT/sample.el" | tr -d ' ')" "$OUT"
