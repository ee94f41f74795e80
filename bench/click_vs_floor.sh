#!/usr/bin/env bash
# A click on "Create Code" against the toolkit's floor, measured side by side on a real X server.
# Usage: bench/click_vs_floor.sh CLICK_PAINT FLOOR_CLICK BRISKLET [ROUNDS]
#   CLICK_PAINT  the built bench/click/click_paint (XTEST clicks, X DAMAGE timing)
#   FLOOR_CLICK  the built bench/click/floor_click (a plain Qt button filling a plain text edit)
#   BRISKLET     the program under measurement
#   ROUNDS       alternated rounds (default: $ROUNDS, else 11); each starts the program and clicks 9 times
# Both run on a private Xvfb with openbox, as the end-to-end tests do, so the click passes through a
# window manager's focus and raise. What counts is the press to the output window painted with the new
# lines. The medians of all clicks and the median of the per-round ratios are printed.
set -uo pipefail

usage="usage: $0 CLICK_PAINT FLOOR_CLICK BRISKLET [ROUNDS]"
[[ $# -ge 3 && $# -le 4 ]] || { echo "$usage" >&2; exit 2; }
click_paint=$1 floor=$2 brisklet=$3 rounds=${4:-${ROUNDS:-11}}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "$0: ROUNDS must be a positive whole number, not '$rounds'" >&2; exit 2; }

if [[ ! -x $click_paint ]]; then
    echo "click row skipped: $click_paint was not built (it needs pkg-config, libx11-dev, libxdamage-dev" \
        "and libxtst-dev; install them and configure again)"
    exit 0
fi
for program in "$floor" "$brisklet"; do
    [[ -x $program ]] || { echo "$0: $program is not a built program" >&2; exit 1; }
done
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is needed (tools/install-deps.sh installs it)" >&2; exit 1; }
done

# The end-to-end tests' X session: Xvfb on a free display with openbox, ended on exit.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/median.sh"
start_x_session
export QT_QPA_PLATFORM=xcb
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    mkdir -m 700 "$e2e_dir/runtime" && export XDG_RUNTIME_DIR="$e2e_dir/runtime"
fi

# "Create Code" is 140 x 27 at 246, 320 of the input window; the floor's button is at the same place.
clicks=9
measure() {
    local name=$1 input=$2 output=$3 program=$4 out=$5
    if ! "$click_paint" -n "$clicks" "$input" "$output" 316 333 "$program" >"$e2e_dir/clicks" \
        2>"$e2e_dir/err"; then
        echo "$0: $name could not be measured:" >&2
        grep -v '^QStandardPaths:' "$e2e_dir/err" | tail -5 | sed 's/^/    /' >&2
        return 1
    fi
    cat "$e2e_dir/clicks" >>"$out"
    # One line per round, its median, for the per-round ratio.
    median <"$e2e_dir/clicks" >>"$out.rounds"
}

echo "click row: $rounds alternated rounds of $clicks clicks, $brisklet and the floor on Xvfb $DISPLAY with openbox"
# The warm-up fills the page cache and the font caches, so the first measured round is like the rest.
measure brisklet "Brisklet - Input" Brisklet "$brisklet" "$e2e_dir/warm" &&
    measure floor "floor input" "floor output" "$floor" "$e2e_dir/warm" || exit 1
for ((i = 0; i < rounds; i++)); do
    measure brisklet "Brisklet - Input" Brisklet "$brisklet" "$e2e_dir/brisklet" || exit 1
    measure floor "floor input" "floor output" "$floor" "$e2e_dir/floor" || exit 1
done

two_places() { awk '{ printf "%.2f", $1 }'; }
mine=$(median <"$e2e_dir/brisklet" | two_places)
theirs=$(median <"$e2e_dir/floor" | two_places)
ratio=$(paste -d ' ' "$e2e_dir/brisklet.rounds" "$e2e_dir/floor.rounds" | awk '{ print $1 / $2 }' | median | two_places)
echo "click (\"Create Code\" press to output painted): brisklet $mine ms, floor $theirs ms, ratio $ratio" \
    "(median of $((rounds * clicks)) clicks; ratio the median of $rounds per-round ratios)"
