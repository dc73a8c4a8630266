#!/usr/bin/env bash
# Starts Tolvane against the stand-ins of tests/fakes/ instead of the cloud, to try every page by
# hand: a build with the cloud, update server and image proxy on loopback, the fake cloud with its
# account (user "tester", password "secret123"), the update and image servers, the image proxy
# (for 对话编辑), and a resource folder whose binaries/ hold the node runtime and, as the app's
# sidecars, the agent server, data service and memory service stand-ins. The app runs with a home
# and XDG folders of its own; every stand-in goes when it ends (Ctrl-C included).
#
#   bash scripts/try.sh [--keep | --keep-in <folder>] [--profile] [--app <executable>] [--setup-only]
#
#   --keep            keep the home and XDG folders in build/try-state/ between runs: sign in once
#   --keep-in <dir>   the same, in <dir>
#   --profile         a shop profile in the memory service: the signed-in frame at once rather
#                     than the onboarding page
#   --app <file>      run this executable (a build whose cloud and image proxy are on loopback,
#                     as build/test's); installs and builds nothing
#   --setup-only      start everything but the app, print the environment to start it with, and
#                     wait until stopped (Ctrl-C or SIGTERM)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
fakes="$repo/tests/fakes"

# Fixed by the app and by the test build: the cloud, update server and image proxy it calls, and
# the ports of the sidecars and the agent server, which the app reclaims from whoever holds them at
# start-up. The proxy is on a loopback address the page does not treat as local, so that its calls
# take the shell's HTTP service as they do in production.
CLOUD_PORT=18071
UPDATE_PORT=18072
IMAGE_PROXY_HOST=127.0.0.2
IMAGE_PROXY_PORT=18073
APP_PORTS=(18060 18061 18062 18063 18064 7726)

usage() { sed -n '9,18p' "$0" | sed 's/^# \{0,1\}//'; }

keep_dir=""
profile=false
app=""
setup_only=false
while (($# > 0)); do
  case $1 in
    --keep) keep_dir="$repo/build/try-state" ;;
    --keep-in) (($# >= 2)) || { usage >&2; exit 2; }; keep_dir=$2; shift ;;
    --profile) profile=true ;;
    --app) (($# >= 2)) || { usage >&2; exit 2; }; app=$2; shift ;;
    --setup-only) setup_only=true ;;
    -h | --help) usage; exit 0 ;;
    *) echo "unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done

say() { printf '[try] %s\n' "$*"; }
fail() { printf '[try] %s\n' "$*" >&2; exit 1; }

# port_answers <port> [<host>, 127.0.0.1 by default]
port_answers() { (exec 3<>"/dev/tcp/${2:-127.0.0.1}/$1") 2>/dev/null; }

if [[ -z $app ]]; then
  bash scripts/setup.sh
  cmake -S . -B build/try -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF \
    -DTOLVANE_CLOUD_ORIGIN="http://127.0.0.1:$CLOUD_PORT" -DTOLVANE_UPDATE_SERVER="http://127.0.0.1:$UPDATE_PORT" \
    -DTOLVANE_IMAGE_PROXY_ORIGIN="http://$IMAGE_PROXY_HOST:$IMAGE_PROXY_PORT"
  cmake --build build/try --target tol-vane-desktop
  app="$repo/build/try/src/tol-vane-desktop"
fi
[[ -x $app ]] || fail "no executable $app"
app=$(realpath "$app")
node=$(command -v node) || fail "node is missing (bash scripts/setup.sh installs it)"
node=$(realpath "$node")
ws="$repo/web/node_modules/ws"
[[ -d $ws ]] || fail "the page's packages are missing ($ws): build once, or run npm ci in web/"

for port in "$CLOUD_PORT" "$UPDATE_PORT" "${APP_PORTS[@]}"; do
  if port_answers "$port"; then
    holder=$(lsof -nP -iTCP:"$port" -sTCP:LISTEN 2>/dev/null | awk 'NR == 2 {print $1 " (pid " $2 ")"}' || true)
    fail "port $port is in use${holder:+ by $holder}; stop it first (the app would take the sidecar ports from it)"
  fi
