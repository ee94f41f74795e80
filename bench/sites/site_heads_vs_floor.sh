#!/usr/bin/env bash
# The --check and --export rows of `make bench`: brisklet-tags over 10,000 pages of 5 to 50 KB,
# against three others doing the same reading: a C loop that reads every page and parses nothing (the
# read floor), a C loop that parses each page's head with gumbo and checks nothing, and a Python
# script with BeautifulSoup and lxml doing the checks (what a user would write instead). The pages
# have what a check finds: some lack a description, some share a title, some have one too long.
# Usage: bench/sites/site_heads_vs_floor.sh BRISKLET_TAGS READ_FLOOR GUMBO_HEADS [PAGES]
set -euo pipefail

tags=$(realpath "$1")
read_floor=$(realpath "$2")
gumbo_heads=$(realpath "$3")
pages=${4:-10000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisklet-sites-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$here/../make_site.py" "$work/site" 5 50 "$pages" findings

now() { date +%s.%N; }

# The best of three runs of a command given the site's pages, NUL-separated, on standard input.
best_of_three() {
    local best="" start end took
    for _ in 1 2 3; do
        start=$(now)
        (cd "$work/site" && find . -name '*.html' -print0 | "$@" >/dev/null 2>&1) || true
        end=$(now)
        took=$(echo "$end - $start" | bc -l)
        if [[ -z $best ]] || (($(echo "$took < $best" | bc -l))); then best=$took; fi
    done
    echo "$best"
}

floor=$(best_of_three xargs -0 "$read_floor")
gumbo=$(best_of_three xargs -0 "$gumbo_heads")
python=$(best_of_three /usr/bin/python3 "$here/check_heads.py")

echo "brisklet-tags --check and --export over $pages pages of 5-50 KB, best of 3; $(nproc) processors"
printf '%-22s %9s %10s %10s %10s\n' "run" "seconds" "/ floor" "/ gumbo" "python /"
printf '%-22s %9.3f\n' "read floor (C)" "$floor"
printf '%-22s %9.3f %10.2f\n' "gumbo heads (C)" "$gumbo" "$(echo "$gumbo / $floor" | bc -l)"
printf '%-22s %9.3f %10.2f\n' "BeautifulSoup + lxml" "$python" "$(echo "$python / $floor" | bc -l)"
for run in "--check" "--check -j 1" "--export" "--export -j 1"; do
    # shellcheck disable=SC2086
    took=$(best_of_three "$tags" $run --quiet --files0-from=-)
    printf '%-22s %9.3f %10.2f %10.2f %10.1f\n' "$run" "$took" "$(echo "$took / $floor" | bc -l)" \
        "$(echo "$took / $gumbo" | bc -l)" "$(echo "$python / $took" | bc -l)"
done
echo "goals: with the default -j on 4 or more processors at most 3 times the read floor and at least 20"
echo "times faster than the Python script; -j 1 at most 1.3 times the gumbo loop"
