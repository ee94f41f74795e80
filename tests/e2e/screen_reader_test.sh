#!/usr/bin/env bash
# The program as Orca reads it, on its own X server, session bus and accessibility bus: Orca's debug
# log of what it speaks shows each dialog's texts said once and the output area read by its rows.
# Usage: screen_reader_test.sh path/to/brisklet
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet}
here=$(dirname "$0")
source "$here/x_session.sh"

command -v orca >/dev/null || fail "Orca is missing (Debian's orca)"
start_x_session
# Orca's settings and the speech server's sockets stay in the test's folder.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME=$e2e_dir/home XDG_RUNTIME_DIR=$e2e_dir/runtime
export XDG_CONFIG_HOME=$e2e_dir/home/.config XDG_DATA_HOME=$e2e_dir/home/.local/share
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$e2e_dir/bus" >"$e2e_dir/dbus.log" 2>&1 &
e2e_pids+=($!)
wait_for 20 test -s "$e2e_dir/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$e2e_dir/bus")
export DBUS_SESSION_BUS_ADDRESS
e2e_spawn /usr/libexec/at-spi-bus-launcher --launch-immediately
launcher=${e2e_pids[-1]}
bus_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
wait_for 20 bus_owned || fail "the accessibility bus did not start"

log=$e2e_dir/orca-debug.log
e2e_spawn /usr/bin/python3 "$here/orca_line_buffered.py" "$log" --replace
orca=${e2e_pids[-1]}
e2e_show_on_failure "$e2e_dir/python3.log" "Orca's output"
# Started once Orca runs, the program finds the screen reader on, as on a desktop that starts Orca
# at login, and turns its accessibility on by itself.
wait_for 30 grep -qF "SPEECH OUTPUT: 'Screen reader on.'" "$log" || fail "Orca did not start"
start_program "$brisklet"

walked=0
timeout 150 /usr/bin/python3 "$here/screen_reader_walk.py" "$log" || walked=$?
# The accessibility bus is the launcher's child, ended with the rest rather than left behind. A
# speech server Orca starts ends by itself once no client is left (here none starts: no sound).
for child in $(pgrep -P "$launcher" || true) $(pgrep -P "$orca" || true); do e2e_pids+=("$child"); done
# Orca takes its time over a TERM signal, and may not end at all while its speech server is away.
kill "$orca" 2>/dev/null || true
wait_for 10 bash -c "! kill -0 $orca" || kill -KILL "$orca" 2>/dev/null || true
((walked == 0)) || fail "Orca's reading failed"
program_ended 20 "Ctrl+Q did not end the program"
echo "PASS: Orca reads each text once, and the output by its rows"
