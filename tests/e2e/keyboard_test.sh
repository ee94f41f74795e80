#!/usr/bin/env bash
# The window keys on a real X server, typed as a keyboard user types them: Ctrl+Return and the
# keypad's Ctrl+Enter make the code, F1 opens the help, Ctrl+W closes a side window, Space and Return
# press the focused button, Ctrl+Q quits.
# Usage: keyboard_test.sh path/to/brisklet
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet}
source "$(dirname "$0")/x_session.sh"

start_session_with_program "$brisklet"

# Active for the window manager, and holding the X input focus, which the keys go to.
active_is() { # window id
    wait_for 10 bash -c "[[ \$(xdotool getactivewindow) == $1 && \$(xdotool getwindowfocus -f) == $1 ]]"
}
keys_in() { # window keys...
    local window=$1
    shift
    xdotool windowactivate --sync "$window"
    active_is "$window" || fail "window $window did not take the keyboard"
    xdotool key --clearmodifiers "$@"
}

# The focus starts in the title field: type a title, then make the code without a mouse.
keys_in "$input" H o m e
keys_in "$input" ctrl+Return
output=$(window_named "Brisklet") || fail "Ctrl+Return did not make the code"
keys_in "$output" ctrl+w
window_gone "Brisklet" || fail "Ctrl+W did not close the output window"

keys_in "$input" ctrl+KP_Enter
output=$(window_named "Brisklet") || fail "the keypad's Ctrl+Enter did not make the code"
keys_in "$output" ctrl+w
window_gone "Brisklet" || fail "Ctrl+W did not close the output window again"

keys_in "$input" F1
help=$(window_named "Help") || fail "F1 did not open the help window"
keys_in "$help" ctrl+w
window_gone "Help" || fail "Ctrl+W did not close the help window"

# A focused button is pressed by Space and by Return: About, one Shift+Tab back from the title.
keys_in "$input" shift+Tab space
about=$(window_named "About") || fail "Space on the focused About did not open the about box"
keys_in "$about" ctrl+w
window_gone "About" || fail "Ctrl+W did not close the about box"
# Back in the input window the focus is on About again.
keys_in "$input" Return
about=$(window_named "About") || fail "Return on the focused About did not open the about box"
keys_in "$about" ctrl+w
window_gone "About" || fail "Ctrl+W did not close the about box again"

# Ctrl+Q ends the program as "Quit" does, with the output window still open.
keys_in "$input" ctrl+Return
window_named "Brisklet" >/dev/null || fail "Ctrl+Return did not make the code a second time"
keys_in "$input" ctrl+q
program_ended 10 "Ctrl+Q did not end the program"
echo "PASS: window keys"
