#!/usr/bin/env bash
# Builds and starts the tool. When no device is mapped at COM1, a simulated KAV40 is started
# there for the session. ./run.sh --no-sim skips the simulator.
set -euo pipefail
cd "$(dirname "$0")"
use_sim=1
[ "${1:-}" = "--no-sim" ] && use_sim=0

scripts/install-deps.sh
scripts/setup-shared-folder.sh
scripts/build.sh build/release

shared=/var/lib/kavtool
link="$shared/ports/com1"
sim_pid=""
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null; true; }
trap cleanup EXIT

if [ $use_sim -eq 1 ] && [ ! -e "$link" ]; then
    build/release/src/sim/kavsim --model KAV40 --options 15 --link "$link" &
    sim_pid=$!
    for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
    echo "A simulated KAV40 answers on COM1 ($link) until the tool exits."
fi

build/release/src/gui/kavtool
