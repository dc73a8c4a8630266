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

source scripts/lib/spread.sh
reports="$build/e2e-reports"
rm -rf "$TOLVANE_E2E_ARTIFACTS" "$reports"
# Each file gets an X server and a session bus of its own (and, where the machine allows, a network
# namespace: the stand-ins' ports are fixed), so that several files run at once, one per core up to
# four; the largest files go first. Display numbers differ between workers, so that two servers
# starting at once never pick the same one.
files=($(ls -S tests/e2e/*.test.mjs))
workers=$(spread_workers 4)
echo "E2E: ${#files[@]} files on $workers worker(s)"
# Every case has its own limit; node's limit (which also bounds a file as a whole) and the outer
# one only catch a runner that hangs. On a small, busy machine a file takes many times what it
# takes on a quiet one, so those are half an hour and an hour a file, not minutes.
spread_files "$workers" "$reports" timeout --kill-after=30 3600 bash -c '
  dbus-run-session -- xvfb-run -a -n $((100 + SPREAD_SLOT * 20)) -s "-screen 0 1280x800x24" \
    env WEBKIT_DISABLE_DMABUF_RENDERER=1 \
    node --test --test-concurrency=1 --test-timeout=1800000 --test-reporter=tap "$1"' e2e-file -- "${files[@]}"
status=$?
cat "$reports"/*.tap >"$build/e2e-report.tap"
spread_show_failures "$reports"

read -r passed failed < <(spread_totals "$reports")
echo "E2E $passed passed, $failed failed"
((failed == 0 && status == 0))
