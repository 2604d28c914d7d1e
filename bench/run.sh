#!/usr/bin/env bash
# Benchmarks: whole-process wall time and peak memory (/usr/bin/time), median
# of RUNS runs, for sgraph and for the igraph peer on the same graphs.
#   bench/run.sh [BUILD_DIR]     SCALES="18 20" (add 22 for ~1 GB of text), RUNS=5
# Writes bench/results.md and prints it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
SGRAPH=$BUILD/sgraph
GEN=$BUILD/bench/gen_graph
PEER=$BUILD/bench/igraph_peer
DATA=${BENCH_DATA:-$BUILD/data}
SCALES=${SCALES:-18 20}
RUNS=${RUNS:-5}
OUT=bench/results.md
mkdir -p "$DATA"

# median of the numbers on standard input
median() { sort -g | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# measure LABEL PHASE COMMAND...: RUNS runs; prints "seconds MiB phase-ms".
# PHASE names a progress line whose final time is reported too ("-" for none).
measure() {
  local phase=$1; shift
  local times=() mems=() phases=()
  for ((r = 0; r < RUNS; r++)); do
    /usr/bin/time -f '%e %M' -o "$DATA/time.txt" "$@" >/dev/null 2>"$DATA/err.txt"
    read -r t m < "$DATA/time.txt"
    times+=("$t"); mems+=("$m")
    if [ "$phase" != - ]; then
      phases+=("$(tr '\r' '\n' < "$DATA/err.txt" | grep "^ *$phase: " | tail -1 | sed 's/.*Time taken: *\([0-9]*\)ms.*/\1/')")
    fi
  done
  local t m p=-
  t=$(printf '%s\n' "${times[@]}" | median)
  m=$(printf '%s\n' "${mems[@]}" | median | awk '{printf "%.0f", $1/1024}')
  [ "$phase" != - ] && p=$(printf '%s\n' "${phases[@]}" | median)
  echo "$t $m $p"
}

row() {  # graph job "seconds MiB phase" [peer "seconds MiB"]
  local graph=$1 job=$2 ours=$3 peer=${4:-}
  read -r t m p <<< "$ours"
  local pt=- pm=- ratio=-
  if [ -n "$peer" ]; then
    read -r pt pm _ <<< "$peer"
    ratio=$(awk -v a="$t" -v b="$pt" 'BEGIN{printf "%.2f", (a > 0 ? b / a : 0)}')
  fi
  echo "| $graph | $job | $t | $m | $p | $pt | $pm | $ratio |" | tee -a "$OUT.tmp"
}

: > "$OUT.tmp"
for scale in $SCALES; do
  for kind in rmat uniform; do
    g=$DATA/$kind$scale
    [ -s "$g.el" ] || "$GEN" "$kind" "$scale" 16 1 > "$g.el"
    "$SGRAPH" convert -i "$g.el" -o "$g.bin" 2>/dev/null
    name="$kind$scale"
    row "$name" "convert el→bin" "$(measure - "$SGRAPH" convert -i "$g.el" -o "$g.out.bin")" \
        "$(measure - "$PEER" read "$g.el")"
    row "$name" "convert bin→el" "$(measure - "$SGRAPH" convert -i "$g.bin" -o "$g.out.el")"
    row "$name" "convert el→el" "$(measure - "$SGRAPH" convert -i "$g.el" -o "$g.out.el")"
    row "$name" "degeneracy (el)" "$(measure "Degeneracy order" "$SGRAPH" degeneracy -i "$g.el")" \
        "$(measure - "$PEER" coreness "$g.el")"
    row "$name" "triangle_counting (bin)" \
        "$(measure "Triangle counting" "$SGRAPH" triangle_counting -i "$g.bin")" \
        "$(measure - "$PEER" triangles "$g.el")"
    row "$name" "triangle_counting_finger (bin)" \
        "$(measure "Triangle counting" "$SGRAPH" triangle_counting_finger -i "$g.bin")"
    "$SGRAPH" degeneracy -i "$g.el" -s "$g.deg" 2>/dev/null
    row "$name" "drawing_info (bin)" \
        "$(measure - "$SGRAPH" drawing_info -i "$g.bin" -d "$g.deg" --save "$g.draw")"
    row "$name" "drawing" \
        "$(measure - "$SGRAPH" drawing -d "$g.deg" --drawing "$g.draw" --output "$g.ppm")"
    row "$name" "permute by degeneracy (bin→bin)" \
        "$(measure - "$SGRAPH" permute -i "$g.bin" -p "$g.deg/rev_degen_order.dat" --u64 -o "$g.deg.bin")"
    row "$name" "triangle_counting (degeneracy-ordered bin)" \
        "$(measure "Triangle counting" "$SGRAPH" triangle_counting -i "$g.deg.bin")"
    rm -f "$g.out.bin" "$g.out.el" "$g.ppm"
  done
done

{
  echo "Measured $(date -u +%Y-%m-%d) on $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(free -g | awk '/Mem:/{print $2}') GiB; median of $RUNS runs."
  echo
  echo "| graph | job | s | MiB | phase ms | peer s | peer MiB | peer s / ours |"
  echo "|---|---|---|---|---|---|---|---|"
  cat "$OUT.tmp"
} > "$OUT"
rm -f "$OUT.tmp"
cat "$OUT"
