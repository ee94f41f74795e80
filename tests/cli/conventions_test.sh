#!/usr/bin/env bash
# The command-line conventions of both programs, judged by the tools that read them: --help fits an
# 80-column terminal and keeps two blanks before each description (help2man's rule for telling an
# option from its text); brisklet reports an argument that is not Qt's in one line with status 2;
# a failed write of --version is said; each manual page has a date mandoc reads, examples within 80
# columns as man shows them, and names the other page under SEE ALSO.
# Usage: conventions_test.sh path/to/brisklet path/to/brisklet-tags brisklet.1 brisklet-tags.1
set -euo pipefail
brisklet=${1:?usage: $0 brisklet brisklet-tags brisklet.1 brisklet-tags.1}
tags=${2:?usage: $0 brisklet brisklet-tags brisklet.1 brisklet-tags.1}
pages=("${3:?}" "${4:?}")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Lines wider than 80 columns, and option lines whose description follows the option after a single
# blank: help2man would take the description's first word for the option's argument.
help_problems() { # program
    "$1" --help | python3 -c '
import re, sys
option = r"(-[A-Za-z0-9]|--[a-z][a-z0-9-]*)([= ][A-Z][A-Z_]*)?"
entry = re.compile(r" +%s(, %s)*$" % (option, option))
for number, line in enumerate(sys.stdin.read().splitlines(), 1):
    if len(line) > 80:
        print("line %d is %d columns wide: %s" % (number, len(line), line))
    if re.match(r" +-", line) and not entry.match(re.split(r"(?<=\S) {2,}", line, maxsplit=1)[0]):
        print("line %d has no two blanks before its description: %s" % (number, line))
'
}
for program in "$brisklet" "$tags"; do
    problems=$(help_problems "$program")
    [[ -z $problems ]] || fail "$(basename "$program") --help: $problems"
done

# brisklet takes no arguments of its own beyond --help and --version; Qt takes its own out first.
# name | arguments | the one line expected
rows=(
    "unknown long option|--bogus|brisklet: --bogus: unknown option (see --help)"
    "unknown short option|-v|brisklet: -v: unknown option (see --help)"
    "a file name|notes.txt|brisklet: \"notes.txt\": unexpected argument (see --help)"
    "Qt's option before an unknown one|-platform offscreen --bogus|brisklet: --bogus: unknown option (see --help)"
    "Qt's options around an unknown one|-style Fusion -x -reverse|brisklet: -x: unknown option (see --help)"
)
for row in "${rows[@]}"; do
    IFS='|' read -r name arguments expected <<<"$row"
    status=0
    # A program that took the argument silently would open its window and wait: the timeout ends it.
    # shellcheck disable=SC2086 # the arguments column is a list of words
    env -i PATH="$PATH" HOME="$scratch" XDG_RUNTIME_DIR="$scratch/runtime" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" QT_QPA_PLATFORM=offscreen \
        timeout 20 "$brisklet" $arguments >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
    if [[ $status -ne 2 || -s $scratch/stdout || $(cat "$scratch/stderr") != "$expected" ]]; then
        fail "brisklet $arguments ($name): exit code $status, said: $(cat "$scratch/stdout" "$scratch/stderr")"
    fi
done

# A full disk for --version is an error that is said, for both programs.
for program in "$brisklet" "$tags"; do
    status=0
    "$program" --version >/dev/full 2>"$scratch/stderr" || status=$?
    grep -q "^$(basename "$program"): cannot write the output: No space left on device$" "$scratch/stderr" &&
        [[ $status -ne 0 ]] ||
        fail "$(basename "$program") --version >/dev/full: exit code $status, said: $(cat "$scratch/stderr")"
done

for page in "${pages[@]}"; do
    name=$(basename "$page" .1)
    lint=$(mandoc -Tlint -Wwarning "$page" 2>&1) || fail "mandoc -Tlint on $name(1): $lint"
    shown=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx)
    wide=$(python3 -c 'import sys; print("\n".join(l for l in sys.stdin.read().splitlines() if len(l) > 80))' \
        <<<"$shown")
    [[ -z $wide ]] || fail "$name(1) is wider than 80 columns: $wide"
    other=brisklet-tags
    [[ $name == brisklet ]] || other=brisklet
    sed -n '/^SEE ALSO/,/^[A-Z]/p' <<<"$shown" | grep -qw -- "$other(1)" ||
        fail "$name(1) does not name $other(1) under SEE ALSO"
done

((failures == 0)) || exit 1
echo "PASS: command-line conventions"
