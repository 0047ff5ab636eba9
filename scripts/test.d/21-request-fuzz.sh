#!/usr/bin/env bash
# Builds the libFuzzer targets of the two readers of outside requests (the
# web mode's HTTP request reader, the command request parser with its
# argument decoders) and runs each for a bounded number of inputs, seeded
# with the requests in core/fuzz/corpus/. Skipped when clang is not installed.
set -euo pipefail
root="$1"
# shellcheck source=scripts/test.d/fuzz.bash
source "$root/scripts/test.d/fuzz.bash"
fuzz_without_clang request-fuzz && exit 0
build="$root/build/fuzz"
fuzz_build request-fuzz "$root" "$build" orlumi_http_request_fuzz orlumi_command_request_fuzz

# About ten seconds each here: the parser's target is the slower one.
status=0
for run in http_request:200000 command_request:50000; do
  kind=${run%%:*}
  # libFuzzer adds what it finds to the corpus folder: it works on a copy.
  corpus="$build/$kind-corpus"
  rm -rf "$corpus"
  cp -r "$root/core/fuzz/corpus/$kind" "$corpus"
  fuzz_run "$kind" "$build/core/orlumi_${kind}_fuzz" "$corpus" 4096 "${run#*:}" || status=1
done
exit "$status"
