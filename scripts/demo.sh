#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo data folder with the starting data and a
# small set of master data to work with (once) and starts QnRun on it.
#
# The demo is a site like any other: once its last MID return is more than 14 days old the
# counter program refuses the agreement screen. When the demo folder is past that, this script
# says so and offers to make it afresh (asked on a terminal; "--remake" remakes the demo folder
# without asking, whatever its age).
set -euo pipefail
cd "$(dirname "$0")/.."
REMAKE=no
for arg in "$@"; do
  case "$arg" in
    --remake) REMAKE=yes ;;
    *) echo "usage: $0 [--remake]" >&2; exit 2 ;;
  esac
done
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
DEMO=${DEMO_DIR:-$HOME/.local/share/Quintarell/Demo}
MAKEDATA="$BUILD_DIR/tools/makedata/qnmakedata"

remake_demo() {
  # Only a folder that holds the data of a site is removed.
  if [ -n "$DEMO" ] && [ -f "$DEMO/tables.sqlite" ]; then
    echo "Making the demo data folder $DEMO afresh"
    rm -rf -- "$DEMO"
  fi
}

if [ -x "$MAKEDATA" ]; then
  if [ "$REMAKE" = yes ]; then
    remake_demo
  elif [ -f "$DEMO/tables.sqlite" ]; then
    status=0
    "$MAKEDATA" --check-demo "$DEMO" || status=$?
    if [ "$status" -eq 3 ]; then
      answer=n
      if [ -t 0 ]; then
        read -r -p "Make the demo data folder afresh (everything entered in it is lost)? [y/N] " answer || answer=n
      fi
      case "$answer" in
        [yY]*) remake_demo ;;
        *) echo "The demo is kept as it is. To make it afresh, run: $0 --remake" ;;
      esac
    fi
  fi
  "$MAKEDATA" --demo "$DEMO"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$BUILD_DIR/apps/qnrun" "$DEMO"
fi
exec "$BUILD_DIR/apps/qnrun" "$DEMO"
