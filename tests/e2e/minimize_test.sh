#!/usr/bin/env bash
# A minimised window comes back: "Create Code" restores a minimised output window, the information
# message opens normal and active, and a minimised message comes back when the user turns to a
# window it blocks.
# Usage: minimize_test.sh path/to/brisklet
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet}
source "$(dirname "$0")/x_session.sh"

start_session_with_program "$brisklet"

viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
hidden() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
active() { [[ $(xdotool getactivewindow) == "$1" ]]; }
# Window $1 is on screen, not minimised, and has the focus.
shown_normal_and_active() { viewable "$1" && ! hidden "$1" && active "$1"; }
position() { xwininfo -id "$1" | grep 'Absolute upper-left'; }
minimize() { # window name
    xdotool windowminimize --sync "$1"
    wait_for 10 bash -c "xprop -id $1 _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN" ||
        fail "the window manager did not minimise the $2"
    ! viewable "$1" || fail "the minimised $2 is still on screen"
}
export -f viewable hidden active shown_normal_and_active

click_at "$input" "${create_at[@]}"
output=$(window_named "Brisklet") || fail "the output window did not appear"
wait_for 10 shown_normal_and_active "$output" || fail "the output window did not open normal and active"

before=$(position "$output")
minimize "$output" "output window"
click_at "$input" "${create_at[@]}"
wait_for 10 shown_normal_and_active "$output" ||
    fail "\"Create Code\" did not bring the minimised output window back normal and active"
# The window manager may animate the way back; where the window comes to rest is where it was.
wait_for 10 bash -c "[[ \"\$(xwininfo -id $output | grep 'Absolute upper-left')\" == '$before' ]]" ||
    fail "the output window came back somewhere else: $(position "$output")"

click_at "$output" "${copy_at[@]}"
message=$(window_named "Information") || fail "the information message did not appear"
wait_for 10 shown_normal_and_active "$message" || fail "the information message did not open normal and active"

# Minimised, the message leaves both windows blocked; turning to one of them brings it back.
minimize "$message" "information message"
click_at "$input" 200 60
wait_for 10 shown_normal_and_active "$message" ||
    fail "a click on the blocked input window did not bring the message back normal and active"

minimize "$message" "information message"
xdotool windowactivate "$output" 2>/dev/null || true
wait_for 10 shown_normal_and_active "$message" ||
    fail "turning to the blocked output window did not bring the message back normal and active"

# Enter, now that the message has the focus again, closes it; then "Quit" ends the program.
xdotool key --clearmodifiers Return
window_gone Information || fail "Enter did not close the message"
quit_program "$input" "${quit_at[@]}"
echo "PASS: minimised windows come back"
