#!/usr/bin/env bash
# Installs ONNX Runtime for the vocal separation: the shared library that the
# npm package onnxruntime-node ships for Linux x64 and arm64. The package's own
# install script fetches more from outside the registry, so it never runs; we
# only need the library it carries. Quick when the pinned version is present.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
version=1.30.0
target="$root/third_party/onnxruntime"
installed="$target/node_modules/onnxruntime-node/package.json"

if [ -f "$installed" ] && grep -q "\"version\": \"$version\"" "$installed"; then
  exit 0
fi
echo "setup: installing onnxruntime-node $version into third_party/onnxruntime"
mkdir -p "$target"
npm install --prefix "$target" --ignore-scripts --no-audit --no-fund --no-save --loglevel=error \
  "onnxruntime-node@$version"
