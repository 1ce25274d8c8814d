#!/usr/bin/env bash
# Installs what is missing, builds the desktop program (only its own targets:
# the tests, fuzz seeds and benchmarks are the test command's) and starts it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=build/release
log=$build/start-build.log

echo "== checking the packages"
bash scripts/install-deps.sh

source scripts/build-env.sh

# Configured once; later the build itself re-runs CMake when a CMake file changed.
# A folder configured from another checkout, or half configured, is done afresh;
# so is one the test command configured to fail on warnings.
configured_here() {
  [ -f "$build/build.ninja" ] && [ -f "$build/CMakeCache.txt" ] &&
    grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt" &&
    grep -qxF "KOLVEX_WERROR:BOOL=OFF" "$build/CMakeCache.txt"
}
if ! configured_here; then
  echo "== configuring ($build)"
  configure_release_build
fi

# One progress line per tenth of the work (a line that updates itself on a
# terminal); the compiler's own output goes to the log, shown when a step fails.
show_progress() {
  local line finished total shown=-1 last_total=0
  while IFS= read -r line; do
    # CMake's own checks of the build files are not the program's steps.
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ Re-(checking|running) ]] && continue
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    finished=${BASH_REMATCH[1]}
    total=${BASH_REMATCH[2]}
    if ((total != last_total)); then
      last_total=$total
      shown=-1
    fi
    if [ -t 1 ]; then
      printf '\r   %d/%d steps (%d%%)' "$finished" "$total" $((finished * 100 / total))
      shown=0
    elif ((finished * 10 / total != shown)); then
      shown=$((finished * 10 / total))
      printf '   %d/%d steps (%d%%)\n' "$finished" "$total" $((finished * 100 / total))
    fi
  done
  if [ -t 1 ] && ((last_total)); then echo; fi
}

gui=$build/app/kolvex-gui
if ninja -C "$build" -t query kolvex-gui >/dev/null 2>&1; then
  echo "== building kolvex-gui (compiler output in $log)"
  started=$SECONDS
  if ! NINJA_STATUS='[%f/%t] ' cmake --build "$build" -j "$(nproc)" --target kolvex-gui 2>&1 | tee "$log" | show_progress; then
    echo "the build failed; the failing steps:"
    grep -A 40 '^FAILED: ' "$log" | head -n 200 || true
    echo "(the whole build output: $log)"
    exit 1
  fi
  echo "   done in $((SECONDS - started)) s"
fi

if [ ! -x "$gui" ]; then
  echo "this build ($build) has no desktop program: kolvex-gui is not among its targets."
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
