#!/usr/bin/env bash
# The --update row of `make bench`: brisklet-tags updating 10,000 pages of 5 to 50 KB, against the
# same files read, written to a temporary file, flushed and renamed by a plain C loop (the
# input-output floor). Around it, half the pages and pages twice as large, to show how the time grows
# with the number of pages and with the total size. The 10,000-page row runs twice: with the default
# number of workers (one per processor) and with -j 1, one page after another as the floor does. Then
# pages of 4 MB with an inline SVG's title in their body, which the head reader must not parse whole,
# with -j 1: the per-page cost against the floor. Each run changes every page, so every page is
# written. Usage: bench/update_vs_floor.sh BRISKLET_TAGS [PAGES]
set -euo pipefail

tags=$(realpath "$1")
pages=${2:-10000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisklet-update-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/update_floor" "$here/update_floor.c"

# Pages as a site generator writes them (bench/make_site.py).
make_site() { # folder min_kb max_kb pages [svg]
    python3 "$here/make_site.py" "$1" "$2" "$3" "$4" "${5:-plain}"
}

now() { date +%s.%N; }

# The best of three timed runs of a command over every page of a site; each tags run writes a new
# copyright, so that it changes every page, and takes its pages as the README shows.
best_of_three() { # site floor|tags [tags options...]
    local site=$1 kind=$2 best="" start end took
    shift 2
    for round in 1 2 3; do
        sync
        start=$(now)
        if [[ $kind == tags ]]; then
            (cd "$site" && find . -name '*.html' -print0 |
                "$tags" --quiet "$@" --copyright "&copy; round $round $RANDOM" --update --files0-from=-)
        else
            (cd "$site" && find . -name '*.html' -print0 | xargs -0 "$work/update_floor")
        fi
        end=$(now)
        took=$(echo "$end - $start" | bc -l)
        if [[ -z $best ]] || (($(echo "$took < $best" | bc -l))); then best=$took; fi
    done
    echo "$best"
}

row() { # label site jobs-option...
    local label=$1 site=$2 megabytes floor update
    shift 2
    megabytes=$(du -sm --apparent-size "$site" | cut -f1)
    floor=$(best_of_three "$site" floor)
    update=$(best_of_three "$site" tags "$@")
    printf '%-34s %8s %10.2f %10.2f %8.2f %12.1f\n' "$label" "$megabytes" "$floor" "$update" \
        "$(echo "$update / $floor" | bc -l)" "$(echo "$megabytes / $update" | bc -l)"
}

echo "brisklet-tags --update against the input-output floor (read, write a temporary file, fsync, rename), best of 3"
echo "$(nproc) processors; the floor runs one page after another"
printf '%-34s %8s %10s %10s %8s %12s\n' "pages" "MB" "floor s" "update s" "ratio" "update MB/s"
for set in "$((pages / 2)) 5 50" "$pages 5 50" "$pages 10 100"; do
    read -r count low high <<<"$set"
    site="$work/site-$count-$low-$high"
    make_site "$site" "$low" "$high" "$count"
    row "$count of $low-$high KB" "$site"
    if ((count == pages && low == 5)); then
        row "$count of $low-$high KB, -j 1" "$site" -j 1
    fi
    rm -rf "$site"
done
site="$work/site-svg"
make_site "$site" 4096 4096 16 svg
row "16 of 4 MB, inline SVG title, -j 1" "$site" -j 1
rm -rf "$site"
echo "goals: ratio at most 1.5 on every row; on 4 or more processors, the default -j at most 0.5 of the"
echo "one-process floor and -j 1 at most 1.2 of it on the $pages-page row"