done
if port_answers "$IMAGE_PROXY_PORT" "$IMAGE_PROXY_HOST"; then
  fail "$IMAGE_PROXY_HOST:$IMAGE_PROXY_PORT is in use; stop it first (the image proxy stand-in listens there)"
fi

# ---- folders: the app's home and XDG folders, its resource folder, the stand-ins' logs

# A kept folder is marked as one, so that a folder of the user's is never filled or emptied.
marker=".tolvane-try"
if [[ -n $keep_dir ]]; then
  if [[ -d $keep_dir && ! -e $keep_dir/$marker && -n $(ls -A "$keep_dir") ]]; then
    fail "$keep_dir holds other files: give --keep-in a new or empty folder, or one an earlier run kept"
  fi
  mkdir -p "$keep_dir"
  root=$(realpath "$keep_dir")
  touch "$root/$marker"
else
  root=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-try.XXXXXX")
fi
resources="$root/resources"
logs="$root/logs"
stand_in_pids=()
app_pid=""
sleeper=""

# Processes running a file of the resource folder: the sidecars an app started from it. One grep
# over every command line (it finds itself too, gone by the time it is answered).
sidecar_pids() {
  grep -laF "$resources/" /proc/[0-9]*/cmdline 2>/dev/null | cut -d/ -f3
  return 0
}

