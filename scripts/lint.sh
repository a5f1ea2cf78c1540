#!/usr/bin/env bash
# clang-tidy (the repo's .clang-tidy) over every file of the build's compile commands, through
# run-clang-tidy. Prints each finding once, then how many there are of each check; fails when
# there are any. The full output is kept in BUILD_DIR/clang-tidy.log.
# Usage: lint.sh [BUILD_DIR] [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(cd "${1:-$root/build}" && pwd)
jobs=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
log="$build/clang-tidy.log"
[ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json" >&2; exit 1; }

# run-clang-tidy fails when a file has clang errors; the findings below say which.
run-clang-tidy -p "$build" -j "$jobs" -quiet "^$root/" > "$log" 2>&1 || true
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" |
           grep -E "^$root/.*: (warning|error): " | sed "s|^$root/||" | sort -u || true)
if [ -z "$findings" ]; then
  echo "lint: no findings"
  exit 0
fi
printf '%s\n' "$findings"
echo
echo "lint: findings by check (details in $log):"
printf '%s\n' "$findings" | grep -oE '\[[a-z0-9.,-]+\]$' | sort | uniq -c | sort -rn
exit 1
