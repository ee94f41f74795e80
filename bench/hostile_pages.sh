#!/usr/bin/env bash
# The hostile-pages row of `make bench`: brisklet-tags --update on shapes that cost the parser far
# more than their size (thousands of elements left open, of attributes on one element, tens of
# millions of elements), each with its time and the run's peak memory, against the page's budget
# (half a second plus a second per MiB; 16 times its size in memory). Then the same parser over the
# real pages of /usr/share, each read whole, against the same budget: none may come near it.
# Usage: bench/hostile_pages.sh BRISKLET_TAGS PAGE_COST
set -euo pipefail

tags=$(realpath "$1")
cost=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/brisklet-hostile-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
open(f'{work}/open_divs.html', 'w').write('<title>T</title>' + '<div>' * 100000)
open(f'{work}/attributes.html', 'w').write(
    '<html><head><meta ' + ' '.join(f'a{i}=1' for i in range(200000)) + '></head><body>x</body></html>')
open(f'{work}/breaks.html', 'w').write('<br>' * (63 * 1024 * 1024 // 4))
PY

echo "brisklet-tags --update on hostile pages: time and peak memory of the run, against the page's budget"
printf '%-18s %10s %10s %10s %12s %8s  %s\n' "page" "size MiB" "time s" "budget s" "peak MiB" "x size" "result"
for page in open_divs attributes breaks; do
    python3 - "$tags" "$work/$page.html" "$page" <<'PY'
import os, resource, subprocess, sys, time
tags, path, name = sys.argv[1:4]
size = os.path.getsize(path)
start = time.monotonic()
run = subprocess.run([tags, '--title', 'New', '--update', path], capture_output=True, text=True)
took = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
result = 'updated' if run.returncode == 0 else run.stderr.split('not updated: ')[-1].split(';')[0].strip()
print(f'{name:<18} {size / 2**20:10.2f} {took:10.2f} {0.5 + size / 2**20:10.2f} {peak / 2**20:12.1f} '
      f'{peak / size:8.1f}  {result}')
PY
done

echo
echo "the parser over the real pages of /usr/share, each read whole, against the same budget"
find /usr/share -name '*.htm*' -type f -print0 | xargs -0 "$cost"
