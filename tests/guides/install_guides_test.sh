#!/usr/bin/env bash
# Installs the built guides under a fresh Q85TARV_ROOT and checks what arrived where the plug-in
# looks: <root>/Documents/Vennox Traskel/Q85 Tarv/User Guides, the same bytes, nothing else lost.
set -euo pipefail
script="$1" build="$2" root="$3"; shift 3
languages=("$@")

rm -rf "$root"
folder="$root/Documents/Vennox Traskel/Q85 Tarv/User Guides"
mkdir -p "$folder/q85_tarv_quick_guide"
echo mine > "$folder/notes of my own.txt"
echo old > "$folder/q85_tarv_quick_guide/old-page.html"

Q85TARV_ROOT="$root" bash "$script" --no-build "$build"

status=0
for language in "${languages[@]}"; do
    for suffix in "${language}_D" "$language"; do
        name="Q85 Tarv User Guide-$suffix.pdf"
        cmp -s "$build/user-guides/$name" "$folder/$name" || { echo "FAIL: $name not installed"; status=1; }
    done
done
diff -r "$build/user-guides/q85_tarv_quick_guide" "$folder/q85_tarv_quick_guide" \
    || { echo "FAIL: the quick guide folder differs from the built one"; status=1; }
[ "$(cat "$folder/notes of my own.txt")" = mine ] || { echo "FAIL: a file of the user's was touched"; status=1; }
leftovers="$(find "$folder" -name '.*part*')"
[ -z "$leftovers" ] || { echo "FAIL: temporary files left: $leftovers"; status=1; }
exit "$status"