cleanup() {
  local status=$? pid left
  # Bounded, and not to be cut short by an impatient second Ctrl-C.
  trap '' INT TERM HUP
  trap - EXIT
  set +e
  if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
    kill -INT "$app_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$app_pid" 2>/dev/null || true
  fi
  [[ -n $sleeper ]] && kill "$sleeper" 2>/dev/null
  # Each stand-in leads a process group of its own.
  for pid in "${stand_in_pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for _ in $(seq 25); do
    left=0
    for pid in "${stand_in_pids[@]}"; do kill -0 -- "-$pid" 2>/dev/null && left=1; done
    ((left == 0)) && break
    sleep 0.2
  done
  for pid in "${stand_in_pids[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
  # Sidecars outlive an app that was killed rather than closed.
  for pid in $(sidecar_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  if [[ -n $keep_dir ]]; then
    say "kept the home and XDG folders in $root"
  else
    rm -rf "$root"
  fi
  say "stand-ins stopped"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mkdir -p "$root"/{home,data,config,cache,runtime} "$logs"
chmod 700 "$root/runtime"
rm -rf "$resources"
binaries="$resources/binaries"
mkdir -p "$binaries"/{node,veyra-server-node/node_modules,xiaohongshu-mcp-node,memory-mcp-node}
ln -s "$node" "$binaries/node/node-linux-$([[ $(uname -m) == aarch64 ]] && echo arm64 || echo x64)"
# The agent server writes its record beside itself, so it is copied; `ws` is found beside it.
cp "$fakes/agent-server/index.cjs" "$fakes/agent-server/fake-server.cjs" "$binaries/veyra-server-node/"
echo '{}' >"$binaries/veyra-server-node/fake-control.json"
ln -s "$ws" "$binaries/veyra-server-node/node_modules/ws"
# Linked, so that each finds its fixture and modules beside its own file.
ln -s "$fakes/xiaohongshu-service.cjs" "$binaries/xiaohongshu-mcp-node/http-server.cjs"
ln -s "$fakes/memory-sidecar.cjs" "$binaries/memory-mcp-node/index.cjs"
if $profile; then cp "$fakes/memory-shop-profile.json" "$binaries/memory-mcp-node/seed.json"; fi

# Pictures for the image server: a few colour gradients.
mkdir -p "$root/pictures"
"$node" -e '
  const { writeFileSync } = require("node:fs");
  const { makePng } = require(process.argv[1]);
  for (const name of ["photo-1", "photo-2", "photo-3"]) writeFileSync(`${process.argv[2]}/${name}.png`, makePng(name, 640, 480));
' "$fakes/xiaohongshu-service.cjs" "$root/pictures"

# ---- stand-ins beside the app, each in a process group of its own

start_stand_in() {
  local name=$1
  shift
  setsid "$@" >"$logs/$name.log" 2>&1 </dev/null &
  stand_in_pids+=("$!")
}

# Waits until `check` succeeds, or fails naming the stand-in whose log says why.
wait_for() {
  local name=$1 pid=${stand_in_pids[-1]}
  shift
  for _ in $(seq 300); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  tail -n 20 "$logs/$name.log" >&2
  fail "the $name stand-in did not start (log: $logs/$name.log)"
}

cloud_args=(--port "$CLOUD_PORT")
# Kept folders keep the page's token, so the cloud keeps its accounts and tokens beside them.
if [[ -n $keep_dir ]]; then cloud_args+=(--accounts "$root/cloud-accounts.json"); fi
start_stand_in cloud "$node" "$fakes/cloud-backend.mjs" "${cloud_args[@]}"
wait_for cloud port_answers "$CLOUD_PORT"
# A manifest older than any build: the update check finds the app up to date.
start_stand_in update-server "$node" "$fakes/update-server.mjs" "$UPDATE_PORT" \
  '{"version":"0.0.0","notes":"","pub_date":"2025-01-01T00:00:00Z"}'
wait_for update-server port_answers "$UPDATE_PORT"
start_stand_in image-server "$node" "$fakes/image-server.mjs" "$root/pictures" 0
wait_for image-server grep -qE '^[0-9]+$' "$logs/image-server.log"
image_port=$(head -n 1 "$logs/image-server.log")
start_stand_in image-proxy "$node" "$fakes/image-proxy.mjs" --port "$IMAGE_PROXY_PORT" --host "$IMAGE_PROXY_HOST"
wait_for image-proxy port_answers "$IMAGE_PROXY_PORT" "$IMAGE_PROXY_HOST"

app_env=(
  "HOME=$root/home"
  "XDG_DATA_HOME=$root/data"
  "XDG_CONFIG_HOME=$root/config"
  "XDG_CACHE_HOME=$root/cache"
  "XDG_RUNTIME_DIR=$root/runtime"
  "TOLVANE_RESOURCE_DIR=$resources"
)

if $profile; then memory="with a shop profile"; else memory="no shop profile: onboarding first"; fi
if [[ -n $keep_dir ]]; then after="stay for the next run"; else after="go when the app ends (--keep keeps them)"; fi
cat <<EOF
[try] Tolvane against the stand-ins of tests/fakes/
  sign in as        user "tester", password "secret123"; the captcha is the number in its picture
  home              $root/home (the app's log in .tol-vane/logs/brindo/)
  XDG folders       XDG_DATA_HOME $root/data, XDG_CONFIG_HOME $root/config,
                    XDG_CACHE_HOME $root/cache, XDG_RUNTIME_DIR $root/runtime
  resource folder   $resources
  stand-ins         cloud http://127.0.0.1:$CLOUD_PORT/prod-api, update server on :$UPDATE_PORT,
                    pictures at http://127.0.0.1:$image_port/files/photo-1.png (photo-2, photo-3),
                    image proxy http://$IMAGE_PROXY_HOST:$IMAGE_PROXY_PORT (对话编辑 in 生图素材)
  sidecars          the app starts them: data service :18060, memory service :18064
                    ($memory), agent server :7726 once signed in
  their logs        $logs
  these folders $after
EOF

if $setup_only; then
  say "the app's environment (start it with env <these> $app):"
  printf '%s\n' "${app_env[@]}"
  say "ready; Ctrl-C or SIGTERM stops the stand-ins"
  while :; do
    sleep 3600 &
    sleeper=$!
    wait "$sleeper" || true
  done
fi

# The app stops its sidecars itself on SIGINT (a Ctrl-C reaches it from the terminal as well);
# a second signal ends it at once.
interrupts=0
on_signal() {
  interrupts=$((interrupts + 1))
  if ((interrupts == 1)); then kill -INT "$app_pid" 2>/dev/null || true; else kill -KILL "$app_pid" 2>/dev/null || true; fi
}
trap on_signal INT TERM HUP
env "${app_env[@]}" "$app" &
app_pid=$!
app_status=0
while kill -0 "$app_pid" 2>/dev/null; do
  wait "$app_pid" && app_status=0 || app_status=$?
done
app_pid=""
exit "$app_status"
