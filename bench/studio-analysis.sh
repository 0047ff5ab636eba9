#!/usr/bin/env bash
# The analyses' benchmark: bundles bench/studio-analysis and the analysis
# worker with the interface's esbuild and runs them in Node, beside aubio's
# aubiopitch (Debian's aubio-tools) on the same files.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
"$root/app/scripts/ensure-deps.sh"
esbuild="$root/app/node_modules/.bin/esbuild"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$esbuild" "$root/app/src/studio/analysis/worker.ts" --bundle --format=iife --target=es2022 --minify \
  --log-level=warning --outfile="$out/analysis-worker.js"
"$esbuild" "$root/bench/studio-analysis/analysis_bench.ts" --bundle --platform=node --format=esm \
  --external:esbuild --log-level=warning --outfile="$out/analysis_bench.mjs"
node "$out/analysis_bench.mjs" "$out/analysis-worker.js"
