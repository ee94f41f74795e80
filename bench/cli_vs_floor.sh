#!/usr/bin/env bash
# The command line against a C program, measured side by side as whole processes.
# Usage: bench/cli_vs_floor.sh BRISKLET_TAGS PRINT_LINE SPAWN_TIMER [RUNS]
#   BRISKLET_TAGS  the program under measurement
#   PRINT_LINE     the built bench/cli/print_line (a C program that prints one line)
#   SPAWN_TIMER    the built bench/cli/spawn_timer (times two programs, alternated)
#   RUNS           alternated calls of each for the call rows (default: $RUNS, else 201)
# Three rows: one call, as a script makes it, with three fields and with all five; and a site of PAGES
# pages (default 10000) built by `xargs -P JOBS` (default 8), one process per page, alternated
# SITE_ROUNDS times (default 7).
# Medians and their ratio are printed, with the goal.
set -uo pipefail

usage="usage: $0 BRISKLET_TAGS PRINT_LINE SPAWN_TIMER [RUNS]"
[[ $# -ge 3 && $# -le 4 ]] || { echo "$usage" >&2; exit 2; }
tags=$1 floor=$2 timer=$3 runs=${4:-${RUNS:-201}}
pages=${PAGES:-10000} jobs=${JOBS:-8} rounds=${SITE_ROUNDS:-7}
for n in "$runs" "$pages" "$jobs" "$rounds"; do
    [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "$0: counts must be positive whole numbers, not '$n'" >&2; exit 2; }
done
if [[ ! -x $floor || ! -x $timer ]]; then
    echo "command-line row skipped: $floor or $timer was not built (it needs a C compiler)"
    exit 0
fi
[[ -x $tags ]] || { echo "$0: $tags is not a built program" >&2; exit 1; }

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# One call with a typical page's fields, and one with all five.
one_call() {
    local label=$1
    shift
    read -r tag_ms floor_ms ratio median_ratio lo hi < <("$timer" "$runs" "$tags" "$@" -- "$floor" "$@") ||
        { echo "$0: the timer failed" >&2; exit 1; }
    printf 'one brisklet-tags call, %s: %.3f ms; a C program printing one line: %.3f ms; ratio %.3f\n' \
        "$label" "$tag_ms" "$floor_ms" "$ratio"
    printf '  median of %d paired ratios %.3f (95%% interval %.3f-%.3f); goal at most 1.1\n' \
        "$runs" "$median_ratio" "$lo" "$hi"
}
one_call "three fields" --title 'My Homepage' --description 'All about my homepage' --revisit-after '30 days'
one_call "all five fields" --title 'My Homepage' --description 'All about my homepage' \
    --keywords 'home, page, about' --revisit-after '30 days' --copyright '&copy; 2026 Me'

# A site: one line of arguments per page, handed to one process each.
for ((i = 1; i <= pages; i++)); do
    printf -- '--title "Page %d" --description "What page %d of the site is about" --keywords "site, page, %d"\n' \
        "$i" "$i" "$i"
done >"$work/pages"

site_ms() {
    local start=$EPOCHREALTIME
    xargs -P "$jobs" -L 1 "$1" <"$work/pages" >/dev/null || return 1
    local end=$EPOCHREALTIME
    echo $(((${end/./} - ${start/./}) / 1000))
}

site_ms "$tags" >/dev/null && site_ms "$floor" >/dev/null || { echo "$0: a site build failed" >&2; exit 1; }
tag_times=() floor_times=() ratios=()
for ((i = 0; i < rounds; i++)); do
    # Alternate which goes first, as the call row does.
    if ((i % 2)); then
        f=$(site_ms "$floor") && t=$(site_ms "$tags") || exit 1
    else
        t=$(site_ms "$tags") && f=$(site_ms "$floor") || exit 1
    fi
    tag_times+=("$t") floor_times+=("$f")
    ratios+=("$(awk -v a="$t" -v b="$f" 'BEGIN {printf "%.4f", a / b}')")
done
source "$(dirname "${BASH_SOURCE[0]}")/median.sh"
tag_site=$(printf '%s\n' "${tag_times[@]}" | median)
floor_site=$(printf '%s\n' "${floor_times[@]}" | median)
ratio_site=$(printf '%s\n' "${ratios[@]}" | median)
awk -v p="$pages" -v j="$jobs" -v r="$rounds" -v a="$tag_site" -v b="$floor_site" -v m="$ratio_site" 'BEGIN {
    printf "%d pages with xargs -P %d: %.2f s; a C stand-in: %.2f s; ratio %.3f\n", p, j, a / 1000, b / 1000, a / b
    printf "  median of %d paired ratios %.3f\n", r, m
}'
