#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the program.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.ccache}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"

gui=build/release/app/kolvex-gui
if [ ! -x "$gui" ]; then
  echo "built: the converter library, its tests and bench/kolvex-bench (build/release)."
  echo "the desktop program is not built yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "built: $gui"
  echo "kolvex-gui is a desktop program and needs a graphical display, but this session has none"
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop session, or run it"
  echo "inside a virtual display, for example: xvfb-run -a $gui"
  exit 1
fi
exec "$gui"
