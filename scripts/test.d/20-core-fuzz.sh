#!/usr/bin/env bash
# Builds the Markdown engine's libFuzzer target with clang (ASan + UBSan) and runs
# it for a bounded number of inputs, seeded with the engine's test fixtures.
# Skipped when clang is not installed.
set -euo pipefail
root="$1"
if ! command -v clang++ > /dev/null 2>&1; then
  echo "core-fuzz: clang++ not found, skipped"
  exit 0
fi
build="$root/build/fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DORLUMI_SANITIZE=ON -DORLUMI_FUZZ=ON -DORLUMI_TESTS=OFF -DORLUMI_BENCH=OFF -DORLUMI_DESKTOP=OFF > "$build.log" 2>&1 ||
  { cat "$build.log"; exit 1; }
cmake --build "$build" --target orlumi_core_fuzz -- -j4

corpus="$build/core-corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
# Seed with every Markdown example of the engine's fixtures, one file per example.
python3 - "$root/core/tests/fixtures" "$corpus" <<'PY'
import pathlib, sys
source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
count = 0
for fixture in sorted(source.rglob("*")):
    if fixture.suffix == ".md":
        (target / f"seed{count}.md").write_bytes(fixture.read_bytes()); count += 1
    elif fixture.suffix == ".txt":
        lines = fixture.read_text(encoding="utf-8").split("\n")
        i = 0
        while i < len(lines):
            if lines[i].startswith("`" * 16 + " example"):
                j = i + 1
                while j < len(lines) and lines[j] != ".":
                    j += 1
                (target / f"seed{count}.md").write_text("\n".join(lines[i + 1:j]) + "\n", encoding="utf-8")
                count += 1
                i = j
            i += 1
PY
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
log="$build/core-fuzz.log"
if ! "$build/core/orlumi_core_fuzz" -runs="${ORLUMI_FUZZ_RUNS:-200000}" -max_len=8192 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$build/core-" "$corpus" > "$log" 2>&1; then
  tail -n 80 "$log"
  echo "core-fuzz: finding saved under $build/core-*"
  exit 1
fi
grep -E '^Done ' "$log" || true
echo "core-fuzz: no findings"
