#!/usr/bin/env bash
# Installs what is needed, builds, installs the LV2 and VST3 bundles for this user and starts
# the Standalone application.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"

"$here/install-deps.sh"

build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQ85_BUILD_TESTS=OFF -DQ85_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)" --target Q85Tarv_All

artefacts="$build/Q85Tarv_artefacts/Release"
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "$HOME/.lv2/Q85 Tarv.lv2" "$HOME/.vst3/Q85 Tarv.vst3"
cp -R "$artefacts/LV2/Q85 Tarv.lv2" "$HOME/.lv2/"
cp -R "$artefacts/VST3/Q85 Tarv.vst3" "$HOME/.vst3/"
echo "Installed: $HOME/.lv2/Q85 Tarv.lv2 and $HOME/.vst3/Q85 Tarv.vst3"
"$here/install-guides.sh" "$build"

exec "$artefacts/Standalone/Q85 Tarv"
