#!/usr/bin/env bash
# The knowledge graph of 2,000 notes and 8,000 links, in Debian's chromium
# against the Release build's orlumi-bridge (bench/lib/page-bench.sh).
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
build=${2:-$root/build/bench}
bash "$root/bench/lib/page-bench.sh" "$root" "$build" bench/interface-graph/graph_bench.ts
