#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests use (only what is missing).
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-qpa-plugins
  libsqlite3-dev libpq-dev postgresql zlib1g-dev libcrypto++-dev libzip-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libxlsxwriter-dev poppler-utils
  unzip zip python3 python3-pyftpdlib xvfb xauth desktop-file-utils
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
