# Sourced by the Ardour tests: a sandbox of their own (home, configuration, caches, plug-in scan
# results, plug-in root, temporary files) under $work, removed at the end, with only the plug-in
# under test on Ardour's search paths. The Ardour process in $ardour_pid, when there is one, is
# stopped at the end as well.
# Expects format (LV2 or VST3), plugin_folder, plugin_id and runner (ardour7-lua) set; defines
# fail, and sets work.

fail() { echo "FAILED: $*"; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/q85-ardour-XXXXXX")"
ardour_pid=""
cleanup()
{
    if [ -n "$ardour_pid" ]; then
        kill "$ardour_pid" 2>/dev/null || true
        wait "$ardour_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/home" "$work/root" "$work/tmp" "$work/empty"
export HOME="$work/home" TMPDIR="$work/tmp" Q85TARV_ROOT="$work/root"
export XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
unset XDG_RUNTIME_DIR ARDOUR_CONFIG_PATH ARDOUR_DATA_PATH || true
mkdir -p "$XDG_CONFIG_HOME/ardour7"

case "$format" in
    LV2)
        export LV2_PATH="$plugin_folder" VST3_PATH="$work/empty" ;;
    VST3)
        export LV2_PATH="$work/empty" VST3_PATH="$plugin_folder"
        # Ardour loads VST3 plug-ins it has indexed; its own scanner writes the index into the
        # sandbox's cache, as the first start of the editor would.
        bundle="$plugin_folder/$plugin_id.vst3"
        [ -d "$bundle" ] || fail "no VST3 bundle at $bundle"
        libdir="$(dirname "$(readlink -f "$runner")")/../lib/ardour7"
        if ! LD_LIBRARY_PATH="$libdir" timeout -k 5 60 "$libdir/ardour-vst3-scanner" -f "$bundle" >"$work/scan.log" 2>&1; then
            cat "$work/scan.log"
            fail "Ardour's VST3 scanner could not index $bundle"
        fi ;;
    *)
        fail "unknown plug-in format $format" ;;
esac
