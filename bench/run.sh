#!/usr/bin/env bash
# Benchmarks: whole-process wall time and peak memory (/usr/bin/time), median
# of RUNS runs, for sgraph and for the igraph peer on the same graphs.
#   bench/run.sh [BUILD_DIR]     SCALES="18 20" (add 22 for ~1 GB of text), RUNS=5,
#                                THREADS="1 2 all" (all: every CPU, nproc),
#                                WITH_PEER=0 to leave the igraph peer out,
#                                KINDS="rmat uniform", the generated graphs,
#                                BENCH_JOBS='regex' to run only the jobs it matches,
#                                BENCH_OUT=file for the record (bench/results.md),
#                                BUSY=N: N busy loops of another program beside every run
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
ALL=$(nproc)
THREADS=${THREADS:-1 2 all}
THREADS=${THREADS//all/$ALL}
WITH_PEER=${WITH_PEER:-1}
BENCH_JOBS=${BENCH_JOBS:-}
KINDS=${KINDS:-rmat uniform}
OUT=${BENCH_OUT:-bench/results.md}
BUSY=${BUSY:-0}
mkdir -p "$DATA"

# BUSY=N: N processes of another program that never wait, beside every run, as
# on a machine shared with busy jobs; stopped when the script ends.
BUSY_PIDS=()
stop_busy() { [ ${#BUSY_PIDS[@]} -eq 0 ] || kill "${BUSY_PIDS[@]}" 2>/dev/null || true; }
trap stop_busy EXIT
for ((b = 0; b < BUSY; b++)); do
  sh -c 'while :; do :; done' &
  BUSY_PIDS+=($!)
done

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

declare -A FIGURES  # "graph|job|threads" -> "seconds MiB phase-ms"
# row GRAPH JOB PHASE SGRAPH_ARGS... [:: PEER_COMMAND...]: measures one job at
# every thread count of THREADS and writes a row each; the peer, which is
# single-threaded, runs beside the first.
row() {
  local graph=$1 job=$2 phase=$3 figures t m p pt pm ratio n first=1
  shift 3
  [ -z "$BENCH_JOBS" ] || [[ $job =~ $BENCH_JOBS ]] || return 0
  local args=() peer=()
  while [ $# -gt 0 ] && [ "$1" != :: ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && [ "$WITH_PEER" = 1 ] && { shift; peer=(:: "$@"); }
  for n in $THREADS; do
    if [ $first = 1 ]; then
      figures=$(measure "$phase" "$SGRAPH" -t "$n" "${args[@]}" "${peer[@]}")
    else
      figures=$(measure "$phase" "$SGRAPH" -t "$n" "${args[@]}")
    fi
    first=0
    read -r t m p pt pm ratio <<< "$figures"
    FIGURES["$graph|$job|$n"]="$t $m $p"
    echo "| $graph | $job | $n | $t | $m | $p | $pt | $pm | $ratio |" | tee -a "$DATA/rows.tmp"
  done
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
# compressed_row NAME JOB SUFFIX TOOL: convert from $g.el compressed by TOOL
# into $g.el.SUFFIX, when the job is wanted and the tool is at hand; at every
# thread count each run is followed by one of convert from the plain $g.el in
# the peer's columns, so that "peer s / ours" is the plain file's time over
# the compressed one's in the same runs.
compressed_row() {
  local name=$1 job=$2 suffix=$3 tool=$4 n t m p pt pm ratio
  [ -z "$BENCH_JOBS" ] || [[ $job =~ $BENCH_JOBS ]] || return 0
  command -v "${tool%% *}" >/dev/null || return 0
  [ -s "$g.el.$suffix" ] || $tool < "$g.el" > "$g.el.$suffix"
  for n in $THREADS; do
    read -r t m p pt pm ratio <<< "$(measure - "$SGRAPH" -t "$n" convert -f el \
        -i "$g.el.$suffix" -o "$g.out.bin" :: "$SGRAPH" -t "$n" convert -i "$g.el" \
        -o "$g.out.bin")"
    FIGURES["$name|$job|$n"]="$t $m $p"
    echo "| $name | $job (peer: plain el) | $n | $t | $m | $p | $pt | $pm | $ratio |" |
        tee -a "$DATA/rows.tmp"
  done
}
# bench_graph NAME: every job on the graph $g.el, named NAME in the table
bench_graph() {
  local name=$1
  "$SGRAPH" convert -i "$g.el" -o "$g.bin" 2>/dev/null
  row "$name" "convert el→bin" "Cleaning adj lists" convert -i "$g.el" -o "$g.out.bin" \
      :: "$PEER" read "$g.el"
  row "$name" "convert el→bin, reading" "Reading edges" convert -i "$g.el" -o "$g.out.bin"
  row "$name" "convert el→bin, writing" "Writing output" convert -i "$g.el" -o "$g.out.bin"
  row "$name" "convert bin→el" - convert -i "$g.bin" -o "$g.out.el"
  # The same text compressed, as it is downloaded (targets: from gzip -6 at
  # most 1.3 times convert el→bin at one thread, 2 times at all threads):
  # gzip, zstd in frames (pzstd) and bzip2 in streams (pbzip2), made once.
  compressed_row "$name" "convert el.gz→bin" gz "gzip -6 -c"
  compressed_row "$name" "convert el.zst (frames)→bin" zst "pzstd -q -c"
  compressed_row "$name" "convert el.bz2 (streams)→bin" bz2 "pbzip2 -c"
  row "$name" "convert el→el" - convert -i "$g.el" -o "$g.out.el"
  # The id modes beside the plain reading of the same text (targets: --compact
  # at most 1.3 times, --names 2.5 times convert el→bin).
  row "$name" "convert el→bin --compact" "Reading edges" \
      --compact convert -i "$g.el" -o "$g.out.bin"
  row "$name" "convert el→bin --names" "Reading edges" --names convert -i "$g.el" -o "$g.out.bin"
  # Sorted runs on disk: a quarter of the text's bytes of memory holds about a
  # third of the pairs (target: at most 2.5 times convert el→bin).
  row "$name" "convert el→bin in runs" "Merging sorted runs" \
      --memory "$(($(stat -c %s "$g.el") / 4))" --temp-dir "$DATA" convert -i "$g.el" \
      -o "$g.out.bin"
  row "$name" "degeneracy (el)" "Degeneracy order" degeneracy -i "$g.el" \
      :: "$PEER" coreness "$g.el"
  # Both directions on disk, used in place (target: ≤ 0.35 s at all CPUs, and
  # ≤ 0.35× the run from text).
  [ -z "$BENCH_JOBS" ] || [[ "degeneracy (sym)" =~ $BENCH_JOBS ]] &&
      "$SGRAPH" convert -i "$g.el" -o "$g.sym" 2>/dev/null
  row "$name" "degeneracy (sym)" "Degeneracy order" degeneracy -i "$g.sym"
  row "$name" "triangle_counting (bin)" "Triangle counting" \
      triangle_counting -i "$g.bin" :: "$PEER" triangles "$g.el"
  row "$name" "triangle_counting_finger (bin)" "Triangle counting" \
      triangle_counting_finger -i "$g.bin"
  # clustering beside igraph's transitivity, then its average local clustering.
  row "$name" "clustering (bin)" "Triangle counting" \
      clustering -i "$g.bin" :: "$PEER" transitivity "$g.el"
  row "$name" "clustering --per-node (bin)" "Triangle counting" \
      clustering -i "$g.bin" --per-node "$g.clustering.txt" :: "$PEER" avglocal "$g.el"
  row "$name" "degeneracy -s (el)" "Degeneracy order" degeneracy -i "$g.el" -s "$g.deg"
  # The peer prints the time of igraph_connected_components alone beside its
  # whole process (target: "Connected components" at one thread ≤ 1/10 of it).
  row "$name" "components (bin)" "Connected components" components -i "$g.bin" \
      :: "$PEER" components "$g.el"
  row "$name" "drawing_info (bin)" - drawing_info -i "$g.bin" -d "$g.deg" --save "$g.draw"
  row "$name" "drawing" - drawing -d "$g.deg" --drawing "$g.draw" --output "$g.ppm"
  row "$name" "permute by degeneracy (bin→bin)" - \
      permute -i "$g.bin" -p "$g.deg/rev_degen_order.dat" --u64 -o "$g.deg.bin"
  row "$name" "triangle_counting (degeneracy-ordered bin)" "Triangle counting" \
      triangle_counting -i "$g.deg.bin"
  row "$name" "by-degree permute (bin→bin)" - permute -i "$g.bin" --by-degree -o "$g.bydeg.bin"
  row "$name" "triangle_counting (degree-ordered bin)" "Triangle counting" \
      triangle_counting -i "$g.bydeg.bin"
  # The 16-core as a graph of its own (target: at most the time of permute on
  # the same bin).
  row "$name" "subgraph --k-core 16 (bin→bin)" "Degeneracy order" \
      subgraph -i "$g.bin" --k-core 16 -o "$g.core.bin"
  rm -f "$g.out.bin" "$g.out.el" "$g.ppm" "$g.core.bin" "$g.clustering.txt"
}

for scale in $SCALES; do
  for kind in $KINDS; do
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
  row "$real" "drawing to PNG" - drawing -d "$g.deg" --drawing "$g.draw" --output "$g.png"
  rm -f "$g.png"
fi

# The targets (bench/README.md), checked against this run: on rmat20 and
# uniform20, at every CPU against one thread.
fig() { echo "${FIGURES[$1]:-- - -}"; }
targets() {
  local graph job one all
  for graph in rmat20 uniform20; do
    [ -n "${FIGURES[$graph|convert el→bin|1]:-}" ] || continue
    for job in "convert el→bin" "degeneracy (el)" "degeneracy (sym)" "degeneracy -s (el)" \
        "triangle_counting (bin)" "triangle_counting (degeneracy-ordered bin)" "drawing" \
        "permute by degeneracy (bin→bin)" "drawing_info (bin)" "by-degree permute (bin→bin)" \
        "triangle_counting (degree-ordered bin)" "components (bin)"; do
      read -r -a one <<< "$(fig "$graph|$job|1")"
      read -r -a all <<< "$(fig "$graph|$job|$ALL")"
      read -r -a two <<< "$(fig "$graph|$job|2")"
      read -r -a text <<< "$(fig "$graph|degeneracy (el)|$ALL")"
      awk -v g="$graph" -v j="$job" -v n="$ALL" -v s1="${one[0]}" -v m1="${one[1]}" \
          -v se="${text[0]}" \
          -v p1="${one[2]}" -v sa="${all[0]}" -v ma="${all[1]}" -v s2="${two[0]}" '
        function met(ok) { return ok ? "met" : "**missed**" }
        BEGIN {
          if (sa == "-" || s1 == "-") exit
          line = sprintf("- %s, `%s`: %.2f s at 1 thread, %.2f s at %d (%.1f×)", g, j, s1, sa, n, s1 / sa)
          if (s2 != "-") line = line sprintf(", %.2f s at 2 (%.2f×)", s2, s1 / s2)
          line = line sprintf("; peak %d MiB at %d against %d at 1 (%s ≤ 1.25×)", ma, n, m1, met(ma <= 1.25 * m1))
          if (j == "convert el→bin") line = line sprintf("; ≤ 1.0 s at %d: %s; ≤ 0.15× one thread: %s; cleaning at 1 thread %.2f s ≤ 1 s: %s", n, met(sa <= 1.0), met(sa <= 0.15 * s1), p1 / 1000, met(p1 <= 1000))
          if (j == "degeneracy (el)") line = line sprintf("; ≤ 0.8 s at %d: %s", n, met(sa <= 0.8))
          if (j == "degeneracy (sym)") line = line sprintf("; ≤ 0.35 s at %d: %s; ≤ 0.35× degeneracy (el) at %d: %.2f×, %s", n, met(sa <= 0.35), n, sa / se, met(sa <= 0.35 * se))
          if (j == "degeneracy -s (el)") line = line sprintf("; ≤ 3 s at %d: %s", n, met(sa <= 3))
          if (j == "triangle_counting (bin)") line = line sprintf("; ≤ 3.4 s at %d: %s; ≥ 10× at %d: %s; ≥ 1.85× at 2: %s", n, met(sa <= 3.4), n, met(s1 >= 10 * sa), met(s2 != "-" && s1 >= 1.85 * s2))
          if (j == "triangle_counting (degeneracy-ordered bin)") line = line sprintf("; ≤ 1.05 s at %d: %s", n, met(sa <= 1.05))
          if (j == "components (bin)") line = line sprintf("; ≤ 0.15 s at %d: %s", n, met(sa <= 0.15))
          if (j == "drawing" && g == "uniform20") line = line sprintf("; ≤ 0.2× one thread: %s", met(sa <= 0.2 * s1))
          if (j == "drawing" && g == "rmat20") line = line sprintf("; ≥ 10× one thread: %s", met(s1 >= 10 * sa))
          if (j == "drawing_info (bin)" && g == "rmat20") line = line sprintf("; ≥ 3× one thread: %s", met(s1 >= 3 * sa))
          print line
        }'
    done
  done
  # The degree order against the degeneracy order: the count, the relabelling,
  # and text to triangle count in three processes.
  local n s
  for graph in rmat20 rmat22; do
    [ -n "${FIGURES[$graph|by-degree permute (bin→bin)|1]:-}" ] || continue
    for n in 1 "$ALL"; do
      s=()
      for job in "triangle_counting (degree-ordered bin)" \
          "triangle_counting (degeneracy-ordered bin)" "by-degree permute (bin→bin)" \
          "permute by degeneracy (bin→bin)" "convert el→bin" "degeneracy -s (el)"; do
        read -r -a one <<< "$(fig "$graph|$job|$n")"
        s+=("${one[0]}")
      done
      awk -v g="$graph" -v n="$n" -v tc="${s[0]}" -v tcd="${s[1]}" -v pb="${s[2]}" \
          -v pd="${s[3]}" -v cv="${s[4]}" -v dg="${s[5]}" '
        function met(ok) { return ok ? "met" : "**missed**" }
        BEGIN {
          printf "- %s at %s: `triangle_counting` on the degree-ordered bin %.2f× its time on the degeneracy-ordered bin (≤ 1.1×: %s); `permute --by-degree` %.2f× `permute -p … --u64` (≤ 0.5×: %s)", g, n == 1 ? "1 thread" : n " threads", tc / tcd, met(tc <= 1.1 * tcd), pb / pd, met(pb <= 0.5 * pd)
          pipe = cv + pb + tc
          if (n == 1) printf "; convert + permute --by-degree + triangle_counting %.2f s, %.2f× degeneracy -s + permute + triangle_counting (≤ 0.6×: %s)\n", pipe, pipe / (dg + pd + tcd), met(pipe <= 0.6 * (dg + pd + tcd))
          else printf "; convert + permute --by-degree + triangle_counting %.2f s (≤ 3.0 s on rmat20: %s)\n", pipe, g == "rmat20" ? met(pipe <= 3.0) : "-"
        }'
    done
  done
  # The id modes beside the plain reading of the same text, at every count.
  for graph in rmat20 uniform20; do
    for n in $THREADS; do
      read -r -a plain <<< "$(fig "$graph|convert el→bin|$n")"
      read -r -a compact <<< "$(fig "$graph|convert el→bin --compact|$n")"
      read -r -a names <<< "$(fig "$graph|convert el→bin --names|$n")"
      awk -v g="$graph" -v n="$n" -v p="${plain[0]}" -v c="${compact[0]}" -v m="${names[0]}" '
        function met(ok) { return ok ? "met" : "**missed**" }
        BEGIN {
          if (p == "-" || c == "-" || m == "-") exit
          printf "- %s at %s: `convert --compact` %.2f× the plain reading (≤ 1.3×: %s), `--names` %.2f× (≤ 2.5×: %s)\n", g, n == 1 ? "1 thread" : n " threads", c / p, met(c <= 1.3 * p), m / p, met(m <= 2.5 * p)
        }'
    done
  done
  # clustering against triangle_counting on the same bin, at every count.
  for graph in rmat20 uniform20; do
    for n in $THREADS; do
      read -r -a tc <<< "$(fig "$graph|triangle_counting (bin)|$n")"
      read -r -a cl <<< "$(fig "$graph|clustering (bin)|$n")"
      awk -v g="$graph" -v n="$n" -v a="${tc[0]}" -v b="${cl[0]}" '
        BEGIN {
          if (a == "-" || b == "-") exit
          printf "- %s at %s: `clustering` %.2f× `triangle_counting` on the same bin (≤ 1.2×: %s)\n", g, n == 1 ? "1 thread" : n " threads", b / a, b <= 1.2 * a ? "met" : "**missed**"
        }'
    done
  done
  # Writing: the bin's "Writing output" phase and bin→el at every CPU against
  # one thread; beside busy processes (BUSY), no job slower on every CPU than
  # on one.
  for graph in rmat20 rmat22; do
    read -r -a wone <<< "$(fig "$graph|convert el→bin, writing|1")"
    read -r -a wall <<< "$(fig "$graph|convert el→bin, writing|$ALL")"
    read -r -a tone <<< "$(fig "$graph|convert bin→el|1")"
    read -r -a tall <<< "$(fig "$graph|convert bin→el|$ALL")"
    awk -v g="$graph" -v n="$ALL" -v w1="${wone[2]}" -v wa="${wall[2]}" -v t1="${tone[0]}" \
        -v ta="${tall[0]}" '
      function met(ok) { return ok ? "met" : "**missed**" }
      BEGIN {
        if (w1 != "-" && wa != "-" && w1 > 0) printf "- %s: \"Writing output\" of the bin %d ms at 1 thread, %d ms at %d (%.2f×; ≤ 0.3×: %s)\n", g, w1, wa, n, wa / w1, met(wa <= 0.3 * w1)
        if (t1 != "-" && ta != "-" && t1 > 0) printf "- %s: `convert bin→el` %.2f s at 1 thread, %.2f s at %d (%.2f×; ≤ 0.35×: %s)\n", g, t1, ta, n, ta / t1, met(ta <= 0.35 * t1)
      }'
  done
  # Reading: "Reading edges" of the text on every CPU within 0.1 s on rmat20,
  # and the whole convert el→bin within 0.25 s on rmat20 and 0.6 s on rmat22.
  for graph in rmat20 rmat22; do
    read -r -a rall <<< "$(fig "$graph|convert el→bin, reading|$ALL")"
    read -r -a call <<< "$(fig "$graph|convert el→bin|$ALL")"
    awk -v g="$graph" -v n="$ALL" -v r="${rall[2]}" -v s="${call[0]}" '
      function met(ok) { return ok ? "met" : "**missed**" }
      BEGIN {
        if (g == "rmat20" && r != "-") printf "- %s: \"Reading edges\" %d ms at %d threads (≤ 100 ms: %s)\n", g, r, n, met(r <= 100)
        if (s != "-") printf "- %s: `convert el→bin` %.2f s at %d threads (≤ %.2f s: %s)\n", g, s, n, g == "rmat20" ? 0.25 : 0.6, met(s <= (g == "rmat20" ? 0.25 : 0.6))
      }'
  done
  if [ "$BUSY" -gt 0 ]; then
    for graph in rmat18 rmat20 uniform20 rmat22; do
      for job in "triangle_counting (bin)" "convert el→bin"; do
        read -r -a one <<< "$(fig "$graph|$job|1")"
        read -r -a all <<< "$(fig "$graph|$job|$ALL")"
        awk -v g="$graph" -v j="$job" -v n="$ALL" -v b="$BUSY" -v s1="${one[0]}" -v sa="${all[0]}" '
          BEGIN {
            if (s1 == "-" || sa == "-") exit
            printf "- %s beside %d busy processes, `%s`: %.2f s at 1 thread, %.2f s at %d (not slower: %s)\n", g, b, j, s1, sa, n, sa <= s1 ? "met" : "**missed**"
          }'
      done
    done
  fi
  # Cost grows with the work: rmat22 holds 4.5× the records of rmat20.
  if [ -n "${FIGURES[rmat22|convert el→bin|1]:-}" ]; then
    for n in 1 "$ALL"; do
      for job in "convert el→bin" "degeneracy (el)" "triangle_counting (bin)"; do
        read -r -a small <<< "$(fig "rmat20|$job|$n")"
        read -r -a large <<< "$(fig "rmat22|$job|$n")"
        awk -v j="$job" -v n="$n" -v a="${small[0]}" -v b="${large[0]}" '
          BEGIN { printf "- rmat22 against rmat20, `%s` at %s threads: %.1f× (≤ 4.8×: %s)\n", j, n, b / a, b <= 4.8 * a ? "met" : "**missed**" }'
      done
    done
  fi
}

{
  echo "# Benchmark results"
  echo
  echo "The record of \`make bench\`, written by \`bench/run.sh\`; what each row runs"
  echo "and how it is measured is in [README.md](README.md)."
  echo
  echo "- Date: $started UTC"
  echo "- Command: ${MAKELEVEL:+\`make bench\`, which runs }\`bench/run.sh $BUILD\` with SCALES=\"$SCALES\" RUNS=$RUNS THREADS=\"$THREADS\" WITH_PEER=$WITH_PEER KINDS=\"$KINDS\"${BENCH_JOBS:+ BENCH_JOBS='$BENCH_JOBS'}"
  echo "- Machine: ${cpu}${hypervisor:+ (virtual machine, $hypervisor)}, $(nproc) CPUs (\`nproc\`), $threads thread per core, L3 $l3; $(free -g | awk '/Mem:/{print $2}') GiB of memory (\`free -g\`); Linux $(uname -r)"
  echo "- Load average (1, 5, 15 min): $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end; the machine is shared"
  [ "$BUSY" = 0 ] || echo "- Beside every run: $BUSY busy processes of another program (\`sh -c 'while :; do :; done'\`, BUSY=$BUSY)"
  echo "- Compiler: $compiler"
  echo "- Build: CMAKE_BUILD_TYPE=$build_type, \`$flags\` (sgraph and the peer)"
  echo "- Peer: igraph from Debian's libigraph-dev $igraph"
  echo "- Source: $source"
  echo
  echo "Each figure is the median of $RUNS runs. Every job runs at $THREADS threads"
  if [ "$WITH_PEER" = 1 ]; then
    echo "(\`-t N\`); the peer, single-threaded, runs right after each of our runs at the"
    echo "first count, and its ratio is the median of the runs' ratios."
  else
    echo "(\`-t N\`); the peer was left out of this run (WITH_PEER=0)."
  fi
  echo
  echo "| graph | job | threads | s | MiB | phase ms | peer s | peer MiB | peer s / ours |"
  echo "|---|---|---|---|---|---|---|---|---|"
  cat "$DATA/rows.tmp"
  if [ -n "${FIGURES[rmat20|convert el→bin|1]:-}${FIGURES[rmat18|convert el→bin|1]:-}" ]; then
    echo
    echo "Targets, from the rows above. Absolute times: with a"
    echo "load average near or above the number of CPUs, a miss may be the load's"
    echo "rather than the code's; the ratios to the peer, run by run, hold better."
    echo
    targets
  fi
} > "$OUT"
rm -f "$DATA/rows.tmp"
cat "$OUT"
