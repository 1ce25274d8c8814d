# Sourced by the scripts that build: the compiler cache, the build folders'
# configurations and the fuzz targets' seeds, so that every script builds the
# same trees the same way.

# The cache is shared by every checkout on the machine: paths are taken
# relative to the checkout, so a clone in another folder hits what any
# folder compiled.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=true

# The test command passes ON: there a warning fails the build. The start
# command builds for users, whose newer compiler may warn about more.
configure_release_build() {
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVEX_WERROR="${1:-OFF}" >/dev/null
}

# One clang tree serves the sanitizer tests and the fuzz targets: ASan and
# UBSan everywhere, with libFuzzer's coverage.
configure_instrumented_build() {
  CC=clang-14 CXX=clang++-14 cmake -S . -B build/instrumented -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
    -DKOLVEX_SANITIZE=ON -DKOLVEX_FUZZ=ON -DKOLVEX_BENCH=OFF -DKOLVEX_WERROR=ON >/dev/null
}

list_fuzz_targets() {
  find "$1" -maxdepth 2 -type f -name 'fuzz_*' -perm -u+x | sort
}

fuzz_target_name() {
  local name
  name=$(basename "$1")
  echo "${name#fuzz_}"
}

# Committed seeds sit beside their target (<library>/fuzz/<area>/seeds/<name>);
# the release tests write more under build/release/fuzz-seeds/<name>.
gather_fuzz_seeds() {
  local name=$1 into=$2 written=$3 seeds
  for seeds in $(find base converter pdf-morvath wexlid -path "*/fuzz/*seeds/$name" -type d 2>/dev/null) \
      "$written/$name"; do
    if [ -d "$seeds" ]; then cp -r "$seeds/." "$into/"; fi
  done
}
