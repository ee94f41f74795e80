#!/usr/bin/env bash
# The start-up row in the conditions people start the program in: with and without a session bus,
# on one core, two cores and all of them.
# Usage: bench/startup_conditions.sh FIRST_PAINT FLOOR_WINDOW BRISKLET [RUNS]
# The arguments are those of bench/startup_vs_floor.sh, which runs once per condition.
#   Without a bus, each start finds none, as on a bare X server: libdbus forks dbus-launch to find or
#   start one for the display.
#   With a bus, one is started here with dbus-launch, with the AT-SPI bus beside it as a desktop's
#   session has, and both programs connect to it.
#   The cores are chosen with taskset for the whole row (the X server, the timer and the program), as
#   on a machine that has only those.
# CONDITIONS picks some of them by name (default: all six), e.g. CONDITIONS="bus,all-cores nobus,1-core".
set -uo pipefail

usage="usage: $0 FIRST_PAINT FLOOR_WINDOW BRISKLET [RUNS]"
[[ $# -ge 3 && $# -le 4 ]] || { echo "$usage" >&2; exit 2; }
here=$(dirname "$0")
cores=$(nproc)
conditions=${CONDITIONS:-"nobus,all-cores bus,all-cores nobus,2-cores bus,2-cores nobus,1-core bus,1-core"}

bus_pid=
atspi_pid=
stop_bus() {
    [[ -n $atspi_pid ]] && kill "$atspi_pid" 2>/dev/null && wait "$atspi_pid" 2>/dev/null
    [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null
    atspi_pid= bus_pid=
    unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
}
trap stop_bus EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A session bus of this script's own, and the AT-SPI bus on it.
start_bus() {
    command -v dbus-launch >/dev/null || { echo "$0: dbus-launch is needed (Debian package dbus-x11)" >&2; return 1; }
    eval "$(dbus-launch --sh-syntax </dev/null 2>/dev/null)"
    bus_pid=${DBUS_SESSION_BUS_PID:-}
    [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} && -n $bus_pid ]] || { echo "$0: dbus-launch started no bus" >&2; return 1; }
    if [[ -x /usr/libexec/at-spi-bus-launcher ]]; then
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
        atspi_pid=$!
    fi
}

status=0
for condition in $conditions; do
    bus=${condition%%,*} cpu=${condition#*,}
    case $cpu in
    all-cores) cpus="0-$((cores - 1))" ;;
    2-cores) cpus="0,1" ;;
    1-core) cpus="0" ;;
    *) echo "$0: unknown condition '$condition'" >&2; exit 2 ;;
    esac
    if [[ $cpu == 2-cores && $cores -lt 2 ]]; then
        echo "start-up, $condition: skipped, this machine has one core"
        continue
    fi
    stop_bus
    case $bus in
    nobus) ;;
    bus) start_bus || exit 1 ;;
    *) echo "$0: unknown condition '$condition'" >&2; exit 2 ;;
    esac
    echo "start-up, $condition:"
    taskset -c "$cpus" "$here/startup_vs_floor.sh" "$@" | sed 's/^/  /'
    [[ ${PIPESTATUS[0]} -eq 0 ]] || status=1
done
exit $status
