#!/usr/bin/env bash
# The generated oversampling kernel table is what its design program gives (about a minute).
set -euo pipefail
top="${Q85_TOP:?}"
/usr/bin/python3 "$top/tools/design_oversampling_kernels.py" --check
