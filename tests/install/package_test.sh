#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder, as `make deb` does, has lintian judge
# it, then reads its control data and contents with dpkg-deb, extracts it and starts the extracted
# programs. HARDENED is 1 when the tree was built with Debian's hardening flags.
# Usage: package_test.sh BUILD_DIR HAS_BRISKLET_TAGS(0|1) VERSION HARDENED(0|1)
set -euo pipefail
usage="usage: $0 BUILD_DIR HAS_BRISKLET_TAGS VERSION HARDENED"
build=${1:?$usage}
has_tags=${2:?$usage}
version=${3:?$usage}
hardened=${4:?$usage}
source "$(dirname "$0")/installed_files.sh"
license=$(dirname "$0")/../../LICENSE

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$scratch/out/brisklet_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { ls -l "$scratch/out" >&2; fail "no $(basename "$deb")"; }

# Debian's own judge of a package: not one error or warning. On a hardened build its notes on
# missing hardening count as well, as they are what the flags are for.
lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>"$scratch/lintian.err" ||
    { cat "$scratch/lintian.txt" "$scratch/lintian.err" >&2; fail "lintian rejects the package"; }
if [[ $hardened == 1 ]] && grep ' hardening-' "$scratch/lintian.txt" >&2; then
    fail "lintian finds binaries built without the hardening flags"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == brisklet ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Maintainer) == "Orvanta <info@orvanta.example.com>" ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Section) == web ]] || fail "Section: $(field Section)"
[[ -n $(field Description) ]] || fail "no Description"
[[ $(field Recommends) == qt6-wayland ]] || fail "Recommends: $(field Recommends)"

# Depends is a comma-separated list of packages, each perhaps with a version.
depends=$(field Depends)
depends_on() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | grep -qx "$1"; }
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 fonts-liberation; do
    depends_on "$package" || fail "Depends lacks $package: $depends"
done

# The contents, as dpkg would unpack them: what `cmake --install` gives, and Debian's documentation.
debian_docs=$'share/doc/brisklet/changelog.gz\nshare/doc/brisklet/copyright'
listed=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sed 's|^\./usr/||' | normalized_files)
expected=$(expected_files "$has_tags" "$debian_docs")
[[ $listed == "$expected" ]] ||
    { diff <(echo "$expected") <(echo "$listed") >&2 || true; fail "the package holds other files (< expected, > packaged)"; }

dpkg-deb -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root/usr" "$has_tags" "$version" "$debian_docs"

# The copyright file is LICENSE in Debian's machine-readable form: the same holders, the same terms.
doc=$scratch/root/usr/share/doc/brisklet
copyright=$doc/copyright
[[ $(head -n 1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "the copyright file is not in the machine-readable format"
holders=$(sed -n 's/^Copyright (c) //p' "$license")
grep -qxF "Copyright: $holders" "$copyright" || fail "the copyright file does not name $holders"
terms=$(awk '/^License: Expat$/ { on = 1; next } on && /^$/ { exit } on' "$copyright" | sed 's/^ //; s/^\.$//')
[[ $terms == "$(sed -n '/^Permission/,$p' "$license")" ]] ||
    { diff <(sed -n '/^Permission/,$p' "$license") <(echo "$terms") >&2 || true; fail "the copyright file's terms differ from LICENSE"; }
# brisklet-tags carries gumbo and utf8proc, linked in: their licences are listed, each with its
# text, and Built-Using names the source packages they came from.
if [[ $has_tags == 1 ]]; then
    for library in gumbo-parser utf8proc; do
        grep -qx "Files: $library/\*" "$copyright" || fail "the copyright file does not list $library"
    done
    for licence in Apache-2.0 Expat Unicode; do
        grep -qx "License: $licence" "$copyright" || fail "the copyright file lacks the licence $licence"
    done
    grep -qF '"/usr/share/common-licenses/Apache-2.0"' "$copyright" || fail "the copyright file's Apache-2.0 has no text"
    built_using=$(field Built-Using)
    for source in gumbo-parser utf8proc; do
        version_of=$(dpkg-query -W -f='${source:Version}' "$(dpkg-query -S "*/lib$([[ $source == gumbo-parser ]] && echo gumbo || echo utf8proc).a" |
            head -n 1 | cut -d: -f1)")
        grep -qF "$source (= $version_of)" <<<"$built_using" || fail "Built-Using lacks $source (= $version_of): $built_using"
    done
fi
gunzip -c "$doc/changelog.gz" >"$scratch/changelog"
[[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version) == "$version" ]] ||
    fail "the changelog's latest entry is not $version"

# The programs were stripped and still link: the loader finds every library they need.
ldd "$scratch/root/usr/bin/brisklet" >"$scratch/ldd.txt" || fail "ldd cannot read the packaged brisklet"
! grep -q 'not found' "$scratch/ldd.txt" || fail "the packaged brisklet misses libraries: $(grep 'not found' "$scratch/ldd.txt")"
if [[ $has_tags == 1 ]]; then
    check_version_output "$scratch/root/usr/bin/brisklet-tags" "$version"
fi
echo "package test passed"
