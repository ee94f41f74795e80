#!/usr/bin/env bash
# The X server goes away under the running program (a log-out, a crashed server): the program ends
# as a plain Qt window does, with exit status 1, and neither aborts nor leaves a core. It is killed
# both at once after the window shows and once the program has settled, as the font thread may or
# may not have ended by then.
# Usage: x_server_gone_test.sh path/to/brisklet
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet}
source "$(dirname "$0")/x_session.sh"

ulimit -c 0 # an abort would still show in the status, without a core file left behind

for moment in "as the window shows" "after the output window was shown"; do
    start_session_with_program "$brisklet"
    if [[ $moment == after* ]]; then
        click_at "$input" "${create_at[@]}"
        window_named "Brisklet" >/dev/null || fail "the output window did not appear"
    fi
    { kill -KILL "$e2e_xvfb" && wait "$e2e_xvfb"; } 2>/dev/null || true
    status=0
    wait "$app" || status=$?
    [[ $status -eq 1 ]] || fail "$moment: exit status $status where a plain Qt window ends with 1"
    ! grep -q 'terminate called' "$e2e_dir/brisklet.log" || fail "$moment: the program aborted"
    echo "PASS: the X server killed $moment: exit status 1"
done
