#!/usr/bin/env bash
# Runs one example program headless and checks what it made.
# usage: run_example.sh window <exe> <window title> <screenshot.png> [x y]
#          starts the program on $DISPLAY, waits for its window, lets it draw
#          for a second, saves the window's picture, sends Escape and expects
#          exit status 0 and a picture of more than a few colours. With x y,
#          the pointer is moved there first and the picture must be yellow
#          there (the pick example colours what lies under the pointer).
#        run_example.sh sound <exe> <raw output file>
#          runs the program on SDL's disk audio driver and expects exit status
#          0, sound on both channels, and the left one louder at the start.
set -euo pipefail
kind=$1
exe=$2

if [[ $kind == window ]]; then
  title=$3
  shot=$4
  "$exe" &
  pid=$!
  if ! timeout 30 xdotool search --sync --name "^$title\$" >/dev/null; then
    kill "$pid" 2>/dev/null || true
    echo "no window named '$title' appeared" >&2
    exit 1
  fi
  # Let it draw for a second. The display may be opened more than once on the
  # way up, so the window to photograph is the one that stands afterwards.
  sleep 1
  window=$(xdotool search --name "^$title\$" | tail -n1)
  if [[ $# -ge 6 ]]; then
    xdotool mousemove --window "$window" "$5" "$6"
    sleep 0.5
  fi
  import -window "$window" "$shot"
  xdotool key Escape || true
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "'$title' did not end on Escape" >&2
    kill "$pid"
  fi
  status=0
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || { echo "$exe ended with status $status" >&2; exit 1; }
  colours=$(convert "$shot" -format %k info:)
  echo "$title: $colours colours"
  [[ $colours -gt 8 ]] || { echo "the picture of '$title' is blank ($colours colours)" >&2; exit 1; }
  if [[ $# -ge 6 ]]; then
    pixel=$(convert "$shot" -format "%[fx:int(255*p{$5,$6}.r)] %[fx:int(255*p{$5,$6}.g)] %[fx:int(255*p{$5,$6}.b)]" info:)
    echo "under the pointer: $pixel"
    read -r red green blue <<<"$pixel"
    [[ $red -gt 180 && $green -gt 150 && $blue -lt $((red - 100)) ]] || { echo "not yellow under the pointer" >&2; exit 1; }
  fi
elif [[ $kind == sound ]]; then
  raw=$3
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" "$exe"
  # peak <channel> [sox effect ...]: the channel's largest sample, 0..1.
  peak() {
    local channel=$1
    shift
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n "$@" remix "$channel" stat 2>&1 |
      awk '/Maximum amplitude/ {print $3}'
  }
  left=$(peak 1)
  right=$(peak 2)
  start_left=$(peak 1 trim 0 0.1)
  start_right=$(peak 2 trim 0 0.1)
  echo "peaks: left $left right $right; first 0.1 s: left $start_left right $start_right"
  awk -v l="$left" -v r="$right" 'BEGIN { exit !(l > 0.1 && r > 0.1) }' ||
    { echo "a channel stays silent" >&2; exit 1; }
  # The tone starts panned hard left.
  awk -v l="$start_left" -v r="$start_right" 'BEGIN { exit !(l > 0.1 && l > 2 * r) }' ||
    { echo "the tone does not start on the left" >&2; exit 1; }
else
  echo "usage: run_example.sh window|sound ..." >&2
  exit 2
fi
