#!/usr/bin/env bash
# The interface with 5,000 notes and a 1 MB note, in Debian's chromium against
# the Release build's orlumi-bridge: bundles bench/interface-notes with the
# interface's esbuild and runs it in Node.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
build=${2:-$root/build/bench}
"$root/app/scripts/ensure-deps.sh"
# Inside app/node_modules, so that the bundle finds playwright-core there.
out="$root/app/node_modules/.cache/orlumi-bench"
mkdir -p "$out"
"$root/app/node_modules/.bin/esbuild" "$root/bench/interface-notes/notes_bench.ts" \
  --bundle --platform=node --format=esm --external:playwright-core --log-level=warning \
  --outfile="$out/notes_bench.mjs"
node "$out/notes_bench.mjs" "$build/bridge/orlumi-bridge"
