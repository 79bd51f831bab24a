#!/usr/bin/env bash
# Creates the folder shared by all users of the tool: settings, logs, recordings, port links.
set -euo pipefail
shared=/var/lib/kavtool
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ! -d "$shared/ports" ]; then
    $SUDO mkdir -p "$shared/ports"
    $SUDO chgrp dialout "$shared" "$shared/ports"
    $SUDO chmod 2775 "$shared" "$shared/ports"
fi
