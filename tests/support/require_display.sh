# Sourced by the test scripts that open windows: require_display skips the test (exit 77), or
# fails it on CI, without an X display or without the tools named.
# usage: require_display TOOL...
require_display()
{
    local tool
    local missing=""
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing="$missing $tool"
    done
    if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1 || [ -n "$missing" ]; then
        if [ -n "${CI:-}" ]; then
            echo "FAILED: no X display or no${missing:- tools} (run the tests through scripts/test.sh)"
            exit 1
        fi
        echo "no X display or no${missing:- tools}: skipped"
        exit 77
    fi
}
