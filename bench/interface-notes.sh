#!/usr/bin/env bash
# The interface with 5,000 notes and a 1 MB note, in Debian's chromium against
# the Release build's orlumi-bridge.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
# shellcheck source=bench/interface.bash
source "$root/bench/interface.bash"
run_interface_bench "$root" "${2:-$root/build/bench}" interface-notes/notes_bench.ts
