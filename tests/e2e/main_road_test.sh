#!/usr/bin/env bash
# The main road on a real X server: type into the input window, "Create Code", "Copy To Clipboard",
# read the clipboard as another program would, close the message, "Quit".
# Usage: main_road_test.sh path/to/brisklet
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet}
source "$(dirname "$0")/x_session.sh"

start_session_with_program "$brisklet"

# Places in the input window's client area (it is never scaled).
type_into() { # x y text
    click_at "$input" "$1" "$2"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 2 -- "$3"
}
type_into 196 108 'Bread & Butter'
type_into 196 164 'Recipes for "slow" bread'

# Pastes $3 into the edit at ($1, $2) through the clipboard, served by xclip as another program would.
paste_into() {
    printf '%s' "$3" >"$e2e_dir/paste.txt"
    xclip -quiet -selection clipboard -i "$e2e_dir/paste.txt" >/dev/null 2>&1 &
    e2e_pids+=($!)
    wait_for 10 bash -c "xclip -o -selection clipboard | cmp -s - '$e2e_dir/paste.txt'" ||
        fail "could not fill the clipboard"
    click_at "$input" "$1" "$2"
    xdotool key --clearmodifiers ctrl+a ctrl+v
}
# A line break in a paste lands as one blank.
paste_into 196 220 $'bread\nbaking'

# Typing past the revisit field's limit of 50 stops at 50.
type_into 322 290 "$(printf 'r%.0s' {1..60})"
# Text beyond ASCII goes through as UTF-8 (typed keys cannot carry it under Xvfb; a paste can).
paste_into 129 290 'Grün & Söhne 1998'

click_at "$input" "${create_at[@]}"
output=$(window_named "Brisklet") || fail "the output window did not appear"

click_at "$output" "${copy_at[@]}"
message=$(window_named "Information") || fail "the information message did not appear"

printf '%s\r\n' \
    '<TITLE>Bread & Butter</TITLE>' \
    '<META NAME="DESCRIPTION" CONTENT="Recipes for &quot;slow&quot; bread">' \
    '<META NAME="KEYWORDS" CONTENT="bread baking">' \
    "<META NAME=\"REVISIT-AFTER\" CONTENT=\"$(printf 'r%.0s' {1..50})\">" \
    '<META NAME="COPYRIGHT" CONTENT="Grün & Söhne 1998">' >"$e2e_dir/expected.txt"
xclip -o -selection clipboard -target UTF8_STRING >"$e2e_dir/clipboard.txt" || fail "could not read the clipboard"
if ! cmp -s "$e2e_dir/expected.txt" "$e2e_dir/clipboard.txt"; then
    diff <(od -c "$e2e_dir/expected.txt") <(od -c "$e2e_dir/clipboard.txt") >&2 || true
    fail "the clipboard does not hold the expected tag lines"
fi

xdotool windowactivate --sync "$message" key Return
window_gone Information || fail "Enter did not close the message"

# "Quit" with the output window still visible ends the program with exit code 0.
xdotool search --onlyvisible --name '^Brisklet$' >/dev/null || fail "the output window should still be visible"
quit_program "$input" "${quit_at[@]}"
echo "PASS: main road"
