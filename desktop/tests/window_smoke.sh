#!/usr/bin/env bash
# Smoke run of the real window under Xvfb, on a private D-Bus session: the
# window's title, size and minimum size; the page, served from the embedded
# table, reaches the back end and opens the note named at launch; a second
# launch hands its file to the running window as "open-file"; an MP3 and a
# FLAC picked through the page's own file chooser decode in the web view
# (GStreamer) and are transcribed in the analysis worker into the note;
# Ctrl+, sends "menu:settings" once; with nothing unsaved Ctrl+Q quits at
# once; Ctrl+Q right after a word asks first and keeps the program running,
# and Save writes the note, the whole word in it, and quits; and Ctrl+Q quits
# when the page's process has gone. Needs a Debug build, where the page's console goes to
# standard output.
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
  # Sa, Ri, Ga at C4; sox writes both formats.
  for format in mp3 flac; do
    sox -n -r 44100 -c 1 "$work/scale.$format" synth 0.5 sine 261.63 : synth 0.5 sine 293.66 : synth 0.5 sine 329.63 vol 0.3
  done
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
pid=
# Starts the program on the note named; its output replaces the last run's.
launch() {
  G_MESSAGES_DEBUG=orlumi "$orlumi" "$1" >"$out" 2>"$err" &
  pid=$!
}

fail() {
  echo "window smoke: FAILED: $*"
  # What the screen showed, for the one who reads the failure.
  local picture=${TMPDIR:-/tmp}/orlumi-window-smoke-failure.png
  if ! command -v import >/dev/null 2>&1; then
    echo "no picture of the screen: ImageMagick's import is not installed (scripts/setup installs it)"
  elif import -window root "$picture" 2>/dev/null; then
    echo "screen at the failure: $picture"
  else
    echo "no picture of the screen: import could not read it"
  fi
  echo "--- output"; cat "$out" "$err" | grep -v '^$' | tail -n 60
  kill "$pid" 2>/dev/null || true
  exit 1
}

# How many times the program's output holds the text.
occurrences() {
  cat "$out" "$err" | grep -cF -- "$1" || true
}

