# Sourced by scripts/setup, scripts/test, scripts/run and the steps in
# scripts/deps/: each phase prints one line (what it does, how big), a line
# now and then while a long one runs (packages installed, build steps done),
# and the tools' own output goes to a log under build/logs/, shown only when
# the phase fails.

orlumi_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
orlumi_logs="$orlumi_root/build/logs"
mkdir -p "$orlumi_logs"

# Starts a phase's line: "setup: <what>: " (the outcome follows on the same line).
phase_start() {
  printf '%s: ' "$1"
}

# Ends a phase's line.
phase_end() {
  echo "$1"
}

# run_logged LOG COMMAND...: runs COMMAND with its output added to LOG. On
# failure ends the phase's line, shows the end of the log and returns the
# status.
run_logged() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  local status=0
  "$@" >> "$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "failed (exit status $status); the end of $log:"
    tail -n 80 "$log"
  fi
  return "$status"
}

# The size of a file or folder, for people ("69M").
human_size() {
  du -sh "$1" 2> /dev/null | cut -f1
}

# Minutes and seconds since the shell's SECONDS was START ("2m05s").
elapsed_since() {
  local seconds=$((SECONDS - $1))
  printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

# phase_record NAME START STATUS: notes a phase's time (since SECONDS was
# START) and exit status for the summary of scripts/test, which names the file
# in ORLUMI_PHASE_TIMES; nothing without it.
phase_record() {
  [ -n "${ORLUMI_PHASE_TIMES:-}" ] || return 0
  printf '%s\t%s\t%s\n' "$1" $((SECONDS - $2)) "$3" >> "$ORLUMI_PHASE_TIMES"
}

# build_progress PREFIX LOG START: copies a build's output (standard input)
# into LOG and prints "PREFIX: N of TOTAL steps, 2m05s" each time another
# tenth of ninja's steps is done, at most every 20 seconds (a quick build
# prints none).
build_progress() {
  local prefix=$1 log=$2 start=$3 line done total tenth shown=0 last=$SECONDS fd
  exec {fd}>> "$log"
  while IFS= read -r line; do
    printf '%s\n' "$line" >&"$fd"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    [ "$done" -lt "$total" ] || continue
    tenth=$((done * 10 / total))
    if [ "$tenth" -gt "$shown" ] && [ $((SECONDS - last)) -ge 20 ]; then
      shown=$tenth last=$SECONDS
      echo "$prefix: $done of $total steps, $(elapsed_since "$start")"
    fi
  done
}

# build_phase WHO BUILD_DIR CMAKE_OPTIONS... [-- TARGET...]: configures and
# builds the C++ tree in BUILD_DIR (only the targets when named) on every
# core, with a line as it starts, now and then while it runs, and at its end; the
# compilers' output goes to a log (build-BUILD_DIR.log, or build-WHO.log for
# named targets, so that suites sharing a tree keep their own).
build_phase() {
  local who=$1 build=$2
  shift 2
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  targets=("$@")
  local log prefix
  if [ ${#targets[@]} -gt 0 ]; then
    log="$orlumi_logs/build-$who.log"
  else
    log="$orlumi_logs/build-$(basename "$build").log"
  fi
  prefix="$who: build (${build#"$orlumi_root"/})"
  : > "$log"
  local start=$SECONDS status=0
  phase_start "$prefix"
  run_logged "$log" cmake -S "$orlumi_root" -B "$build" -G Ninja "${options[@]}" || return 1
  phase_end "configured, building on $(nproc) cores; log in $log"
  local build_command=(cmake --build "$build" --parallel "$(nproc)")
  [ ${#targets[@]} -gt 0 ] && build_command+=(--target "${targets[@]}")
  "${build_command[@]}" 2>&1 | build_progress "$prefix" "$log" "$start" || status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "$prefix: failed (exit status $status) after $(elapsed_since "$start"); the end of $log:"
    tail -n 80 "$log"
    return "$status"
  fi
  # The build's own steps (ninja's check of the globbed folders runs first, always).
  local steps
  steps=$(grep -v 'Re-checking globbed directories' "$log" | grep -o '^\[[0-9]*/[0-9]*\]' | tail -n 1 |
    tr -d '[]' | cut -d/ -f2 || true)
  echo "$prefix: ${steps:-no} steps in $(elapsed_since "$start")"
}
