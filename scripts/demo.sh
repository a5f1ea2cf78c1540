#!/usr/bin/env bash
# The demo: nothing to show yet beyond the build; later steps lay out a demo workspace here.
set -euo pipefail
echo "quillet is built in ${1:-build}/bin; the demo workspace arrives with the plotting tools."
