#!/bin/bash
# Runs the shell benchmark: the application against the bare web view floor, on a virtual display
# with a session bus of its own. Usage: run.sh <build dir> [--rounds N] [--calls N] [--json file]
set -euo pipefail
build=${1:?usage: run.sh <build dir> [--rounds N] [--calls N] [--json file]}
shift
here=$(cd "$(dirname "$0")" && pwd)
app=$build/src/tol-vane-desktop
floor=$build/bench/shell/bare_webview
for program in "$app" "$floor"; do
  [[ -x $program ]] || { echo "run.sh: $program is not built" >&2; exit 1; }
done
# The session's own services (the accessibility bus among them) put their sockets under HOME or
# XDG_RUNTIME_DIR; private ones keep this run apart from any other session on the machine. Each
# launch gets fresh folders of its own besides.
session=$(mktemp -d /tmp/tolvane-shell-session-XXXXXX)
trap 'rm -rf "$session"' EXIT
mkdir -m 700 "$session/home" "$session/runtime"
export HOME=$session/home XDG_RUNTIME_DIR=$session/runtime
export WEBKIT_DISABLE_DMABUF_RENDERER=1
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" \
  node "$here/shell_bench.mjs" --app "$app" --floor "$floor" "$@"
