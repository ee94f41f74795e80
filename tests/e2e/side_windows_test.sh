#!/usr/bin/env bash
# "Help" and "About" on a real X server: each window shows, closes by its own button and by the
# window manager's close, and comes back where the user moved it. Writes a picture of each of the four
# windows into the given folder, for a person to look at.
# Usage: side_windows_test.sh path/to/brisklet screenshot-folder
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet screenshot-folder}
shots=${2:?usage: $0 path/to/brisklet screenshot-folder}
source "$(dirname "$0")/x_session.sh"

mkdir -p "$shots"
start_session_with_program "$brisklet"

# The place of window $1 on the screen, as "x y".
place_of() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y"
}


# Writes window $1 to $shots/$2.png once two captures in a row agree, so it is fully painted.
screenshot() {
    local previous="$e2e_dir/previous.xwd" current="$e2e_dir/current.xwd" tries=0
    xdotool windowactivate --sync "$1"
    xwd -silent -id "$1" >"$previous"
    while :; do
        sleep 0.1
        xwd -silent -id "$1" >"$current"
        cmp -s "$previous" "$current" && break
        mv "$current" "$previous"
        ((++tries < 50)) || fail "window $2 did not settle for its picture"
    done
    xwdtopnm <"$current" 2>/dev/null | pnmtopng >"$shots/$2.png" || fail "could not write $shots/$2.png"
}

# The help window and the about box keep their design sizes on a screen of 96 pixels per inch.
close_at=(186 307) # "Close" of the help window
ok_at=(149 191)    # "OK" of the about box

screenshot "$input" input

# Help: shown, closed by "Close".
click_at "$input" "${help_at[@]}"
help=$(window_named "Help") || fail "Help did not show the help window"
xdotool search --onlyvisible --name '^Brisklet - Input$' >/dev/null || fail "the input window went away"
screenshot "$help" help
click_at "$help" "${close_at[@]}"
window_gone "Help" || fail "Close did not hide the help window"

# About: shown, closed by "OK".
click_at "$input" "${about_at[@]}"
about=$(window_named "About") || fail "About did not show the about box"
screenshot "$about" about
click_at "$about" "${ok_at[@]}"
window_gone "About" || fail "OK did not hide the about box"

# Both closed by the window manager, as the user's close command does it.
for name in Help About; do
    [[ $name == Help ]] && at=("${help_at[@]}") || at=("${about_at[@]}")
    click_at "$input" "${at[@]}"
    window=$(window_named "$name") || fail "$name did not show its window again"
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    window_gone "$name" || fail "the window manager's close did not hide the $name window"
done

# Moved, closed and shown again: it comes back where the user left it.
click_at "$input" "${help_at[@]}"
help=$(window_named "Help") || fail "Help did not show the help window again"
first=$(place_of "$help")
xdotool windowmove --sync "$help" 40 60
moved=$(place_of "$help")
[[ $moved != "$first" ]] || fail "the help window did not move (at $first)"
click_at "$help" "${close_at[@]}"
window_gone "Help" || fail "Close did not hide the moved help window"
click_at "$input" "${help_at[@]}"
help=$(window_named "Help") || fail "Help did not show the moved help window"
again=$(place_of "$help")
[[ $again == "$moved" ]] || fail "the help window came back at $again, not where it was moved to ($moved)"

# Pressed again while visible: raised and activated where it is.
xdotool windowactivate --sync "$input"
click_at "$input" "${help_at[@]}"
wait_for 10 bash -c "[[ \$(xdotool getactivewindow) == $help ]]" || fail "Help did not activate the visible help window"
[[ $(place_of "$help") == "$moved" ]] || fail "Help moved the visible help window"

click_at "$input" "${create_at[@]}"
output=$(window_named "Brisklet") || fail "the output window did not appear"
screenshot "$output" output

quit_program "$input" "${quit_at[@]}"
for name in input help about output; do
    [[ -s $shots/$name.png ]] || fail "no picture of the $name window"
done
echo "PASS: side windows (pictures in $shots)"
