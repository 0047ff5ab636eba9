# Sourced by scripts/setup, scripts/test, scripts/run and the steps in
# scripts/deps/: each phase prints one line (what it does, how big), and the
# tools' own output goes to a log under build/logs/, shown only when the
# phase fails.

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

# build_phase WHO BUILD_DIR CMAKE_OPTIONS...: configures and builds the C++
# tree in BUILD_DIR as one phase line; the compilers' output goes to a log.
build_phase() {
  local who=$1 build=$2
  shift 2
  local log
  log="$orlumi_logs/build-$(basename "$build").log"
  : > "$log"
  local start=$SECONDS
  phase_start "$who: build (${build#"$orlumi_root"/})"
  run_logged "$log" cmake -S "$orlumi_root" -B "$build" -G Ninja "$@" || return 1
  run_logged "$log" cmake --build "$build" || return 1
  local steps
  steps=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1 | tr -d '[]' | cut -d/ -f2 || true)
  phase_end "${steps:-no} steps in $(elapsed_since "$start"); log in $log"
}
