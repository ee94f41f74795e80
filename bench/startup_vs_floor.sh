#!/usr/bin/env bash
# Start-up of Brisklet against the toolkit's floor, measured side by side as whole processes.
# Usage: bench/startup_vs_floor.sh FIRST_PAINT FLOOR_WINDOW BRISKLET [RUNS]
#   FIRST_PAINT   the built bench/startup/first_paint (the X DAMAGE timer)
#   FLOOR_WINDOW  the built bench/startup/floor_window (a plain Qt window with one line of text)
#   BRISKLET      the program under measurement
#   RUNS          alternated runs of each (default: $RUNS, else 21)
# ROW_NAME names the program in the output (default: brisklet); a stand-in measured in its place
# shows the input window's title too. FLOOR_TITLE is the title of the floor's window (default: floor), so
# that another build of the program can stand as the floor: FLOOR_TITLE='Brisklet - Input'.
# Both start on a private Xvfb with no window manager, each warmed up once first. What counts is exec
# to the first drawn pixels of the program's main window after it is mapped: what a person waits for.
# The medians and the median of the per-run ratios are printed; the time to the map and the peak
# memory as well.
set -uo pipefail

usage="usage: $0 FIRST_PAINT FLOOR_WINDOW BRISKLET [RUNS]"
[[ $# -ge 3 && $# -le 4 ]] || { echo "$usage" >&2; exit 2; }
first_paint=$1 floor=$2 brisklet=$3 runs=${4:-${RUNS:-21}}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "$0: RUNS must be a positive whole number, not '$runs'" >&2; exit 2; }

# The timer needs the X11 and DAMAGE development files at build time; without them the build leaves
# it out and this row is skipped rather than failing the other benchmarks.
if [[ ! -x $first_paint ]]; then
    echo "start-up row skipped: $first_paint was not built (it needs pkg-config, libx11-dev and" \
        "libxdamage-dev; install them and configure again)"
    exit 0
fi
for program in "$floor" "$brisklet"; do
    [[ -x $program ]] || { echo "$0: $program is not a built program" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "$0: Xvfb is needed (Debian package xvfb)" >&2; exit 1; }

brisklet_title="Brisklet - Input"
row_name=${ROW_NAME:-brisklet}
floor_title=${FLOOR_TITLE:-floor}

work=$(mktemp -d) || exit 1
xvfb=
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb picks a free display itself and writes its number to the descriptor once it accepts clients.
# -noreset keeps it from resetting as each run's last client leaves, which would overlap the next run.
mkfifo "$work/displayfd" && exec 3<>"$work/displayfd" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
if ! read -r -t 15 -u 3 display; then
    echo "$0: Xvfb did not start: $(tail -3 "$work/xvfb.log" | tr '\n' ' ')" >&2
    exit 1
fi
exec 3<&-
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR="$work/runtime"
fi

# One measured start: appends "paint_ms map_ms peak_kib" to OUT. A start whose window did not show is
# tried once more, since a single start can lose to something else on the machine; a second failure
# is the program's. Anything else (no display, the timer interrupted) ends the row at once.
retried=0
measure() {
    local name=$1 title=$2 program=$3 out=$4
    local status
    for _ in 1 2; do
        "$first_paint" "$title" "$program" >"$work/line" 2>"$work/err"
        status=$?
        if [[ $status -eq 0 ]]; then
            cat "$work/line" >>"$out"
            return 0
        fi
        [[ $status -eq 1 ]] || break
        retried=$((retried + 1))
    done
    if [[ $status -gt 128 ]]; then
        return 1
    fi
    echo "$0: $name's window \"$title\" was never shown:" >&2
    grep -v '^QStandardPaths:' "$work/err" | tail -5 | sed 's/^/    /' >&2
    return 1
}

echo "start-up row: $runs alternated runs of $brisklet ($row_name) and the floor on Xvfb $DISPLAY"
# The warm-up fills the page cache and the font caches, so the first measured run is like the rest.
measure brisklet "$brisklet_title" "$brisklet" "$work/warm" &&
    measure floor "$floor_title" "$floor" "$work/warm" || exit 1
for ((i = 0; i < runs; i++)); do
    measure brisklet "$brisklet_title" "$brisklet" "$work/brisklet" || exit 1
    measure floor "$floor_title" "$floor" "$work/floor" || exit 1
done

# Medians of each column, and the median of the per-run ratios: each run pairs a brisklet start with
# the floor start right after it, so a slow moment of the machine counts against both.
paste -d ' ' "$work/brisklet" "$work/floor" | awk -v runs="$runs" -v name="$row_name" '
    function median(values, n,    i, j, t) {
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
                t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
            }
        return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    }
    # The 95% interval of the median ratio: the order statistics n/2 -+ 0.98 sqrt(n) of the sorted
    # ratios, which holds whatever their distribution.
    function row(column, scale,    i, a, b, r, k) {
        for (i = 1; i <= NR; i++) {
            a[i] = mine[i, column] / scale; b[i] = theirs[i, column] / scale
            r[i] = mine[i, column] / theirs[i, column]
        }
        brisklet = median(a, NR); floor = median(b, NR); ratio = median(r, NR)
        k = int(NR / 2 - 0.98 * sqrt(NR)); if (k < 1) k = 1
        low = r[k]; high = r[NR + 1 - k]
    }
    { for (c = 1; c <= 3; c++) { mine[NR, c] = $c; theirs[NR, c] = $(c + 3) } }
    END {
        row(1, 1)
        printf "start-up (exec to first paint): %s %.1f ms, floor %.1f ms, ratio %.2f (95%% interval %.2f-%.2f, median of %d alternated runs)\n", name, brisklet, floor, ratio, low, high, runs
        row(2, 1)
        printf "  exec to window mapped:        %s %.1f ms, floor %.1f ms, ratio %.2f\n", name, brisklet, floor, ratio
        row(3, 1024)
        printf "  peak memory:                  %s %.1f MiB, floor %.1f MiB, ratio %.2f (95%% interval %.2f-%.2f)\n", name, brisklet, floor, ratio, low, high
    }'
if [[ $retried -gt 0 ]]; then
    echo "  ($retried of the starts did not show their window at the first attempt and were run again)"
fi
