#!/usr/bin/env bash
# Smoke run of the real window under Xvfb, on a private D-Bus session: the
# window's title, size and minimum size; the page, served from the embedded
# table, reaches the back end and opens the note named at launch; a second
# launch hands its file to the running window as "open-file"; Ctrl+, sends
# "menu:settings" once; Ctrl+Q quits. Needs a Debug build, where the page's
# console goes to standard output.
#
#   desktop/tests/window_smoke.sh path/to/orlumi [screenshot.png]
set -euo pipefail

if [ -z "${ORLUMI_SMOKE_WORK:-}" ]; then
  self=$(realpath "${BASH_SOURCE[0]}")
  orlumi=$(realpath "$1")
  shot=${2:+$(realpath -m "$2")}
  work=$(mktemp -d)
  # The web engine's helper processes may still be writing their shader cache
  # for a moment after the window has gone.
  trap 'for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$work" 2>/dev/null && break; sleep 0.5; done; rm -rf "$work"' EXIT
  printf '# Smoke\n' >"$work/Smoke Note.md"
  printf '# Second\n' >"$work/second.md"
  export ORLUMI_SMOKE_WORK=$work ORLUMI_SMOKE_BIN=$orlumi ORLUMI_SMOKE_SHOT=$shot
  export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
  cd "$work"
  # A private bus: the single-instance hand-over must not reach another run.
  dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" bash "$self"
  exit
fi

work=$ORLUMI_SMOKE_WORK
orlumi=$ORLUMI_SMOKE_BIN
out=$work/stdout.log
err=$work/stderr.log
G_MESSAGES_DEBUG=orlumi "$orlumi" "Smoke Note.md" >"$out" 2>"$err" &
pid=$!

fail() {
  echo "window smoke: FAILED: $*"
  echo "--- output"; cat "$out" "$err" | grep -v '^$' | tail -n 60
  kill "$pid" 2>/dev/null || true
  exit 1
}

# Waits until the program's output holds the text.
wait_for() {
  local text=$1 tries=$(($2 * 4))
  for _ in $(seq "$tries"); do
    grep -qF -- "$text" "$out" "$err" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for: $text"
    sleep 0.25
  done
  fail "timed out waiting for: $text"
}

wait_for "asset /index.html" 60
wait_for "orlumi status: opened Smoke Note.md" 60

window=$(xwininfo -name Orlumi | awk '/Window id:/ {print $4}')
[ -n "$window" ] || fail "no window titled Orlumi"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "1000x720" ] || fail "window size is $size, expected 1000x720"
xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size: 640 by 480" || fail "no minimum size of 640 by 480"

# A second launch hands its file over and ends.
timeout 30 "$orlumi" second.md >/dev/null 2>&1 || fail "the second launch failed"
wait_for "orlumi event open-file: $work/second.md" 20
wait_for "orlumi status: opened second.md" 10

# The Settings accelerator.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" ctrl+comma
wait_for "orlumi event menu:settings" 10
sleep 1
count=$(cat "$out" "$err" | grep -cF "orlumi event menu:settings" || true)
[ "$count" -eq 1 ] || fail "menu:settings sent $count times, expected once"

if [ -n "${ORLUMI_SMOKE_SHOT:-}" ] && command -v import >/dev/null 2>&1; then
  import -window root "$ORLUMI_SMOKE_SHOT"
fi

xdotool key --window "$window" ctrl+q
for _ in $(seq 40); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
if kill -0 "$pid" 2>/dev/null; then
  fail "Ctrl+Q did not quit"
fi
wait "$pid" || fail "the program exited with status $?"
echo "window smoke: passed"
