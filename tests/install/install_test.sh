#!/usr/bin/env bash
# `cmake --install` into a scratch DESTDIR, once with the usual prefix and once with another: the
# files land below the prefix asked for and nowhere else, and the desktop's validators accept them.
# Usage: install_test.sh BUILD_DIR HAS_BRISKLET_TAGS(0|1) VERSION
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR HAS_BRISKLET_TAGS VERSION}
has_tags=${2:?usage: $0 BUILD_DIR HAS_BRISKLET_TAGS VERSION}
version=${3:?usage: $0 BUILD_DIR HAS_BRISKLET_TAGS VERSION}
source "$(dirname "$0")/installed_files.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for prefix in /usr /opt/brisklet; do
    destdir=$scratch/root${prefix//\//-}
    DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; fail "cmake --install --prefix $prefix failed"; }
    outside=$(cd "$destdir" && find . -mindepth 1 \( -type f -o -type l \) -printf '/%P\n' | grep -v "^$prefix/" || true)
    [[ -z $outside ]] || fail "installed outside the prefix $prefix: $outside"
    check_installed_tree "$destdir$prefix" "$has_tags" "$version"
done

if [[ $has_tags == 1 ]]; then
    check_version_output "$scratch/root-usr/usr/bin/brisklet-tags" "$version"
fi
echo "install test passed"
