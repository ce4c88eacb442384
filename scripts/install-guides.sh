#!/usr/bin/env bash
# Installs the rendered user guides into the folder the plug-in opens them from (the platform
# layer names it: <documents>/Vennox Traskel/Q85 Tarv/User Guides, or below Q85TARV_ROOT).
# Usage: install-guides.sh [--no-build] BUILD_DIR
#   BUILD_DIR is a configured build tree; the guides are built there first unless --no-build.
set -euo pipefail
build_first=1
if [ "${1:-}" = --no-build ]; then build_first=0; shift; fi
build="${1:?usage: install-guides.sh [--no-build] BUILD_DIR}"
prefix="Q85 Tarv User Guide-"
quick="q85_tarv_quick_guide"

manifest="$build/user-guides/LANGUAGES"
if [ ! -f "$manifest" ]; then
    echo "User guides: not part of this build (weasyprint missing?); nothing installed."
    exit 0
fi
read -r -a languages < "$manifest"

if [ "$build_first" = 1 ]; then
    cmake --build "$build" --target q85_user_guides q85_user_guides_folder
fi
folder="$("$build/q85_user_guides_folder")"
[ -n "$folder" ] || { echo "User guides: the plug-in names no guides folder" >&2; exit 1; }
mkdir -p "$folder"

# Each file arrives under a temporary name and then takes its place, so a viewer that opens a
# guide meanwhile never sees half of one. Guides of languages this build does not render are
# removed: a guide that is not written whole is not installed.
for language in EN DE JA; do
    for suffix in "${language}_D" "$language"; do
        name="$prefix$suffix.pdf"
        if [[ " ${languages[*]} " == *" $language "* ]]; then
            cp "$build/user-guides/$name" "$folder/.$name.part"
            mv -f "$folder/.$name.part" "$folder/$name"
        else
            rm -f "$folder/$name"
        fi
    done
done

rm -rf "$folder/.$quick.part"
cp -R "$build/user-guides/$quick" "$folder/.$quick.part"
rm -rf "$folder/$quick"
mv "$folder/.$quick.part" "$folder/$quick"

echo "Installed the user guides (${languages[*]}) and the quick guide in $folder"
