#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
    libpng-dev libjpeg-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev
    libhwy-dev libebur128-dev python3 python3-scipy python3-numpy
    xvfb twm xauth x11-utils xfonts-75dpi xdotool xsettingsd imagemagick
    xdg-utils
    lilv-utils jalv jackd2 ardour gdb
    lv2-dev sordi
    lsp-plugins-lv2 x42-plugins
    weasyprint fonts-dejavu-core fonts-noto-cjk poppler-utils
)

# npm fetches the fonts; a machine whose own Node.js brings npm keeps it (Debian's npm would
# conflict with it).
if ! command -v npm >/dev/null; then
    packages+=(npm)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"

# The embedded fonts come from the npm registry, not from the repository.
"$(dirname "${BASH_SOURCE[0]}")/fetch-fonts.sh"
