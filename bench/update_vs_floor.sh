#!/usr/bin/env bash
# The --update row of `make bench`: brisklet-tags updating 10,000 pages of 5 to 50 KB, against the
# same files read, written to a temporary file, flushed and renamed by a plain C loop (the
# input-output floor). Around it, half the pages and pages twice as large, to show how the time grows
# with the number of pages and with the total size. Each run changes every page, so every page is
# written. Usage: bench/update_vs_floor.sh BRISKLET_TAGS [PAGES]
set -euo pipefail

tags=$(realpath "$1")
pages=${2:-10000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisklet-update-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/update_floor" "$here/update_floor.c"

# Pages as a site generator writes them: a head of a few lines, then paragraphs up to the size.
make_site() { # folder min_kb max_kb pages
    mkdir -p "$1"
    python3 - "$1" "$2" "$3" "$4" <<'PY'
import os, random, sys
folder, low, high, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rng = random.Random(1998)
words = "bread rye sourdough crust crumb oven flour water salt starter proof knead bake loaf".split()
paragraphs = ['<p>' + ' '.join(rng.choice(words) for _ in range(rng.randint(8, 30))) + '</p>\n' for _ in range(4096)]
for i in range(count):
    size = rng.randint(low * 1024, high * 1024)
    head = ('<!DOCTYPE html>\n<html lang="en">\n<head>\n  <meta charset="utf-8">\n'
            f'  <title>Page {i}</title>\n  <meta name="description" content="Page {i} of the site">\n'
            '  <link rel="stylesheet" href="/site.css">\n</head>\n<body>\n')
    body = []
    length = len(head)
    while length < size - 20:
        line = paragraphs[rng.randrange(len(paragraphs))]
        body.append(line)
        length += len(line)
    with open(os.path.join(folder, f'page{i:05d}.html'), 'w') as f:
        f.write(head + ''.join(body) + '</body>\n</html>\n')
PY
}

now() { date +%s.%N; }

# The best of three timed runs of a command over every page of a site; each tags run writes a new
# copyright, so that it changes every page.
best_of_three() { # site command...
    local site=$1 best="" start end took
    shift
    for round in 1 2 3; do
        sync
        start=$(now)
        if [[ $1 == tags ]]; then
            (cd "$site" && find . -name '*.html' -print0 | xargs -0 "$tags" --copyright "&copy; round $round $RANDOM" --update)
        else
            (cd "$site" && find . -name '*.html' -print0 | xargs -0 "$work/update_floor")
        fi
        end=$(now)
        took=$(echo "$end - $start" | bc -l)
        if [[ -z $best ]] || (($(echo "$took < $best" | bc -l))); then best=$took; fi
    done
    echo "$best"
}

echo "brisklet-tags --update against the input-output floor (read, write a temporary file, fsync, rename), best of 3"
printf '%-28s %10s %10s %10s %8s %12s\n' "pages" "MB" "floor s" "update s" "ratio" "update MB/s"
for set in "$((pages / 2)) 5 50" "$pages 5 50" "$pages 10 100"; do
    read -r count low high <<<"$set"
    site="$work/site-$count-$low-$high"
    make_site "$site" "$low" "$high" "$count"
    megabytes=$(du -sm --apparent-size "$site" | cut -f1)
    floor=$(best_of_three "$site" floor)
    update=$(best_of_three "$site" tags)
    printf '%-28s %10s %10.2f %10.2f %8.2f %12.1f\n' "$count of $low-$high KB" "$megabytes" "$floor" "$update" \
        "$(echo "$update / $floor" | bc -l)" "$(echo "$megabytes / $update" | bc -l)"
    rm -rf "$site"
done
echo "goal: ratio at most 1.5"
