# Sourced by the end-to-end tests: a private X server with a window manager, and helpers to drive
# and read windows. Every process started here is recorded by its id and ended on exit.

e2e_pids=()
e2e_logs=()
e2e_dir=$(mktemp -d)

# Logs printed when the test fails, before the directory goes: $1 the file, $2 what it is.
e2e_show_on_failure() {
    e2e_logs+=("$1" "$2")
}

# Starts the program under test, its output kept and shown should the test fail;
# its process id goes into $app.
start_program() {
    "$1" >"$e2e_dir/brisklet.log" 2>&1 &
    app=$!
    e2e_pids+=("$app")
    e2e_show_on_failure "$e2e_dir/brisklet.log" "the program's output"
}

e2e_cleanup() {
    local status=$? pid
    # Ended by the signal below, the program would never reach its exit, where leaks are looked for.
    if ((status == 0)) && [[ -n ${app:-} ]] && kill -0 "$app" 2>/dev/null; then
        echo "FAIL: the program still ran when the test ended; end it by its own Quit (quit_program)" >&2
        status=1
    fi
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        pid=${e2e_pids[i]}
        # A process ended by the signal makes wait fail; under set -e that would end the clean-up
        # and leave the X server behind.
        { kill "$pid" && wait "$pid"; } 2>/dev/null || true
    done
    if ((status != 0)); then
        for ((i = 0; i < ${#e2e_logs[@]}; i += 2)); do
            [[ -s ${e2e_logs[i]} ]] || continue
            echo "---- ${e2e_logs[i + 1]} ----" >&2
            cat "${e2e_logs[i]}" >&2
        done
    fi
    rm -rf "$e2e_dir"
    exit "$status"
}
trap e2e_cleanup EXIT
trap "exit 130" INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs "$@" in the background, its output in $e2e_dir/<name>.log, and records it.
e2e_spawn() {
    "$@" >"$e2e_dir/$(basename "$1").log" 2>&1 &
    e2e_pids+=($!)
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# Starts Xvfb on a free display (it picks one itself) and openbox on it; $e2e_xvfb is the server.
start_x_session() {
    local fdfile="$e2e_dir/display"
    rm -f "$fdfile" # a second session in one test must not read the first one's number
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >"$e2e_dir/xvfb.log" 2>&1 &
    e2e_xvfb=$!
    e2e_pids+=($!)
    wait_for 20 test -s "$fdfile" || fail "Xvfb did not start: $(cat "$e2e_dir/xvfb.log")"
    export DISPLAY=":$(head -n1 "$fdfile")"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    e2e_spawn openbox --sm-disable --config-file "$(dirname "${BASH_SOURCE[0]}")/openbox-rc.xml"
    wait_for 20 xprop -root -notype _NET_SUPPORTING_WM_CHECK ||
        fail "openbox did not start on $DISPLAY"
    # xprop answers with an error text while the property is missing; wait for a real window id.
    wait_for 20 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
        fail "openbox did not take the screen"
}

# The id of the visible window whose title is exactly $1, waiting up to 20 seconds for it.
window_named() {
    local id
    wait_for 20 bash -c "xdotool search --onlyvisible --name '^$1\$'" || return 1
    xdotool search --onlyvisible --name "^$1\$" | head -n1
}

# Waits up to 10 seconds for no visible window to have the title $1.
window_gone() {
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^$1\$'"
}

# How most tests begin: an X session, a UTF-8 locale, and the program under test ($1) started with
# its input window shown, whose id goes into $input.
start_session_with_program() {
    start_x_session
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    start_program "$1"
    input=$(window_named "Brisklet - Input") || fail "the input window did not appear"
}

# The buttons of the input window, in its client area, which is never scaled; and "Copy To Clipboard"
# of the output window, which is scaled from 120 to 96 pixels per inch (4,198 288x20).
quit_at=(45 333)
about_at=(123 333)
help_at=(202 333)
create_at=(316 333)
copy_at=(148 208)

# Clicks with the left button at client coordinates ($2, $3) of window $1. The pointer goes to the
# screen's corner first, where no window of the program is: a pointer already on the spot would make
# the synced move wait for a motion that never comes.
click_at() {
    xdotool mousemove 0 0
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

# Ends the program under test as its user does, by a click on its Quit at client coordinates ($2, $3)
# of window $1, and checks that it ends with exit code 0. Only a program that reaches its own exit
# is looked at by the leak checker of the sanitizer build, which then fails it.
quit_program() {
    click_at "$1" "$2" "$3"
    program_ended 10 "Quit did not end the program"
}

# Waits up to $1 seconds for the program under test to end, failing with $2 if it does not, and
# checks that it ended with exit code 0.
program_ended() { # seconds failure-message
    wait_for "$1" bash -c "! kill -0 $app" || fail "$2"
    local status=0
    wait "$app" || status=$?
    [[ $status -eq 0 ]] || fail "the program ended with exit code $status"
}
