#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the program.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.ccache}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"

if [ -x build/release/app/kolvex-gui ]; then
  exec build/release/app/kolvex-gui
fi
echo "built: the converter library, its tests and bench/kolvex-bench (build/release)."
echo "the desktop program is not built yet."
