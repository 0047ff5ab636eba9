#!/usr/bin/env bash
# The notation language's benchmark: bundles bench/studio-notation with the
# interface's esbuild and runs it in Node.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
"$root/app/scripts/ensure-deps.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$root/app/node_modules/.bin/esbuild" "$root/bench/studio-notation/notation_bench.ts" \
  --bundle --platform=node --format=esm --log-level=warning --outfile="$out/notation_bench.mjs"
node "$out/notation_bench.mjs"
