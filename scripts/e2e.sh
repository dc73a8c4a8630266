#!/usr/bin/env bash
# Runs the end-to-end suite (tests/e2e) against an app already built in the given build folder,
# on a private X server and session bus. Builds nothing. Ends with "E2E <n> passed, <n> failed".
#   scripts/e2e.sh <build folder>     e.g. scripts/e2e.sh build/test
# Needs the build's app and tests (the helpers in <build>/tests/e2e), Node 20 and the Debian
# packages webkit2gtk-driver xvfb xauth dbus xdotool libglib2.0-bin.
set -uo pipefail

if (($# != 1)); then
  echo "usage: $0 <build folder>" >&2
  exit 2
fi
# Taken from where the caller stands, before moving to the repository.
build=$(cd "$1" 2>/dev/null && pwd) || { echo "no build folder $1" >&2; exit 2; }
cd "$(dirname "$0")/.." || exit 2
source scripts/lib/tap.sh

export TOLVANE_APP="$build/src/tol-vane-desktop"
export TOLVANE_E2E_TOOLS="$build/tests/e2e"
export TOLVANE_E2E_ARTIFACTS="$build/e2e-artifacts"
for needed in "$TOLVANE_APP" "$TOLVANE_E2E_TOOLS/tolvane-e2e-close-window" "$TOLVANE_E2E_TOOLS/tolvane-e2e-fake-watcher" \
  "$TOLVANE_E2E_TOOLS/tolvane-e2e-iconify-watch" \
  "$TOLVANE_E2E_TOOLS/tolvane-e2e-main-thread-check.so"; do
  [[ -x $needed ]] || { echo "missing $needed: build the app and the native tests first" >&2; exit 2; }
done
for tool in dbus-run-session xvfb-run xauth WebKitWebDriver xdotool gdbus node; do
  command -v "$tool" >/dev/null || { echo "missing $tool (see the packages at the top of $0)" >&2; exit 2; }
done

report="$build/e2e-report.tap"
rm -rf "$TOLVANE_E2E_ARTIFACTS"
# Every test has its own limit; the outer one only catches a runner that hangs as a whole. The
# suite runs one test at a time and on a small, busy machine takes many times what it takes on a
# quiet one, so the outer limit is hours, not minutes.
timeout --kill-after=30 10800 \
  dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" \
  env WEBKIT_DISABLE_DMABUF_RENDERER=1 \
  node --test --test-concurrency=1 --test-timeout=300000 --test-reporter=tap tests/e2e/*.test.mjs |
  tee "$report"
status=${PIPESTATUS[0]}

read -r passed failed < <(tap_totals "$report" "$status")
echo "E2E $passed passed, $failed failed"
((failed == 0))
