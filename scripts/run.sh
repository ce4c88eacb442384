#!/usr/bin/env bash
# Installs what is needed, builds the plug-ins, installs the LV2 and VST3 bundles for this user
# and starts the Standalone application where there is a display to show it on.
# Q85_SKIP_INSTALL=1 skips the package installation.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"

if [ "${Q85_SKIP_INSTALL:-0}" != 1 ]; then
    "$here/install-deps.sh"
fi

# A build folder of its own with every option set, so that it never changes what the test
# script's folder (with tests and benchmarks) was configured with, nor the other way round.
build="$top/build-run"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQ85_BUILD_PLUGIN=ON \
    -DQ85_BUILD_TESTS=OFF -DQ85_BUILD_BENCH=OFF -DQ85_BUILD_FUZZERS=OFF -DQ85_SANITIZE=
cmake --build "$build" --parallel "$(nproc)" --target Q85Tarv_All

artefacts="$build/Q85Tarv_artefacts/Release"
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "$HOME/.lv2/Q85 Tarv.lv2" "$HOME/.vst3/Q85 Tarv.vst3"
cp -R "$artefacts/LV2/Q85 Tarv.lv2" "$HOME/.lv2/"
cp -R "$artefacts/VST3/Q85 Tarv.vst3" "$HOME/.vst3/"
echo "Installed: $HOME/.lv2/Q85 Tarv.lv2 and $HOME/.vst3/Q85 Tarv.vst3"
"$here/install-guides.sh" "$build"

no_display()
{
    echo "The LV2 and VST3 plug-ins are installed. The Standalone application needs a display;" \
         "there is none here, so it was not started."
    exit 0
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    no_display
fi

# The application itself ends with status 2 when the display it was given cannot be opened.
status=0
"$artefacts/Standalone/Q85 Tarv" || status=$?
[ "$status" -eq 2 ] && no_display
exit "$status"
