#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tool need, only those missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgtest-dev libgmock-dev fonts-ipafont-gothic
          qt6-translations-l10n ccache clang libclang-rt-dev nlohmann-json3-dev libcli11-dev
          libudev-dev poppler-utils desktop-file-utils shared-mime-info libxml2-utils dpkg-dev lintian man-db
          libpaho-mqttpp-dev libpaho-mqtt-dev mosquitto mosquitto-clients libcpp-httplib-dev
          libgensio-dev ser2net openssl ca-certificates)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
