#!/bin/bash
# Runs the sign-in page CPU benchmark: the application sitting on its sign-in page, against the same
# page with the brand illustration held still, on a virtual display with a session bus of its own.
# Usage: run.sh <build dir> [--rounds N] [--seconds N] [--before <older build of the app>] [--json file]
set -euo pipefail
build=${1:?usage: run.sh <build dir> [--rounds N] [--seconds N] [--before <program>] [--json file]}
shift
here=$(cd "$(dirname "$0")" && pwd)
app=$build/src/tol-vane-desktop
[[ -x $app ]] || { echo "run.sh: $app is not built" >&2; exit 1; }
# Private session folders, as in bench/shell/run.sh: the session's own services keep their sockets there.
session=$(mktemp -d /tmp/tolvane-brand-session-XXXXXX)
trap 'rm -rf "$session"' EXIT
mkdir -m 700 "$session/home" "$session/runtime"
export HOME=$session/home XDG_RUNTIME_DIR=$session/runtime
export WEBKIT_DISABLE_DMABUF_RENDERER=1
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" \
  node "$here/sign_in_cpu.mjs" --app "$app" "$@"
