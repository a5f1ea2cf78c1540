#!/usr/bin/env bash
# Runs every fuzz target of the libFuzzer build for a given time, several at once, each at the
# lowest priority, then prints a table of what each did: executions, coverage, corpus, crashes.
#
#   scripts/run-fuzz.sh BUILD_DIR SECONDS [JOBS] [TARGET...]
#
# BUILD_DIR is the libFuzzer build (build-libfuzzer); JOBS how many targets run at once (8 by
# default). Each target starts from its seed corpus (fuzz/corpus/NAME) and its dictionary
# (fuzz/NAME.dict) when it has one; the inputs it finds go to BUILD_DIR/fuzz/run/NAME/corpus,
# never into the sources; its log is BUILD_DIR/fuzz/run/NAME/log and a crash, leak, time-out or
# out-of-memory input is kept as BUILD_DIR/fuzz/run/NAME/crash-... (libFuzzer's artifacts). The
# table is also written to BUILD_DIR/fuzz/run/summary.txt. Exits 1 when a target found a crash.
set -euo pipefail

build=${1:?usage: run-fuzz.sh BUILD_DIR SECONDS [JOBS] [TARGET...]}
seconds=${2:?usage: run-fuzz.sh BUILD_DIR SECONDS [JOBS] [TARGET...]}
jobs=${3:-8}
shift $(($# < 3 ? $# : 3))
source_dir=$(cd "$(dirname "$0")/.." && pwd)
run_dir=$build/fuzz/run

case $seconds in '' | *[!0-9]*) echo "run-fuzz.sh: SECONDS must be a number" >&2; exit 2 ;; esac
# libFuzzer takes -max_total_time=0 as no limit: 0 here runs nothing.
if [ "$seconds" -eq 0 ]; then
  echo "FUZZ_SECONDS=0: no fuzzing run"
  exit 0
fi
case $jobs in '' | *[!0-9]* | 0) echo "run-fuzz.sh: JOBS must be a number above 0" >&2; exit 2 ;; esac

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$source_dir"/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
for t in "${targets[@]}"; do
  if [ ! -x "$build/bin/${t}_fuzz" ]; then
    echo "run-fuzz.sh: no $build/bin/${t}_fuzz (build the fuzz preset first: make fuzz)" >&2
    exit 2
  fi
done

# One target: a fresh run folder, then libFuzzer for the time given, its final statistics on.
run_one() {
  local t=$1 dir=$run_dir/$1
  rm -rf "$dir"
  mkdir -p "$dir/corpus"
  local dict=()
  [ -f "$source_dir/fuzz/$t.dict" ] && dict=("-dict=$source_dir/fuzz/$t.dict")
  # The fuzz targets make their scratch files in memory where the host has /dev/shm.
  nice -n 19 "$build/bin/${t}_fuzz" "${dict[@]}" -max_total_time="$seconds" -max_len=4096 \
    -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/" \
    "$dir/corpus" "$source_dir/fuzz/corpus/$t" > "$dir/log" 2>&1 || true
}

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at once (nice 19); logs in $run_dir"
mkdir -p "$run_dir"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
wait

# The figures of a log: libFuzzer's final statistics and its last status line (#N ... cov: C
# ft: F corp: U/S ...).
field() { sed -n "s/^stat::$1: *//p" "$2" | tail -1; }
summary=$run_dir/summary.txt
{
  printf '%-16s %8s %12s %9s %7s %8s %8s %9s  %s\n' target seconds execs exec/s cov features \
    corpus new crashes
  for t in "${targets[@]}"; do
    log=$run_dir/$t/log
    execs=$(field number_of_executed_units "$log")
    rate=$(field average_exec_per_sec "$log")
    new=$(field new_units_added "$log")
    time_spent=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    status=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    # A run a crash ended prints no final statistics: its last status line says how far it got.
    [ -z "$execs" ] && execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$status")
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
    corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$status")
    artifacts=$(find "$run_dir/$t" -maxdepth 1 -type f \
      \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-16s %8s %12s %9s %7s %8s %8s %9s  %s\n' "$t" "${time_spent:--}" "${execs:--}" \
      "${rate:--}" "${cov:--}" "${ft:--}" "${corp:--}" "${new:--}" "$artifacts"
  done
} | tee "$summary"
# Counted again here: the table is made in a pipeline, whose variables do not outlive it.
found=$(for t in "${targets[@]}"; do
  find "$run_dir/$t" -maxdepth 1 -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \)
done | sort)
if [ -n "$found" ]; then
  echo "Crashes found; the inputs:"
  echo "$found"
  exit 1
fi
