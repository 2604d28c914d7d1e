#!/usr/bin/env bash
# Benchmarks: whole-process wall time and peak memory (/usr/bin/time), median
# of RUNS runs, for sgraph and for the igraph peer on the same graphs.
#   bench/run.sh [BUILD_DIR]     SCALES="18 20" (add 22 for ~1 GB of text), RUNS=5
# Writes bench/results.md, the record of the figures (with the machine, the
# compiler, the flags and the date), and prints it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
SGRAPH=$BUILD/sgraph
GEN=$BUILD/bench/gen_graph
PEER=$BUILD/bench/igraph_peer
DATA=${BENCH_DATA:-$BUILD/data}
SCALES=${SCALES:-18 20}
RUNS=${RUNS:-5}
OUT=${BENCH_OUT:-bench/results.md}
mkdir -p "$DATA"

# median of the numbers on standard input
median() { sort -g | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# run_once COMMAND...: one run; sets T (wall seconds) and M (peak KiB), and
# leaves the command's standard error in $DATA/err.txt.
run_once() {
  if ! /usr/bin/time -f '%e %M' -o "$DATA/time.txt" "$@" >/dev/null 2>"$DATA/err.txt"; then
    echo "bench: failed: $*" >&2
    tail -20 "$DATA/err.txt" >&2
    exit 1
  fi
  read -r T M < "$DATA/time.txt"
}

# final time in ms of the progress line named PHASE in $DATA/err.txt
phase_ms() {
  tr '\r' '\n' < "$DATA/err.txt" | grep "^ *$1: " | tail -1 | sed 's/.*Time taken: *\([0-9]*\)ms.*/\1/'
}

# measure PHASE COMMAND... [:: PEER_COMMAND...]
# RUNS runs of COMMAND, each followed at once by a run of PEER_COMMAND when
# one is given, so that both see the same load on a shared machine. PHASE
# names a progress line whose final time is reported too ("-" for none).
# Prints "seconds MiB phase-ms peer-seconds peer-MiB ratio": medians, the
# ratio being the median of the runs' peer/ours ratios ("-" where absent).
measure() {
  local phase=$1; shift
  local ours=() peer=()
  while [ $# -gt 0 ] && [ "$1" != :: ]; do ours+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; peer=("$@"); }
  local times=() mems=() phases=() ptimes=() pmems=() ratios=()
  for ((r = 0; r < RUNS; r++)); do
    run_once "${ours[@]}"
    times+=("$T"); mems+=("$M")
    [ "$phase" != - ] && phases+=("$(phase_ms "$phase")")
    if [ ${#peer[@]} -gt 0 ]; then
      local t=$T
      run_once "${peer[@]}"
      ptimes+=("$T"); pmems+=("$M")
      # a run too short for the timer's hundredths gives no ratio
      awk -v a="$t" 'BEGIN{exit !(a > 0)}' &&
        ratios+=("$(awk -v a="$t" -v b="$T" 'BEGIN{printf "%.4f", b / a}')")
    fi
  done
  local t m p=- pt=- pm=- ratio=-
  t=$(printf '%s\n' "${times[@]}" | median)
  m=$(printf '%s\n' "${mems[@]}" | median | awk '{printf "%.0f", $1/1024}')
  [ "$phase" != - ] && p=$(printf '%s\n' "${phases[@]}" | median)
  if [ ${#peer[@]} -gt 0 ]; then
    pt=$(printf '%s\n' "${ptimes[@]}" | median)
    pm=$(printf '%s\n' "${pmems[@]}" | median | awk '{printf "%.0f", $1/1024}')
    [ ${#ratios[@]} -gt 0 ] &&
      ratio=$(printf '%s\n' "${ratios[@]}" | median | awk '{printf "%.2f", $1}')
  fi
  echo "$t $m $p $pt $pm $ratio"
}

declare -A FIGURES  # "graph|job" -> "seconds MiB phase-ms"
# row GRAPH JOB PHASE COMMAND... [:: PEER_COMMAND...]: measures and writes one row.
row() {
  local graph=$1 job=$2 figures t m p pt pm ratio
  shift 2
  figures=$(measure "$@")
  read -r t m p pt pm ratio <<< "$figures"
  FIGURES["$graph|$job"]="$t $m $p"
  echo "| $graph | $job | $t | $m | $p | $pt | $pm | $ratio |" | tee -a "$DATA/rows.tmp"
}

# What the record says about the build and the machine, read before the runs.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
compiler_path=$(cache CMAKE_CXX_COMPILER)
compiler="$("$(readlink -f "$compiler_path")" --version | head -1), as \`$compiler_path\`"
build_type=$(cache CMAKE_BUILD_TYPE)
flags=$(sed -n 's/^CXX_FLAGS = //p' "$BUILD/CMakeFiles/sgraph_core.dir/flags.make")
igraph=$(dpkg-query -W -f='${Version}' libigraph-dev 2>/dev/null || echo unknown)
source="unknown (not a git checkout)"
if commit=$(git rev-parse --short HEAD 2>/dev/null); then
  source="commit $commit"
  git --no-optional-locks diff --quiet HEAD -- src CMakeLists.txt bench/CMakeLists.txt \
      bench/gen_graph.cpp bench/igraph_peer.cpp ||
    source="$source, with uncommitted changes to the sources"
fi
cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
hypervisor=$(lscpu | sed -n 's/^Hypervisor vendor: *//p')
threads=$(lscpu | sed -n 's/^Thread(s) per core: *//p')
l3=$(lscpu | sed -n 's/^L3 cache: *//p')
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date -u '+%Y-%m-%d %H:%M')

: > "$DATA/rows.tmp"
# bench_graph NAME: every job on the graph $g.el, named NAME in the table
bench_graph() {
  local name=$1
  "$SGRAPH" convert -i "$g.el" -o "$g.bin" 2>/dev/null
  row "$name" "convert el→bin" - "$SGRAPH" convert -i "$g.el" -o "$g.out.bin" \
      :: "$PEER" read "$g.el"
  row "$name" "convert bin→el" - "$SGRAPH" convert -i "$g.bin" -o "$g.out.el"
  row "$name" "convert el→el" - "$SGRAPH" convert -i "$g.el" -o "$g.out.el"
  row "$name" "degeneracy (el)" "Degeneracy order" "$SGRAPH" degeneracy -i "$g.el" \
      :: "$PEER" coreness "$g.el"
  row "$name" "triangle_counting (bin)" "Triangle counting" \
      "$SGRAPH" triangle_counting -i "$g.bin" :: "$PEER" triangles "$g.el"
  row "$name" "triangle_counting_finger (bin)" "Triangle counting" \
      "$SGRAPH" triangle_counting_finger -i "$g.bin"
  "$SGRAPH" degeneracy -i "$g.el" -s "$g.deg" 2>/dev/null
  row "$name" "drawing_info (bin)" - "$SGRAPH" drawing_info -i "$g.bin" -d "$g.deg" --save "$g.draw"
  row "$name" "drawing" - "$SGRAPH" drawing -d "$g.deg" --drawing "$g.draw" --output "$g.ppm"
  row "$name" "permute by degeneracy (bin→bin)" - \
      "$SGRAPH" permute -i "$g.bin" -p "$g.deg/rev_degen_order.dat" --u64 -o "$g.deg.bin"
  row "$name" "triangle_counting (degeneracy-ordered bin)" "Triangle counting" \
      "$SGRAPH" triangle_counting -i "$g.deg.bin"
  rm -f "$g.out.bin" "$g.out.el" "$g.ppm"
}

for scale in $SCALES; do
  for kind in rmat uniform; do
    g=$DATA/$kind$scale
    [ -s "$g.el" ] || "$GEN" "$kind" "$scale" 16 1 > "$g.el"
    bench_graph "$kind$scale"
  done
done

# A real graph too when the data sets are at hand (BENCH_DATASETS, or the
# shared/data folder beside the checkout that the tests use): its comment
# lines stripped, and its picture written as a PNG as well.
DATASETS=${BENCH_DATASETS:-}
for d in ../shared/data ../../shared/data; do
  [ -z "$DATASETS" ] && [ -d "$d" ] && DATASETS=$d
done
real=soc-Slashdot0902
if [ -n "$DATASETS" ] && [ -s "$DATASETS/$real.txt.gz" ]; then
  g=$DATA/$real
  [ -s "$g.el" ] || gzip -dc "$DATASETS/$real.txt.gz" | grep -v '^#' > "$g.el"
  bench_graph "$real"
  row "$real" "drawing to PNG" - "$SGRAPH" drawing -d "$g.deg" --drawing "$g.draw" --output "$g.png"
  rm -f "$g.png"
fi

# The targets on rmat20 (bench/README.md), checked against this run.
targets() {
  local c d t p o
  read -r -a c <<< "${FIGURES[rmat20|convert el→bin]}"
  read -r -a d <<< "${FIGURES[rmat20|degeneracy (el)]}"
  read -r -a t <<< "${FIGURES[rmat20|triangle_counting (bin)]}"
  read -r -a p <<< "${FIGURES[rmat20|permute by degeneracy (bin→bin)]}"
  read -r -a o <<< "${FIGURES[rmat20|triangle_counting (degeneracy-ordered bin)]}"
  awk -v cs="${c[0]}" -v cm="${c[1]}" -v ds="${d[0]}" -v dm="${d[1]}" -v dp="${d[2]}" \
      -v tp="${t[2]}" -v ps="${p[0]}" -v os="${o[0]}" '
    function met(ok) { return ok ? "met" : "**missed**" }
    BEGIN {
      printf "- `convert` el→bin at most 2.0 s and 230 MiB: %.2f s, %d MiB, %s\n", cs, cm, met(cs <= 2.0 && cm <= 230)
      printf "- `degeneracy` at most 6 s and 450 MiB, its \"Degeneracy order\" phase at most 1.2 s: %.2f s, %d MiB, phase %.2f s, %s\n", ds, dm, dp / 1000, met(ds <= 6 && dm <= 450 && dp <= 1200)
      printf "- `triangle_counting` on the bin file, counting phase at most 23 s: %.1f s, %s\n", tp / 1000, met(tp <= 23000)
      printf "- degeneracy, permute by degeneracy and the count in degeneracy order together at most 10 s: %.2f + %.2f + %.2f = %.1f s, %s\n", ds, ps, os, ds + ps + os, met(ds + ps + os <= 10)
    }'
}

{
  echo "# Benchmark results"
  echo
  echo "The record of \`make bench\`, written by \`bench/run.sh\`; what each row runs"
  echo "and how it is measured is in [README.md](README.md)."
  echo
  echo "- Date: $started UTC"
  echo "- Command: ${MAKELEVEL:+\`make bench\`, which runs }\`bench/run.sh $BUILD\` with SCALES=\"$SCALES\" RUNS=$RUNS"
  echo "- Machine: ${cpu}${hypervisor:+ (virtual machine, $hypervisor)}, $(nproc) CPUs (\`nproc\`), $threads thread per core, L3 $l3; $(free -g | awk '/Mem:/{print $2}') GiB of memory (\`free -g\`); Linux $(uname -r)"
  echo "- Load average (1, 5, 15 min): $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end; the machine is shared"
  echo "- Compiler: $compiler"
  echo "- Build: CMAKE_BUILD_TYPE=$build_type, \`$flags\` (sgraph and the peer)"
  echo "- Peer: igraph from Debian's libigraph-dev $igraph"
  echo "- Source: $source"
  echo
  echo "Each figure is the median of $RUNS runs. sgraph is single-threaded; the peer"
  echo "runs right after each of ours, and its ratio is the median of the runs' ratios."
  echo
  echo "| graph | job | s | MiB | phase ms | peer s | peer MiB | peer s / ours |"
  echo "|---|---|---|---|---|---|---|---|"
  cat "$DATA/rows.tmp"
  if [ -n "${FIGURES[rmat20|convert el→bin]:-}" ]; then
    echo
    echo "Targets on rmat20, from the rows above. They are absolute times: with a"
    echo "load average near or above the number of CPUs, a miss may be the load's"
    echo "rather than the code's; the ratios to the peer, run by run, hold better."
    echo
    targets
  fi
} > "$OUT"
rm -f "$DATA/rows.tmp"
cat "$OUT"
