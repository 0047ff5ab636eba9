#!/usr/bin/env bash
# The studio's grids in Debian's chromium against the Release build's
# orlumi-bridge: typing into a 200-line block, and the preview's notation
# step for a note of 50 blocks. Bundles bench/studio-grid with the
# interface's esbuild and runs it in Node.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
build=${2:-$root/build/bench}
"$root/app/scripts/ensure-deps.sh"
# Inside app/node_modules, so that the bundle finds playwright-core there.
out="$root/app/node_modules/.cache/orlumi-bench"
mkdir -p "$out"
"$root/app/node_modules/.bin/esbuild" "$root/bench/studio-grid/grid_bench.ts" \
  --bundle --platform=node --format=esm --external:playwright-core --log-level=warning \
  --outfile="$out/grid_bench.mjs"
chunk=$(cd "$build/app/dist/assets" && ls studio-*.js | head -n 1)
node "$out/grid_bench.mjs" "$build/bridge/orlumi-bridge" "/assets/$chunk"
