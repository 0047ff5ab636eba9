#!/usr/bin/env bash
# Installs ONNX Runtime for the vocal separation: the shared library that the
# npm package onnxruntime-node ships for Linux x64 and arm64. The package's own
# install script fetches more from outside the registry, so it never runs; we
# only need the library it carries, and keep only its Linux builds (the
# package also carries about 220 MB for macOS and Windows). Quick when the
# pinned version is present. With --estimate (after ROOT), prints what an
# install would take (its name, megabytes to download and on disk,
# tab-separated), or nothing when the pinned version is present.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
# shellcheck source=scripts/phase.bash
source "$root/scripts/phase.bash"
version=1.30.0
target="$root/third_party/onnxruntime"
package="$target/node_modules/onnxruntime-node"
installed="$package/package.json"

# Every build folder but Linux's goes.
keep_linux_only() {
  if [ -d "$package/bin/napi-v6" ]; then
    find "$package/bin/napi-v6" -mindepth 1 -maxdepth 1 ! -name linux -exec rm -rf {} +
  fi
}

present() { [ -f "$installed" ] && grep -q "\"version\": \"$version\"" "$installed"; }

# The package as npm fetches it, and its Linux builds once the rest is gone.
download_mb=115 disk_mb=75
if [ "${2:-}" = --estimate ]; then
  present || printf 'ONNX Runtime\t%s\t%s\n' "$download_mb" "$disk_mb"
  exit 0
fi

start=$SECONDS
phase="setup: ONNX Runtime $version (Linux builds)"
phase_start "$phase"
if present; then
  keep_linux_only
  phase_end "present in third_party/onnxruntime ($(human_size "$target"))"
  phase_record "$phase" "$start" 0
  exit 0
fi
log="$orlumi_logs/onnxruntime.log"
: > "$log"
mkdir -p "$target"
status=0
run_logged "$log" npm install --prefix "$target" --ignore-scripts --no-audit --no-fund --no-save --loglevel=error \
  "onnxruntime-node@$version" || status=$?
phase_record "$phase" "$start" "$status"
[ "$status" -eq 0 ] || exit 1
keep_linux_only
phase_end "installed into third_party/onnxruntime ($(human_size "$target")) in $(elapsed_since "$start"); log in $log"
