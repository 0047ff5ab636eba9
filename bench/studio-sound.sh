#!/usr/bin/env bash
# The sound engine's benchmark: bundles the engine for the page and the
# driver for Node with the interface's esbuild, then renders in Debian's
# chromium, pinned to one core, against the bridge of the build when there is
# one, and hands a clip over in the program's window (under Xvfb) when the
# build has its window driver.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
build=${2:-$root/build/bench}
"$root/app/scripts/ensure-deps.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
esbuild="$root/app/node_modules/.bin/esbuild"
(cd "$root/app" &&
  printf 'export * from "./src/studio/sound";\nexport { parseNotationBlock as parseBlockForBench } from "./src/studio/notation";\n' |
  "$esbuild" --bundle --format=iife --global-name=orlumiSound --target=es2022 --log-level=warning \
    --sourcefile=engine.ts --loader=ts --outfile="$out/engine.js")
"$esbuild" "$root/bench/studio-sound/sound_bench.ts" --bundle --platform=node --format=esm --log-level=warning \
  --external:playwright-core --outfile="$root/app/node_modules/.cache/orlumi-sound-bench.mjs"
bridge="$build/bridge/orlumi-bridge"
[ -x "$bridge" ] || bridge=""
window="$build/bench/sound_window_driver"
[ -n "$bridge" ] && [ -x "$window" ] || window=""
node "$root/app/node_modules/.cache/orlumi-sound-bench.mjs" "$out/engine.js" "${ORLUMI_CHROMIUM:-/usr/bin/chromium}" $bridge $window
