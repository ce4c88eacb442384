# Shell functions for the tests that run an outside JACK host against a JACK server of their
# own with the dummy backend. Sourced; nothing runs until a function is called.
#
#   use_private_jack_server PREFIX   points the JACK clients of this shell at a server named
#                                    after PREFIX: never one the user runs, no device
#                                    reservation, no server started behind our back
#   start_jack_dummy_server LOG      starts that server (48 kHz, 256-sample periods) in the
#                                    background, sets jackd_pid, and returns once clients can
#                                    connect; fails (with the server's log) when it does not
#   stop_process PID                 ends a process this script started: TERM, up to 5 s, KILL
#   fail MESSAGE...                  the test's failure line, and exit 1
#
# The caller's EXIT trap stops "$jackd_pid" with stop_process.

fail() { echo "FAILED: $*"; exit 1; }

use_private_jack_server()
{
    export JACK_DEFAULT_SERVER="$1-$$-$RANDOM" JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
}

start_jack_dummy_server()
{
    local log="$1"
    jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$log" 2>&1 &
    jackd_pid=$!
    if ! timeout 15 jack_wait --wait --timeout 10 >/dev/null 2>&1; then
        cat "$log"
        fail "jackd with the dummy backend did not come up"
    fi
}

stop_process()
{
    local pid="$1"
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
