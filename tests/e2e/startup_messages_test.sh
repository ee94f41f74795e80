#!/usr/bin/env bash
# What the program says when it cannot put a window on screen, run as the user would run it: each
# row gives the environment, the first line expected on the error output, and text that must not
# appear. Every row must end with exit code 1 and nothing on the standard output.
# Usage: startup_messages_test.sh path/to/brisklet
set -euo pipefail
brisklet=${1:?usage: $0 path/to/brisklet}

# A display number that no X server here serves.
unserved=4000
while [[ -e /tmp/.X11-unix/X$unserved || -e /tmp/.X$unserved-lock ]]; do
    unserved=$((unserved + 1))
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A runtime directory whose Wayland socket is a plain file: the name is there, but nothing answers.
mkdir -m 700 "$out/runtime"
touch "$out/runtime/brisklet-test-wayland"

# name | environment | expected first line | must not contain
rows=(
    "no display at all||brisklet: no display to open windows on (DISPLAY is not set)|Qt said"
    "unreachable display|DISPLAY=:$unserved|brisklet: cannot open the display \":$unserved\"|Qt said"
    "unknown platform plugin|DISPLAY=:$unserved QT_QPA_PLATFORM=bogus|brisklet: the Qt platform plugin \"bogus\" could not be started; Qt said:|cannot open the display"
    "only a Wayland display, without a runtime directory|WAYLAND_DISPLAY=brisklet-test-wayland|brisklet: cannot open windows: the Wayland display \"brisklet-test-wayland\" cannot be used and DISPLAY is not set|Qt said"
    "only a Wayland display, its socket missing|WAYLAND_DISPLAY=brisklet-test-missing XDG_RUNTIME_DIR=$out/runtime|brisklet: cannot open windows: the Wayland display \"brisklet-test-missing\" cannot be used and DISPLAY is not set|Qt said"
    "only a Wayland display that does not answer|WAYLAND_DISPLAY=brisklet-test-wayland XDG_RUNTIME_DIR=$out/runtime|brisklet: cannot open windows: the Wayland display \"brisklet-test-wayland\" cannot be used and DISPLAY is not set; Qt said:|cannot open the display \"\""
    "X11 asked for without a display|WAYLAND_DISPLAY=brisklet-test-wayland XDG_RUNTIME_DIR=$out/runtime QT_QPA_PLATFORM=xcb|brisklet: no display to open windows on (DISPLAY is not set)|Qt said"
)

failures=0
for row in "${rows[@]}"; do
    IFS='|' read -r name environment expected forbidden <<<"$row"
    status=0
    # shellcheck disable=SC2086 # the environment column is a list of assignments
    env -i PATH="$PATH" HOME="$out" LANG=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" $environment "$brisklet" >"$out/stdout" 2>"$out/stderr" || status=$?
    problem=
    if [[ $status -ne 1 ]]; then
        problem="exit code $status, expected 1"
    elif [[ -s $out/stdout ]]; then
        problem="wrote to the standard output"
    elif [[ "$(head -n1 "$out/stderr")" != "$expected" ]]; then
        problem="first line is not: $expected"
    elif grep -qF -- "$forbidden" "$out/stderr"; then
        problem="says: $forbidden"
    fi
    if [[ -n $problem ]]; then
        echo "FAIL: $name: $problem; the program said:" >&2
        sed 's/^/    /' "$out/stderr" >&2
        failures=$((failures + 1))
    else
        echo "PASS: $name"
    fi
done
[[ $failures -eq 0 ]] || exit 1
# The plugin row passes Qt's own reasons on.
said=$(env -i PATH="$PATH" HOME="$out" QT_QPA_PLATFORM=bogus "$brisklet" 2>&1) || true
grep -qF '  Could not find the Qt platform plugin "bogus"' <<<"$said" ||
    { echo "FAIL: Qt's message about the plugin was not passed on: $said" >&2; exit 1; }

# --help and --version answer on the standard output with status 0, with no display at all.
for option in --help --version; do
    status=0
    env -i PATH="$PATH" HOME="$out" "$brisklet" "$option" >"$out/stdout" 2>"$out/stderr" || status=$?
    [[ $status -eq 0 && ! -s $out/stderr ]] ||
        { echo "FAIL: $option: exit code $status, said: $(cat "$out/stderr")" >&2; exit 1; }
done
env -i PATH="$PATH" "$brisklet" --version | head -n1 | grep -qx 'brisklet (Brisklet) [0-9.]*' ||
    { echo "FAIL: --version does not start with the program, package and version" >&2; exit 1; }
env -i PATH="$PATH" "$brisklet" --help | grep -q 'Ctrl+Return' ||
    { echo "FAIL: --help lists no keyboard shortcuts" >&2; exit 1; }
echo "PASS: start-up messages"
