#!/usr/bin/env bash
# The game in a real X window: an Xvfb server, real X input from xdotool, and captures of the root window
# judged by xwd_probe.py. Through SDL's default GL path (GLX on X11) and through EGL it must draw the
# start menu, start a run on a click on "Tap to start", keep drawing while a held drag steers left and
# right, pause when the window is hidden and count down on resuming, open the pause on Escape and fill the
# screen in full screen (F11, Alt+Enter back), with and
# without a window manager; a game that finds no GL library must stop with a message.
#   window_test.sh GAME [SHOTS_DIR]   (SHOTS_DIR keeps the captures as PNG files to look at)
set -euo pipefail
game=$1
shots=${2:-}
probe="$(cd "$(dirname "$0")" && pwd)/xwd_probe.py"
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "window_test: $tool is missing (scripts/test installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
wm_pid=""
cleanup() {
  for pid in $game_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [[ -n $game_pid && -f $work/game.log ]]; then
    echo "--- the game's log:" >&2
    tail -n 30 "$work/game.log" >&2
  fi
  exit 1
}

# Xvfb picks a display number no other server holds (abstract sockets are shared across chroots, so
# lock files alone cannot tell) and writes it to a pipe.
screen_w=1280
screen_h=1024
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 30 display <&3 || true
exec 3<&-
[[ -n $display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display"
for _ in $(seq 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
[[ $(xdotool getdisplaygeometry 2>/dev/null) == "$screen_w $screen_h" ]] ||
  fail "display $DISPLAY is not the ${screen_w}x$screen_h Xvfb started here: $(cat "$work/xvfb.log")"

# capture NAME: dumps the root window to NAME.xwd (and NAME.png into SHOTS_DIR).
capture() {
  xwd -root -silent >"$work/$1.xwd"
}
# stats NAME X,Y,W,H [AGAINST]: the probe's JSON for a region of a capture.
stats() {
  local args=(stats "$work/$1.xwd" --crop "$2")
  [[ -n ${3:-} ]] && args+=(--against "$work/$3.xwd")
  [[ -n $shots ]] && args+=(--png "$shots/$label-$1.png")
  python3 "$probe" "${args[@]}"
}
field() {  # field JSON KEY
  python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"
}
# drawn JSON: a region that shows a picture, not a black or flat surface.
drawn() {
  python3 -c 'import json,sys; s=json.loads(sys.argv[1]); sys.exit(0 if s["mean"]>40 and s["spread"]>12 and s["dark"]<0.3 else 1)' "$1"
}
geometry() {  # sets X Y WIDTH HEIGHT of the game's window
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}
alive() {
  kill -0 "$game_pid" 2>/dev/null || fail "$label: the game exited: $(tail -n 5 "$work/game.log")"
}
# wait_for SECONDS CONDITION...: polls the condition (a command) every 0.3 s.
wait_for() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  while ((SECONDS < end)); do
    alive
    "$@" && return 0
    sleep 0.3
  done
  return 1
}

start_game() {  # start_game LABEL [ENV=VALUE...]
  label=$1
  shift
  rm -rf "$work/data" "$work"/*.xwd
  env "$@" "$game" --size 450x800 --data-dir "$work/data" --mute --seed 5 >"$work/game.log" 2>&1 &
  game_pid=$!
  wid=""
  local end=$((SECONDS + 120))
  while [[ -z $wid ]] && ((SECONDS < end)); do
    alive
    wid=$(xdotool search --onlyvisible --name '^Contour Run$' 2>/dev/null | head -n 1 || true)
    [[ -n $wid ]] || sleep 0.3
  done
  [[ -n $wid ]] || fail "$label: no window appeared"
  geometry
  ((WIDTH == 450 && HEIGHT == 800)) || fail "$label: the window is ${WIDTH}x$HEIGHT, not 450x800"
  region="$X,$Y,$WIDTH,$HEIGHT"
}

stop_game() {
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  ((status == 0)) || fail "$label: the game exited with $status after SIGTERM: $(tail -n 5 "$work/game.log")"
  if grep -q '^\[error\]' "$work/game.log"; then
    fail "$label: the game logged errors: $(grep '^\[error\]' "$work/game.log" | head -n 3)"
  fi
}

# The start menu is drawn once a drawn frame holds still (the menu's buttons come in over the scene
# after the loading cover): two captures 0.3 s apart differ little.
menu_drawn() {
  [[ -f $work/menu.xwd ]] && mv "$work/menu.xwd" "$work/menu0.xwd"
  capture menu
  menu=$(stats menu "$region")
  drawn "$menu" || return 1
  [[ -f $work/menu0.xwd ]] || return 1
  python3 -c 'import json,sys; sys.exit(0 if json.loads(sys.argv[1])["diff"] < 6 else 1)' \
    "$(stats menu "$region" menu0)"
}
# The run's frame must differ from the menu's far more than the menu's own idle animation does.
run_drawn() {
  capture run
  run=$(stats run "$region" menu)
  drawn "$run" && python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > max(12.0, 3 * float(sys.argv[2])) else 1)' \
    "$(field "$run" diff)" "$idle"
}

play() {  # play LABEL [ENV=VALUE...]: the menu, a run with a held drag, leaving and coming back, the pause
  start_game "$@"
  wait_for 120 menu_drawn || fail "$label: the start menu was not drawn: $menu"
  sleep 0.5
  capture menu2
  idle=$(field "$(stats menu2 "$region" menu)" diff)
  echo "$label: start menu drawn $menu, idle change $idle"

  # "Tap to start" sits at the bottom centre of the start menu.
  xdotool mousemove --window "$wid" 225 718 click 1
  wait_for 60 run_drawn || fail "$label: no run was drawn after the click: $run (menu idle change $idle)"
  echo "$label: run drawn $run"

  # A held drag: left, held, then right, as a thumb would.
  xdotool mousemove --window "$wid" 225 560 mousedown 1
  for _ in $(seq 12); do
    xdotool mousemove_relative -- -8 0
    sleep 0.05
  done
  sleep 0.4
  capture left
  for _ in $(seq 24); do
    xdotool mousemove_relative -- 8 0
    sleep 0.05
  done
  sleep 0.4
  capture right
  xdotool mouseup 1
  alive
  for shot in left right; do
    result=$(stats "$shot" "$region" menu)
    drawn "$result" || fail "$label: the run was not drawn during the drag ($shot): $result"
  done

  # Leaving the game (the window hidden and shown again) pauses the run; resuming counts down over the
  # still run, then the run goes on.
  xdotool windowunmap "$wid"
  sleep 0.5
  xdotool windowmap "$wid"
  sleep 0.5
  xdotool windowfocus "$wid"  # the keyboard back on the window, as a click on it would
  sleep 1
  alive
  capture away
  away=$(stats away "$region" right)
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 8 else 1)' "$(field "$away" diff)" ||
    fail "$label: hiding the window did not open the pause: $away"
  xdotool mousemove --window "$wid" 225 300 key Escape
  sleep 0.6
  capture countdown
  counting=$(stats countdown "$region" away)
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 8 else 1)' "$(field "$counting" diff)" ||
    fail "$label: resuming showed no countdown: $counting"
  sleep 4
  capture resumed
  sleep 0.5
  capture resumed2
  moving=$(stats resumed2 "$region" resumed)
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 3 else 1)' "$(field "$moving" diff)" ||
    fail "$label: the run did not go on after the countdown: $moving"
  echo "$label: hidden window paused $away, countdown $counting, run going on $moving"

  xdotool key Escape
  sleep 1.5
  capture pause
  paused=$(stats pause "$region" right)
  drawn "$paused" || fail "$label: the pause was not drawn: $paused"
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 8 else 1)' "$(field "$paused" diff)" ||
    fail "$label: Escape changed nothing on the screen: $paused"
  echo "$label: pause drawn $paused"
  stop_game
}

# Full screen covers the whole screen and the frame fills it; the second toggle brings the window back.
fullscreen() {  # fullscreen LABEL [ENV=VALUE...]
  start_game "$@"
  wait_for 120 menu_drawn || fail "$label: the start menu was not drawn: $menu"
  xdotool mousemove --window "$wid" 225 300 key F11
  full=""
  full_ok() {
    geometry
    ((X == 0 && Y == 0 && WIDTH == screen_w && HEIGHT == screen_h)) || return 1
    capture full
    full=$(stats full "0,0,$screen_w,$screen_h")
    drawn "$full" && python3 -c 'import json,sys; sys.exit(0 if json.loads(sys.argv[1])["dark"] < 0.01 else 1)' "$full"
  }
  wait_for 30 full_ok || fail "$label: full screen did not fill the ${screen_w}x$screen_h screen: window ${WIDTH}x$HEIGHT at $X,$Y, $full"
  echo "$label: full screen drawn $full"
  xdotool key alt+Return
  windowed() {
    geometry
    ((WIDTH == 450 && HEIGHT == 800))
  }
  wait_for 30 windowed || fail "$label: Alt+Enter did not bring the window back: ${WIDTH}x$HEIGHT"
  stop_game
}

play default
play egl SDL_VIDEO_X11_FORCE_EGL=1
fullscreen "fullscreen-bare"
if command -v openbox >/dev/null; then
  openbox >"$work/wm.log" 2>&1 &
  wm_pid=$!
  sleep 1
  fullscreen "fullscreen-wm"
  kill "$wm_pid"
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
else
  echo "openbox is missing: full screen under a window manager not tried"
fi

# No GL library at all: a windowed game stops at once with a message, and so does a headless one that
# was asked for screenshots.
label=no-gl
set +e
SDL_VIDEO_X11_FORCE_EGL=1 SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1 \
  "$game" --data-dir "$work/data" --mute --frames 30 >"$work/nogl.log" 2>&1
status=$?
env -u DISPLAY SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1 \
  "$game" --headless --data-dir "$work/data" --mute --frames 30 --screenshot-dir "$work/s" >"$work/nogl2.log" 2>&1
status2=$?
set -e
((status != 0)) || fail "a window without GL exited 0"
grep -q "cannot draw: .*OpenGL ES" "$work/nogl.log" || fail "a window without GL said: $(cat "$work/nogl.log")"
((status2 != 0)) || fail "headless screenshots without GL exited 0"
grep -q "cannot draw: .*OpenGL ES" "$work/nogl2.log" || fail "headless screenshots without GL said: $(cat "$work/nogl2.log")"
echo "no GL: exits $status with: $(grep 'cannot draw' "$work/nogl.log")"
echo "window test passed"
