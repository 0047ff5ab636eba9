#!/usr/bin/env bash
# The preview of a 100 KB and a 1 MB note against the render command alone,
# and typing in the 1 MB note, in Debian's chromium against the Release
# build's orlumi-bridge.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
# shellcheck source=bench/interface.bash
source "$root/bench/interface.bash"
run_interface_bench "$root" "${2:-$root/build/bench}" interface-preview/preview_bench.ts
