#!/usr/bin/env bash
# A long AI reply streamed into the note and into the chat, in Debian's
# chromium against the Release build's orlumi-bridge and a fake Ollama
# server (bench/lib/page-bench.sh).
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
build=${2:-$root/build/bench}
bash "$root/bench/lib/page-bench.sh" "$root" "$build" bench/interface-stream/stream_bench.ts
