#!/usr/bin/env bash
# The interface with 5,000 notes and a 1 MB note, in Debian's chromium against
# the Release build's orlumi-bridge (bench/lib/page-bench.sh).
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
build=${2:-$root/build/bench}
bash "$root/bench/lib/page-bench.sh" "$root" "$build" bench/interface-notes/notes_bench.ts
