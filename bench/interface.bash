# Runs one benchmark of the interface: bundles its TypeScript (in Debian's
# chromium against the Release build's orlumi-bridge) with the interface's
# esbuild and runs it in Node. Sourced by bench/interface-*.sh.
#
#   run_interface_bench ROOT BUILD SOURCE    (SOURCE: the .ts file, relative to bench/)
run_interface_bench() {
  local root=$1 build=$2 source=$3
  "$root/app/scripts/ensure-deps.sh"
  # Inside app/node_modules, so that the bundle finds playwright-core there.
  local out="$root/app/node_modules/.cache/orlumi-bench"
  mkdir -p "$out"
  local bundle
  bundle="$out/$(basename "$source" .ts).mjs"
  "$root/app/node_modules/.bin/esbuild" "$root/bench/$source" \
    --bundle --platform=node --format=esm --external:playwright-core --log-level=warning \
    --outfile="$bundle"
  node "$bundle" "$build/bridge/orlumi-bridge"
}
