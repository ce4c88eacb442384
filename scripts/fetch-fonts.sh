#!/usr/bin/env bash
# Fetches the embedded fonts listed in resources/fonts/fonts.txt from the npm registry, with
# their licence texts, into resources/fonts/. A font already there with the listed hash is left
# alone; a fetched file whose hash differs is refused.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fonts="$(dirname "$here")/resources/fonts"

if ! command -v npm >/dev/null; then
    echo "fetch-fonts.sh: npm is needed to fetch the fonts (Debian package npm)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
while read -r package inner hash; do
    case "$package" in ''|'#'*) continue ;; esac
    name="$(basename "$inner")"
    font="$fonts/$name"
    licence="$fonts/${name%.ttf}-OFL.txt"
    if [ -f "$font" ] && [ -f "$licence" ] && echo "$hash  $font" | sha256sum --check --status; then
        continue
    fi

    echo "fetch-fonts.sh: $name from $package"
    unpacked="$work/$name"
    mkdir -p "$unpacked"
    (cd "$unpacked" && npm pack --silent --ignore-scripts "$package" >/dev/null)
    tar -xzf "$unpacked"/*.tgz -C "$unpacked" "$inner" package/LICENSE_FONT
    if ! echo "$hash  $unpacked/$inner" | sha256sum --check --status; then
        echo "fetch-fonts.sh: $inner in $package does not have the SHA-256 $hash; not installed" >&2
        status=1
        continue
    fi
    mv -f "$unpacked/$inner" "$font"
    mv -f "$unpacked/package/LICENSE_FONT" "$licence"
done < "$fonts/fonts.txt"
exit "$status"
