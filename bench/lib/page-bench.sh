#!/usr/bin/env bash
# Runs one of the interface's benchmarks in Debian's chromium against the
# Release build's orlumi-bridge: bundles its TypeScript with the interface's
# esbuild and runs it in Node.
#
#   bench/lib/page-bench.sh ROOT BUILD bench/<name>/<name>_bench.ts
set -euo pipefail
root=$1
build=$2
source=$3
"$root/app/scripts/ensure-deps.sh"
# Inside app/node_modules, so that the bundle finds playwright-core there.
out="$root/app/node_modules/.cache/orlumi-bench"
mkdir -p "$out"
bundle="$out/$(basename "$source" .ts).mjs"
"$root/app/node_modules/.bin/esbuild" "$root/$source" \
  --bundle --platform=node --format=esm --external:playwright-core --log-level=warning \
  --outfile="$bundle"
node "$bundle" "$build/bridge/orlumi-bridge"
