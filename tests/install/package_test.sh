#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder, as `make deb` does, then reads its
# control data and contents with dpkg-deb, extracts it and starts the extracted programs.
# Usage: package_test.sh BUILD_DIR HAS_BRISKLET_TAGS(0|1)
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR HAS_BRISKLET_TAGS}
has_tags=${2:?usage: $0 BUILD_DIR HAS_BRISKLET_TAGS}
source "$(dirname "$0")/installed_files.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$scratch/out/brisklet_1.4_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { ls -l "$scratch/out" >&2; fail "no $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == brisklet ]] || fail "Package: $(field Package)"
[[ $(field Version) == 1.4 ]] || fail "Version: $(field Version)"
[[ $(field Maintainer) == "Orvanta <info@orvanta.example.com>" ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Section) == web ]] || fail "Section: $(field Section)"
[[ -n $(field Description) ]] || fail "no Description"

# Depends is a comma-separated list of packages, each perhaps with a version.
depends=$(field Depends)
depends_on() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | grep -qx "$1"; }
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 fonts-liberation; do
    depends_on "$package" || fail "Depends lacks $package: $depends"
done

# The contents, as dpkg would unpack them.
listed=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sed 's|^\./usr/||' | normalized_files)
expected=$(expected_files "$has_tags")
[[ $listed == "$expected" ]] ||
    { diff <(echo "$expected") <(echo "$listed") >&2 || true; fail "the package holds other files (< expected, > packaged)"; }

dpkg-deb -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root/usr" "$has_tags"

# The programs were stripped and still link: the loader finds every library they need.
ldd "$scratch/root/usr/bin/brisklet" >"$scratch/ldd.txt" || fail "ldd cannot read the packaged brisklet"
! grep -q 'not found' "$scratch/ldd.txt" || fail "the packaged brisklet misses libraries: $(grep 'not found' "$scratch/ldd.txt")"
if [[ $has_tags == 1 ]]; then
    version=$("$scratch/root/usr/bin/brisklet-tags" --version)
    [[ ${version%%$'\n'*} == "brisklet-tags (Brisklet) 1.4" ]] || fail "the packaged brisklet-tags --version says: $version"
fi
echo "package test passed"
