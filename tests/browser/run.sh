#!/usr/bin/env bash
# Browser tests of the embedded page (Debian's chromium driven by playwright-core,
# against the real server) and the window test of the real program under Xvfb.
#   tests/browser/run.sh BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: tests/browser/run.sh BUILD_DIR}" && pwd)
cd "$here"

# playwright-core never downloads a browser; Debian's chromium is used.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
want=$(node -e "console.log(require('./package-lock.json').packages['node_modules/playwright-core'].version)")
have=$(node -e "try{console.log(require('playwright-core/package.json').version)}catch(e){console.log('')}" 2>/dev/null || true)
if [ "$want" != "$have" ]; then
  if ! npm ci --no-audit --no-fund --prefer-offline; then
    echo "npm ci failed: playwright-core $want is needed for the browser tests" >&2
    exit 1
  fi
fi

for tool in /usr/bin/chromium xvfb-run xdotool import /usr/bin/convert fc-list; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool (run scripts/install-deps.sh)" >&2; exit 1; }
done

export KOLVEX_BUILD_DIR="$build"
status=0
echo "-- page tests (chromium)"
node --test --test-concurrency=1 page.test.js || status=1
echo "-- window test (Xvfb)"
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" node --test window.test.js || status=1
exit "$status"
