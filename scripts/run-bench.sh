#!/usr/bin/env bash
# Runs every benchmark program (build/bin/bench_*); each prints its figures as
# "name: value unit" lines on standard output.
set -euo pipefail
build=${1:-build}
status=0
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  "$b" || { echo "$(basename "$b") failed" >&2; status=1; }
done
exit $status
