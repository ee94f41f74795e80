#!/usr/bin/env bash
# The program as a screen reader meets it: on its own X server and session bus, with the
# accessibility bus and registry of AT-SPI, a Python client (pyatspi) walks the windows, fills the
# form, presses "Create Code" and reads the tag lines back, then quits the program.
# Usage: accessibility_test.sh path/to/brisklet
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet}
here=$(dirname "$0")
source "$here/x_session.sh"

start_x_session
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# A session bus of the test's own, so nothing reaches or comes from the desktop's.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$e2e_dir/bus" >"$e2e_dir/dbus.log" 2>&1 &
e2e_pids+=($!)
wait_for 20 test -s "$e2e_dir/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$e2e_dir/bus")
export DBUS_SESSION_BUS_ADDRESS
e2e_show_on_failure "$e2e_dir/dbus.log" "the session bus"

# The launcher starts the accessibility bus, whose registry starts when the first client asks.
e2e_spawn /usr/libexec/at-spi-bus-launcher --launch-immediately
launcher=${e2e_pids[-1]}
e2e_show_on_failure "$e2e_dir/at-spi-bus-launcher.log" "the accessibility bus launcher"
# Asked without starting anything, so no second launcher is activated meanwhile.
bus_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
wait_for 20 bus_owned || fail "the accessibility bus did not start"

# Qt exposes its tree only while a screen reader runs, unless told to always.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$brisklet"

walked=0
timeout 120 /usr/bin/python3 "$here/accessibility_walk.py" || walked=$?
# The accessibility bus is the launcher's child: ended with the rest rather than left to notice
# that the launcher went away. The registry on it ends with it.
for bus in $(pgrep -P "$launcher" || true); do e2e_pids+=("$bus"); done
((walked == 0)) || fail "the accessibility walk failed"

# "Quit", pressed through AT-SPI, ends the program with exit code 0.
program_ended 20 "the program did not end after Quit"
