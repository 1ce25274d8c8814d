#!/usr/bin/env bash
# Checks that the release programs carry Debian's standard hardening: PIE,
# full RELRO (GNU_RELRO and BIND_NOW), the stack protector and
# _FORTIFY_SOURCE's checked functions.
#   scripts/check-hardening.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: scripts/check-hardening.sh BUILD_DIR}
command -v readelf >/dev/null 2>&1 || { echo "hardening check: readelf is missing (binutils)" >&2; exit 1; }

# The window program only exists when it was built.
programs=(app/server/kolvex-test-server bench/kolvex-bench)
optional=(app/kolvex-gui)

status=0
checked=0
check() {
  local bin=$1 missing=()
  local header dynamic segments symbols
  header=$(readelf -h -W "$bin")
  dynamic=$(readelf -d -W "$bin")
  segments=$(readelf -l -W "$bin")
  symbols=$(readelf --dyn-syms -W "$bin")
  # A static program imports nothing: its own symbol table shows what it
  # links in.
  if ! grep -q 'NEEDED' <<<"$dynamic"; then symbols=$(readelf -s -W "$bin"); fi
  grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" && grep -Eq 'FLAGS_1.*\bPIE\b' <<<"$dynamic" || missing+=("PIE")
  grep -q 'GNU_RELRO' <<<"$segments" || missing+=("GNU_RELRO")
  grep -Eq '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" || missing+=("BIND_NOW")
  grep -q '__stack_chk_fail' <<<"$symbols" || missing+=("stack protector (__stack_chk_fail)")
  grep -Eq '__[a-z0-9_]+_chk(@|[[:space:]]|$)' <<<"$(grep -v '__stack_chk_fail' <<<"$symbols")" ||
    missing+=("_FORTIFY_SOURCE (no __*_chk function)")
  checked=$((checked + 1))
  if [ ${#missing[@]} -gt 0 ]; then
    local list
    list=$(printf '%s, ' "${missing[@]}")
    echo "hardening check: $bin lacks ${list%, }" >&2
    status=1
  else
    echo "hardening check: $bin ok"
  fi
}

for p in "${programs[@]}"; do
  if [ ! -f "$build/$p" ]; then
    echo "hardening check: $build/$p was not built" >&2
    status=1
    continue
  fi
  check "$build/$p"
done
for p in "${optional[@]}"; do
  if [ -f "$build/$p" ]; then check "$build/$p"; fi
done
if [ "$status" -ne 0 ]; then
  echo "hardening check failed: build release programs with the top CMakeLists.txt's hardening flags" >&2
fi
exit "$status"
