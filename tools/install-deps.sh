#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, skipping those already there.
# Usage: tools/install-deps.sh run|test
set -euo pipefail

build=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libfontconfig-dev fonts-liberation
       libxcb1-dev libxcb-xinput-dev libutf8proc-dev libgumbo-dev libharfbuzz-dev)
test=(libgtest-dev libbenchmark-dev xvfb openbox xdotool xclip x11-utils clang-format desktop-file-utils appstream
      dpkg-dev clang libclang-rt-14-dev x11-apps netpbm pkg-config libx11-dev libxdamage-dev libicu-dev
      python3-html5lib libxml2-utils dbus dbus-x11 at-spi2-core python3-pyatspi libxtst-dev qt6-gtk-platformtheme
      bash-completion mandoc man-db orca)
# Real documentation trees that the --update test runs over (Sphinx and DocBook pages).
test+=(debian-policy developers-reference maint-guide debian-reference-en)
# dpkg-buildflags gives the release build Debian's hardening flags; lintian judges the package.
build+=(dpkg-dev)
test+=(lintian)
# The --check bench row's Python script, what a user would write instead.
test+=(python3-bs4 python3-lxml)

case "${1:-test}" in
run) wanted=("${build[@]}") ;;
test) wanted=("${build[@]}" "${test[@]}") ;;
*) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
