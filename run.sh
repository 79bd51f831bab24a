#!/usr/bin/env bash
# Builds and starts the tool. When no device or network line is mapped at COM1, a simulated
# KAV40 is started there for the session and its link removed when the tool exits.
# ./run.sh --no-sim skips it.
set -euo pipefail
cd "$(dirname "$0")"
use_sim=1
case "${1:-}" in
    "") ;;
    --no-sim) use_sim=0 ;;
    *) echo "usage: $0 [--no-sim]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
scripts/setup-shared-folder.sh
# Only what the session runs: the test suite is test.sh's business.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target kavtool kavsim manual

shared=/var/lib/kavtool
link="$shared/ports/com1"
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] || return 0
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    # The simulator removes its own link; a link to a pty left behind is ours all the same.
    if [ -L "$link" ] && [[ "$(readlink "$link")" == /dev/pts/* ]]; then rm -f "$link"; fi
}
trap cleanup EXIT

if [ $use_sim -eq 1 ]; then
    # A network line assigned to COM1 comes before its link: the tool would never reach a
    # simulator there.
    if [ -e "$link.net" ] || [ -L "$link.net" ]; then
        echo "COM1 leads to the network line in $link.net: no simulator started."
    elif [ -L "$link" ] && [ ! -e "$link" ]; then
        echo "COM1 ($link) points to $(readlink "$link"), which is missing: no simulator started."
    elif [ ! -e "$link" ]; then
        build/release/src/sim/kavsim --model KAV40 --options 15 --link "$link" >/dev/null &
        sim_pid=$!
        for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
        if [ -e "$link" ]; then
            echo "A simulated KAV40 answers on COM1 ($link) until the tool exits."
        else
            echo "The simulator did not come up on $link; starting the tool without it." >&2
        fi
    fi
fi

build/release/src/gui/kavtool
