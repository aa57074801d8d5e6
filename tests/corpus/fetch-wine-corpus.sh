#!/bin/bash
# Makes Wine's Windows libraries available for the corpus tests and prints the folder
# that holds them. They are cached outside the source tree, unpacked from the libwine
# package but never installed. Only the path goes to stdout; everything else to stderr.
set -euo pipefail

cache="${XDG_CACHE_HOME:-$HOME/.cache}/brisvane"
subdir="usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
target="$cache/wine/$subdir"

if [[ -d "$target" ]]; then
    echo "$target"
    exit 0
fi

mkdir -p "$cache"

# Several test runs may start at once: let one of them do the work, the others wait.
exec 9>"$cache/.wine.lock"
flock 9
if [[ -d "$target" ]]; then
    echo "$target"
    exit 0
fi

as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Download and unpack in a private folder next to the cache, so that a run cut short
# never leaves a half-unpacked tree where the next run would take it as complete.
work=$(mktemp -d "$cache/.wine-tmp.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "brisvane: fetching libwine into $cache" >&2
if ! apt-get download libwine >&2; then
    # A fresh machine may have no package lists yet.
    echo "brisvane: apt-get download failed, updating the package lists once" >&2
    as_root apt-get update >&2
    apt-get download libwine >&2
fi
debs=(libwine_*.deb)
if [[ ! -f "${debs[0]}" ]]; then
    echo "brisvane: apt-get download left no libwine_*.deb" >&2
    exit 1
fi
dpkg-deb -x "${debs[0]}" wine >&2
if [[ ! -d "wine/$subdir" ]]; then
    echo "brisvane: ${debs[0]} holds no $subdir" >&2
    exit 1
fi

# A tree without the folder we need is left over from something else: replace it.
if [[ -e "$cache/wine" ]]; then
    mv -T "$cache/wine" "$work/stale-wine"
fi
mv -T wine "$cache/wine"

echo "$target"
