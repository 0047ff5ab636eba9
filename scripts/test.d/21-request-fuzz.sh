#!/usr/bin/env bash
# Builds the libFuzzer targets of the two readers of outside requests (the
# web mode's HTTP request reader, the command request parser with its
# argument decoders) and runs each for a bounded number of inputs, seeded
# with the requests in core/fuzz/corpus/. Skipped when clang is not installed.
set -euo pipefail
root="$1"
if ! command -v clang++ > /dev/null 2>&1; then
  echo "request-fuzz: clang++ not found, skipped"
  exit 0
fi
# shellcheck source=scripts/test.d/fuzz.bash
source "$root/scripts/test.d/fuzz.bash"
build="$root/build/fuzz"
fuzz_build "$root" "$build" orlumi_http_request_fuzz orlumi_command_request_fuzz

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
