#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when some are
# missing. As root it runs apt-get; otherwise it prints the apt-get line and fails.
set -euo pipefail
# ncurses-base holds the terminfo entries the terminal tests run the programs under (xterm,
# rxvt, linux). hp2xx: the benchmark draws its HP-GL file with it too, to compare quilview's time.
packages=(cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev ncurses-base libvterm-dev clang-format clang-tidy hp2xx)
# `install-deps.sh fuzz`: also clang, for the libFuzzer build.
[ "${1:-}" = fuzz ] && packages+=(clang)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
