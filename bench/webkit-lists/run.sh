#!/bin/bash
# Runs the long-list scroll benchmark in the app itself (WebKitGTK), on a virtual display with a
# session bus of its own and a loopback of its own (the stand-ins take their fixed ports).
# Usage: run.sh <build dir> [--rounds N] [--frames N] [--step PX] [--drafts N]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build dir> [--rounds N] [--frames N] [--step PX] [--drafts N]}" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
[[ -x $build/src/tol-vane-desktop ]] || { echo "run.sh: $build/src/tol-vane-desktop is not built" >&2; exit 1; }
export TOLVANE_APP=$build/src/tol-vane-desktop TOLVANE_E2E_TOOLS=$build/tests/e2e
exec unshare -n bash -c 'ip link set lo up && exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" env WEBKIT_DISABLE_DMABUF_RENDERER=1 node "$0" "$@"' "$here/run.mjs" "$@"
