#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo data folder with the starting data and a
# small set of master data to work with (once) and starts QnRun on it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
DEMO=${DEMO_DIR:-$HOME/.local/share/Quintarell/Demo}
if [ -x "$BUILD_DIR/tools/makedata/qnmakedata" ]; then
  "$BUILD_DIR/tools/makedata/qnmakedata" --demo "$DEMO"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$BUILD_DIR/apps/qnrun" "$DEMO"
fi
exec "$BUILD_DIR/apps/qnrun" "$DEMO"
