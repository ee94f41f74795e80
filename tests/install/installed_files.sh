# Shared by the install and package tests: what an installed Brisklet consists of, and the checks
# every installed tree must pass. Source it; the caller sets `set -euo pipefail`.

app_id=${BRISKLET_APP_ID:?set BRISKLET_APP_ID to the id of the application}
icon_sizes=(16 22 24 32 48 64 128 256)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files below the prefix, one a line, sorted. $1 is 1 when brisklet-tags was built; $2, when
# given, adds more files, one a line.
expected_files() {
    {
        echo bin/brisklet
        echo share/man/man1/brisklet.1
        echo "share/applications/$app_id.desktop"
        echo "share/metainfo/$app_id.metainfo.xml"
        for size in "${icon_sizes[@]}"; do
            echo "share/icons/hicolor/${size}x$size/apps/$app_id.png"
        done
        if [[ $1 == 1 ]]; then
            echo bin/brisklet-tags
            echo share/man/man1/brisklet-tags.1
            echo share/bash-completion/completions/brisklet-tags
        fi
        [[ -z ${2:-} ]] || echo "$2"
    } | LC_ALL=C sort
}

# The file list on standard input, sorted, a man page counted the same compressed or not.
normalized_files() {
    sed 's|^\(share/man/.*\)\.gz$|\1|' | LC_ALL=C sort
}

# The width and height of a PNG file, from its header.
png_size() {
    [[ $(od -An -tx1 -N8 "$1" | tr -d ' \n') == 89504e470d0a1a0a ]] || return 1
    local w h
    w=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
    h=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
    echo "${w}x$h"
}

# The first line of `$1 --version` names the release $2, as a word of its own.
check_version_output() {
    local first
    first=$("$1" --version | head -n 1)
    grep -qwF -- "$2" <<<"$first" || fail "$1 --version does not name the release $2: $first"
}

# Checks the tree installed at $1 (the prefix as it lies on disk); $2 is 1 when brisklet-tags was built,
# $3 the release; $4, when given, lists more files that belong there, one a line.
check_installed_tree() {
    local root=$1 has_tags=$2 version=$3 actual expected
    [[ -d $root ]] || fail "nothing was installed into $root"
    actual=$(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | normalized_files)
    expected=$(expected_files "$has_tags" "${4:-}")
    if [[ $actual != "$expected" ]]; then
        diff <(echo "$expected") <(echo "$actual") >&2 || true
        fail "the installed files differ from the list above (< expected, > installed)"
    fi

    [[ -x $root/bin/brisklet ]] || fail "bin/brisklet is not executable"
    [[ $has_tags != 1 || -x $root/bin/brisklet-tags ]] || fail "bin/brisklet-tags is not executable"
    local data
    for data in "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"; do
        [[ ! -x $root/$data ]] || fail "$data is executable"
    done

    local size icon
    for size in "${icon_sizes[@]}"; do
        icon=$root/share/icons/hicolor/${size}x$size/apps/$app_id.png
        [[ $(png_size "$icon") == "${size}x$size" ]] || fail "$icon is not a ${size}x$size PNG picture"
    done

    local desktop=$root/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    grep -qx 'Exec=brisklet' "$desktop" || fail "the desktop entry does not start brisklet"
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the installed icon"

    local metainfo=$root/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch the installed desktop entry"
    grep -qF "<release version=\"$version\" date=\"1998-05-14\"" "$metainfo" || fail "the metainfo lacks the release $version"
    grep -q '<url type="homepage">https://' "$metainfo" || fail "the metainfo's homepage is not https"
    if [[ $has_tags == 1 ]]; then
        grep -q '<binary>brisklet-tags</binary>' "$metainfo" || fail "the metainfo does not name brisklet-tags"
        check_completion "$root"
    fi
}

# What bash-completion offers for the words $2... typed after brisklet-tags in folder $3, with the
# completion loaded from the tree at $1 as bash-completion finds it there; one offer a line.
completions() { # root folder words...
    local root=$1 folder=$2
    shift 2
    (cd "$folder" && XDG_DATA_DIRS="$root/share" PATH="$root/bin:$PATH" bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        __load_completion brisklet-tags || exit 1
        COMP_WORDS=(brisklet-tags "$@")
        COMP_CWORD=$#
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        _brisklet_tags brisklet-tags "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' completions "$@")
}

# The shell completes brisklet-tags' options, and file names where the program takes files.
check_completion() { # root
    local root=$1 folder offers
    folder=$(mktemp -d)
    touch "$folder/title.txt" "$folder/index.html"
    offers=$(completions "$root" "$folder" --desc) || fail "bash-completion does not find brisklet-tags' completion"
    # The field, its file and its limits for --check; nothing that does not start so.
    grep -qx -e --description <<<"$offers" && grep -qx -e --description-file <<<"$offers" &&
        ! grep -qv -e '^--description' <<<"$offers" || fail "--desc completes to: $offers"
    offers=$(completions "$root" "$folder" --title-file ti)
    [[ $offers == title.txt ]] || fail "--title-file ti completes to: $offers"
    offers=$(completions "$root" "$folder" -t Home --update in)
    [[ $offers == index.html ]] || fail "a page after --update completes to: $offers"
    offers=$(completions "$root" "$folder" --title "")
    [[ -z $offers ]] || fail "the title's text completes to: $offers"
    rm -rf "$folder"
}
