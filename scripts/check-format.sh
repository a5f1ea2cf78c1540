#!/usr/bin/env bash
# Fails, naming the places, when a C++ source or header of the project is not as clang-format
# (with the repo's .clang-format) leaves it. `make format` mends them.
# Usage: check-format.sh [SOURCE_DIR]  (default: the repository this script is in)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}

# Tracked files and new ones not yet added (but not ignored ones such as build trees); outside
# a git checkout, every C++ file but those of build trees and hidden folders.
list_sources() {
  if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
  else
    find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
      -print | sed 's|^\./||' | sort
  fi
}
mapfile -t files < <(list_sources | while read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no sources found under $root" >&2
  exit 1
fi
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P 4 "$clang_format" --dry-run --Werror; then
  echo "check-format: some files are not formatted; run 'make format' and look at the diff" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
