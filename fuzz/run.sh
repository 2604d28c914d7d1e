#!/bin/sh
# Runs every fuzz target of a build for SECONDS seconds each, with WORKERS
# parallel workers (default 1), on a fresh copy of its seed corpus in the
# build folder, so that a pass never writes into fuzz/corpus. Limits: 2 GB of
# memory and of any single allocation, 10 s per input. Fails if any target
# leaves a finding (crash, leak, timeout, out of memory) in
# BUILD/findings/<target>/. Each target's log and its executions count are
# in BUILD/fuzz-logs/.
# Usage: fuzz/run.sh BUILD SECONDS [WORKERS] [TARGET...]
set -u
BUILD=$1 SECONDS_EACH=$2 WORKERS=${3:-1}
shift $(( $# < 3 ? $# : 3 ))
cd "$(dirname "$0")/.."
TARGETS=${*:-$(ls fuzz/corpus)}

# The drawing canvas costs time per run: keep its inputs small.
max_len() {
  case $1 in
    drawing) echo 1024 ;;
    *) echo 4096 ;;
  esac
}

failed=""
mkdir -p "$BUILD/fuzz-logs"
for target in $TARGETS; do
  binary=$BUILD/fuzz/fuzz_$target
  corpus=$BUILD/fuzz-corpus/$target
  findings=$BUILD/findings/$target
  log=$BUILD/fuzz-logs/$target
  rm -rf "$corpus" "$findings" "$log"
  mkdir -p "$corpus" "$findings" "$log"
  cp fuzz/corpus/"$target"/* "$corpus"/
  echo "fuzz_$target: $SECONDS_EACH s, $WORKERS worker(s)"
  (cd "$log" && "$OLDPWD/$binary" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 \
      -malloc_limit_mb=2048 -timeout=10 -max_len="$(max_len "$target")" \
      -jobs="$WORKERS" -workers="$WORKERS" -print_final_stats=1 \
      -artifact_prefix="$OLDPWD/$findings/" "$OLDPWD/$corpus" > main.log 2>&1)
  runs=$(cat "$log"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  echo "$runs" > "$log/executions"
  if [ -n "$(ls -A "$findings")" ]; then
    echo "  FINDING: $(ls "$findings" | tr '\n' ' ')(logs in $log)"
    failed="$failed $target"
  else
    echo "  clean, $runs executions"
  fi
done
[ -z "$failed" ] || { echo "Findings in:$failed"; exit 1; }
