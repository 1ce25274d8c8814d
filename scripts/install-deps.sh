#!/usr/bin/env bash
# Puts every build, run and test dependency in place on Debian 12.
# Idempotent and non-interactive: installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git python3
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The tests read the Markdown back as a CommonMark reader (pipe tables too).
  libcmark-gfm-dev libcmark-gfm-extensions-dev
  zlib1g-dev libicu-dev
  # For the PDF engine (pdf-morvath/): PDF objects and font programs.
  libqpdf-dev libfreetype-dev
  # kolvex-bench links statically: nettle's archive answers QPDF's GnuTLS calls.
  nettle-dev libgnutls28-dev
  # Its predefined CMaps, turned into binary CMaps at build time.
  poppler-data
  nlohmann-json3-dev libcpp-httplib-dev libcurl4-openssl-dev libssl-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  xvfb xauth chromium
  imagemagick xdotool fonts-noto-cjk
)
# Node.js may come from elsewhere with npm built in; Debian's npm conflicts with it.
if ! command -v npm >/dev/null 2>&1; then packages+=(nodejs npm); fi

# One dpkg-query for the whole list: a start that finds nothing missing stays quick.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
