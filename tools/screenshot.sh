#!/usr/bin/env bash
# Makes docs/screenshot.png for the README: Brisklet on a private X server after "Create Code".
# Needs what `make test` installs (xwd from x11-apps, netpbm among it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
brisklet=${1:-$top/build/release/app/brisklet}
source "$top/tests/e2e/x_session.sh"
start_x_session
e2e_spawn "$brisklet"
input=$(window_named "Brisklet - Input") || fail "no input window"
xdotool windowmove --sync "$input" 20 30
fill() { # x y text
    xdotool mousemove --sync --window "$input" "$1" "$2" click 1 key --clearmodifiers ctrl+a
    xdotool type --delay 1 -- "$3"
}
fill 196 108 'My Homepage'
fill 196 164 'Recipes for "slow" bread'
fill 196 220 'bread, recipes, baking'
fill 129 290 '&copy; 1998 Somebody'
xdotool mousemove --sync --window "$input" 316 333 click 1
output=$(window_named "Brisklet") || fail "no output window"
xdotool windowmove --sync "$output" 430 90
sleep 0.5
mkdir -p "$top/docs"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left 10 -top 0 -width 740 -height 420 |
    pnmtopng >"$top/docs/screenshot.png"
echo "wrote docs/screenshot.png"