# Waits until the program's output holds the text (at least the given number of times, once by default).
wait_for() {
  local text=$1 tries=$(($2 * 4)) times=${3:-1}
  for _ in $(seq "$tries"); do
    [ "$(occurrences "$text")" -ge "$times" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for: $text"
    sleep 0.25
  done
  fail "timed out waiting for: $text"
}

# Waits for the program to end by itself, with exit status 0.
wait_exit() {
  for _ in $(seq 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  kill -0 "$pid" 2>/dev/null && fail "$1"
  wait "$pid" || fail "the program exited with status $?"
}

launch "Smoke Note.md"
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

# The window, raised again by the second launch, takes a moment to settle:
# keys sent at once can miss the palette and land in the note.
sleep 3

# Picks a recording in the file chooser that the transcribe dialog's "Choose
# file…" opened, until the page shows it took the file: its status says
# "decoding audio…" for the given count-th time. The chooser closing is no
# sign: on a busy machine the location entry's completion can race the typed
# keys. While it stays open, the path is typed afresh, and a chooser gone
# without the file taken is opened again from "Choose file…", which keeps
# the dialog's focus.
pick_recording() {
  local path=$1 count=$2 chooser
  for attempt in 1 2 3 4; do
    chooser=$(timeout 20 xdotool search --sync --onlyvisible --name '^Select File$' | head -n 1) ||
      fail "no file chooser for $path (attempt $attempt)"
    # The chooser takes no keys sent to it as events of another client: they
    # are typed as the keyboard's own, once it has the focus.
    for _ in $(seq 20); do
      xdotool windowfocus --sync "$chooser" 2>/dev/null || true
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$chooser" ] && break
      sleep 0.25
    done
    xdotool key ctrl+l
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 30 "$path"
    sleep 0.5
    xdotool key Return
    # Up to 5 s for the chooser to go, then up to 40 s for the decoding.
    local waited=0 open=1
    while [ "$waited" -lt 180 ]; do
      [ "$(occurrences "orlumi status: decoding audio…")" -ge "$count" ] && return 0
      kill -0 "$pid" 2>/dev/null || fail "the program ended while a recording was picked"
      if [ "$open" = 1 ] && ! xdotool search --onlyvisible --name '^Select File$' >/dev/null 2>&1; then
        open=0
      fi
      [ "$open" = 1 ] && [ "$waited" -ge 20 ] && break
      sleep 0.25
      waited=$((waited + 1))
    done
    if [ "$open" = 0 ]; then
      echo "window smoke: the chooser closed without taking $path; opening it again"
      xdotool key --window "$window" Return
    fi
  done
  fail "the file chooser did not take $path"
}

# A recording of each format, picked through the transcribe dialog's file
# chooser: Tab from the dialog's first field to "Choose file…" (after Sa,
# raga, tala, tempo, its check box, HD, Cancel and Record), then the chooser's
# location entry. An undecodable file would end in "transcription error: ".
count=0
for format in mp3 flac; do
  count=$((count + 1))
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" ctrl+shift+p
  sleep 1
  xdotool type --window "$window" "transcribe audio"
  sleep 0.5
  xdotool key --window "$window" Return
  # The first studio command fetches the studio's code before its dialog opens.
  wait_for "asset /assets/studio-" 30
  sleep 1
  for _ in $(seq 9); do
    xdotool key --window "$window" Tab
  done
  xdotool key --window "$window" Return
  pick_recording "$work/scale.$format" "$count"
  for _ in $(seq 480); do
    grep -qF "transcription error" "$out" "$err" && fail "the $format file did not decode"
    [ "$(cat "$out" "$err" | grep -cF "orlumi status: transcription inserted")" -ge "$count" ] && break
    sleep 0.25
  done
  wait_for "orlumi status: transcription inserted — please verify" 1 "$count"
done
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" ctrl+s
wait_for "orlumi status: saved" 10
[ "$(grep -c '^```carnatic$' "$work/second.md")" -eq 2 ] || fail "second.md does not hold the two transcriptions"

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

# Nothing unsaved (the note saved, the settings closed): Ctrl+Q quits at once.
xdotool key --window "$window" Escape
xdotool key --window "$window" ctrl+q
wait_exit "Ctrl+Q did not quit"

# The quitting below runs on the short note, where a click below its last line
# meets nothing but the editor.
note="$work/Smoke Note.md"
start_on_note() {
  launch "Smoke Note.md"
  wait_for "orlumi status: opened Smoke Note.md" 60
  window=$(xwininfo -name Orlumi | awk '/Window id:/ {print $4}')
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Puts the cursor at the end of the note: a click below its last line, then
# "typed" saved with Ctrl+S, until the file ends with it. The web view may
# hand the page a click after keys sent later, so only the saved word shows
# that the editor took them.
click_into_note() {
  for attempt in 1 2 3; do
    xdotool mousemove --window "$window" 775 600 click 1
    xdotool type --window "$window" typed
    local shown
    shown=$(occurrences "orlumi status: ")
    xdotool key --window "$window" ctrl+s
    wait_for "orlumi status: " 20 $((shown + 1))
    [ "$(tail -c 5 "$note")" = typed ] && return 0
  done
  fail "the editor did not take the keys typed after a click in it"
}

# Quitting with an unsaved word asks first; Save, the first answer, writes
# the note and quits. Ctrl+Q follows the word at once: what was typed before
# it is what Save writes.
start_on_note
click_into_note
xdotool type --window "$window" beforequitting
xdotool key --window "$window" ctrl+q
wait_for "orlumi event close-requested" 20
sleep 1
kill -0 "$pid" 2>/dev/null || fail "Ctrl+Q quit without asking about the unsaved word"
grep -qF typedbeforequitting "$note" && fail "the word was saved before the question was answered"
xdotool key --window "$window" Return
wait_exit "Save did not quit"
grep -qF typedbeforequitting "$note" || fail "Save quit without writing the word; the note ends: $(tail -n 1 "$note")"

# A page whose process has gone cannot answer: its unsaved word is lost
# already, and the window must not stay open waiting for it.
start_on_note
xdotool mousemove --window "$window" 775 600 click 1
xdotool type --window "$window" lostwiththepage
# The web view's process: a descendant of this run of the program.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}
web=
for child in $(descendants "$pid"); do
  ps -o args= -p "$child" | grep -q WebKitWebProcess && web=$child && break
done
[ -n "$web" ] || fail "no web process found under the program"
kill -KILL "$web"
sleep 1
xdotool key --window "$window" ctrl+q
wait_exit "Ctrl+Q did not quit once the page had gone"
echo "window smoke: passed"
