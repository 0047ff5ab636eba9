# Sourced by the fuzz suites in scripts/test.d/: one clang build with ASan and
# UBSan for every libFuzzer target, and a bounded run of one target.

# fuzz_without_clang NAME: true (after saying so) when clang++ is missing, so
# that the suite is skipped.
fuzz_without_clang() {
  if command -v clang++ > /dev/null 2>&1; then
    return 1
  fi
  echo "$1: clang++ not found, skipped"
}

# fuzz_build WHO ROOT BUILD TARGET...: configures BUILD for fuzzing and builds
# the targets on every core, with the build's lines in build/logs/build-WHO.log
# (shown when it fails). False when that fails.
fuzz_build() {
  local who=$1 root=$2 build=$3
  shift 3
  # shellcheck source=scripts/phase.bash
  source "$root/scripts/phase.bash"
  build_phase "$who" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
    -DORLUMI_SANITIZE=ON -DORLUMI_FUZZ=ON -DORLUMI_TESTS=OFF -DORLUMI_BENCH=OFF -DORLUMI_DESKTOP=OFF \
    -- "$@"
}

# fuzz_run NAME BINARY CORPUS MAX_LEN RUNS: runs the target over the corpus
# folder for RUNS inputs ($ORLUMI_FUZZ_RUNS instead when set). A finding is
# saved beside the build as NAME-crash-... and fails the run.
fuzz_run() {
  local name=$1 binary=$2 corpus=$3 max_len=$4 runs=$5
  local build
  build=$(dirname "$(dirname "$binary")")
  local log="$build/$name-fuzz.log"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  if ! "$binary" -runs="${ORLUMI_FUZZ_RUNS:-$runs}" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build/$name-" "$corpus" > "$log" 2>&1; then
    tail -n 80 "$log"
    echo "$name-fuzz: finding saved under $build/$name-*"
    return 1
  fi
  grep -E '^Done ' "$log" || true
  echo "$name-fuzz: no findings"
}
