#!/usr/bin/env bash
# GNOME's dark theme as Qt meets it: the program started under Qt's GTK platform theme with Adwaita
# dark shows each of its four windows pixel for pixel as on a plain desktop, the caret's blink aside.
# Usage: desktop_theme_test.sh path/to/brisklet
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet}
here=$(dirname "$0")
source "$here/x_session.sh"

gtk_theme=$(dpkg -L qt6-gtk-platformtheme 2>/dev/null | grep '/libqgtk3\.so$' || true)
[[ -n $gtk_theme ]] || fail "Qt's GTK platform theme is missing (Debian's qt6-gtk-platformtheme)"

start_x_session
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# The GTK theme's own settings and caches stay in the test's folder.
export XDG_CONFIG_HOME=$e2e_dir/config XDG_CACHE_HOME=$e2e_dir/cache XDG_RUNTIME_DIR=$e2e_dir/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Places in the input window's client area, as in the side windows' test.
about_at=(123 333)
help_at=(202 333)
create_at=(316 333)
quit_at=(45 333)

capture() { # window file
    xwd -silent -id "$1" | xwdtopnm 2>/dev/null >"$2"
}

# Writes window $1 to $2 once two captures in a row agree, so it is fully painted.
settled_picture() { # window file
    local previous="$e2e_dir/previous.pnm" tries=0
    xdotool windowactivate --sync "$1"
    capture "$1" "$previous"
    while :; do
        sleep 0.1
        capture "$1" "$2"
        cmp -s "$previous" "$2" && return 0
        mv "$2" "$previous"
        ((++tries < 50)) || fail "window $1 did not settle for its picture"
    done
}

# Waits up to 10 seconds for window $1 to show exactly the picture $2: a caret shown in one run
# and hidden in the other comes round within a blink.
shows_picture() { # window picture
    local now="$e2e_dir/now.pnm" deadline=$((SECONDS + 10))
    xdotool windowactivate --sync "$1"
    until capture "$1" "$now" && cmp -s "$now" "$2"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# How many pixels two pictures of one size differ in, for the failure message.
pixels_apart() { # picture picture
    python3 - "$1" "$2" <<'PY'
import sys
def pixels(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    return fields[1:3], data[at + 1:]
(size_a, a), (size_b, b) = pixels(sys.argv[1]), pixels(sys.argv[2])
if size_a != size_b:
    print("sizes %s and %s" % (b"x".join(size_a).decode(), b"x".join(size_b).decode()))
else:
    print("%d pixels" % sum(a[i:i + 3] != b[i:i + 3] for i in range(0, len(a), 3)))
PY
}

# Shows side window $2 by a click at $3 $4 in the input window, hands it to $1, and closes it, so
# that it covers no button of the input window.
side_window() { # picture-taker title x y
    local window
    click_at "$input" "$3" "$4"
    window=$(window_named "$2") || true
    "$1" "$window" "${2,,}"
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    window_gone "$2" || fail "the $2 window did not close"
}

# Opens the four windows one by one and hands each, with its name, to $1; then quits.
each_window() { # picture-taker
    "$1" "$input" input
    side_window "$1" Help "${help_at[@]}"
    side_window "$1" About "${about_at[@]}"
    click_at "$input" "${create_at[@]}"
    "$1" "$(window_named Brisklet)" output
    quit_program "$input" "${quit_at[@]}"
}

plain_picture() { # window name
    [[ -n $1 ]] || fail "the $2 window did not show"
    settled_picture "$1" "$e2e_dir/plain-$2.pnm"
}
dark_picture() { # window name
    [[ -n $1 ]] || fail "the $2 window did not show under the dark theme"
    shows_picture "$1" "$e2e_dir/plain-$2.pnm" ||
        fail "the $2 window differs under GTK's Adwaita dark theme:" \
            "$(pixels_apart "$e2e_dir/now.pnm" "$e2e_dir/plain-$2.pnm")"
}

start_program "$brisklet"
input=$(window_named "Brisklet - Input") || fail "the input window did not appear"
each_window plain_picture

# What a GNOME desktop hands Qt programs: its platform theme, and GTK's theme chosen by name.
export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
start_program "$brisklet"
input=$(window_named "Brisklet - Input") || fail "the input window did not appear under the dark theme"
grep -q "$gtk_theme" "/proc/$app/maps" || fail "Qt did not load its GTK platform theme"
each_window dark_picture
echo "PASS: the four windows under GTK's Adwaita dark theme"
