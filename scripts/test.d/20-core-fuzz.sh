#!/usr/bin/env bash
# Builds the Markdown engine's libFuzzer target with clang (ASan + UBSan) and runs
# it for a bounded number of inputs, seeded with the engine's test fixtures.
# Skipped when clang is not installed.
set -euo pipefail
root="$1"
# shellcheck source=scripts/test.d/fuzz.bash
source "$root/scripts/test.d/fuzz.bash"
fuzz_without_clang core-fuzz && exit 0
build="$root/build/fuzz"
fuzz_build core-fuzz "$root" "$build" orlumi_core_fuzz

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
fuzz_run core "$build/core/orlumi_core_fuzz" "$corpus" 8192 200000
