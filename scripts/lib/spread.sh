# Sourced by the test scripts. Runs test files on several workers at once, each file in a network
# namespace of its own where the machine allows one, so that the fixed loopback ports the stand-ins
# listen on (18060-18064, 7726, ...) are free for every file. Without namespaces the files run one
# at a time.
#
#   spread_files <workers> <report folder> <command...> -- <file...>
#
# runs `<command...> <file>` for every file, at most <workers> at once, with SPREAD_SLOT set to the
# worker's number (from 0, for whatever must differ between workers, such as a display number);
# writes each file's output to "<report folder>/<n>-<file name>.tap" and its exit status beside it,
# says one line per finished file, and returns non-zero if any file's command did.

# Whether this process may make a network namespace of its own with a working loopback; asked of
# the system once a run.
private_network_works() {
  if [[ -z ${SPREAD_PRIVATE_NETWORK:-} ]]; then
    if unshare -n sh -c 'ip link set lo up' >/dev/null 2>&1; then SPREAD_PRIVATE_NETWORK=yes; else SPREAD_PRIVATE_NETWORK=no; fi
    export SPREAD_PRIVATE_NETWORK
  fi
  [[ $SPREAD_PRIVATE_NETWORK == yes ]]
}

# The number of workers for a suite that wants at most <cap> at once: one per core this process may
# run on, at least one; one only, where files cannot have a network of their own.
spread_workers() {
  local cap=$1 cores
  cores=$(nproc)
  if ! private_network_works; then
    echo 1
  elif ((cores < cap)); then
    echo "$((cores > 0 ? cores : 1))"
  else
    echo "$cap"
  fi
}

# `in_private_network <command...>`: the command in a network namespace of its own, loopback up;
# as it is where there is none to be had.
in_private_network() {
  if private_network_works; then
    unshare -n bash -c 'ip link set lo up && exec "$@"' in-private-network "$@"
  else
    "$@"
  fi
}

spread_files() {
  local workers=$1 reports=$2
  shift 2
  local command=()
  while (($# > 0)) && [[ $1 != -- ]]; do
    command+=("$1")
    shift
  done
  shift
  local files=("$@")
  mkdir -p "$reports"
  local queue="$reports/.queue"
  echo 0 >"$queue"

  # Hands out the next file's index, one caller at a time.
  take() {
    local index
    {
      flock 9
      index=$(<"$queue")
      echo $((index + 1)) >"$queue"
    } 9>>"$queue.lock"
    echo "$index"
  }

  worker() {
    local index file report status failed=0
    export SPREAD_SLOT=$1
    while index=$(take) && ((index < ${#files[@]})); do
      file=${files[index]}
      report=$(printf '%s/%02d-%s.tap' "$reports" "$index" "$(basename "$file")")
      in_private_network "${command[@]}" "$file" >"$report" 2>&1
      status=$?
      echo "$status" >"$report.status"
      if ((status == 0)); then
        echo "ok: $file"
      else
        echo "FAILED (exit $status): $file"
        failed=1
      fi
    done
    return "$failed"
  }

  private_network_works || true # asked here once, for every worker
  local pids=() slot status=0
  for ((slot = 0; slot < workers; slot++)); do
    worker "$slot" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  rm -f "$queue" "$queue.lock"
  return "$status"
}

# `spread_totals <report folder>` prints "<passed> <failed>" summed over the files' reports (see
# tap_totals): a file whose run ended without a summary, or failed without a failing test, counts
# one failure.
spread_totals() {
  local reports=$1 passed=0 failed=0 report p f
  for report in "$reports"/*.tap; do
    [[ -e $report ]] || continue
    read -r p f < <(tap_totals "$report" "$(cat "$report.status" 2>/dev/null || echo 1)")
    passed=$((passed + p))
    failed=$((failed + f))
  done
  echo "$passed $failed"
}

# `spread_show_failures <report folder>` prints the last lines of every file whose run failed, so
# that a log says what went wrong without the reports at hand.
spread_show_failures() {
  local report
  for report in "$1"/*.tap; do
    [[ -e $report && $(cat "$report.status" 2>/dev/null) != 0 ]] || continue
    echo "--- $(basename "$report") (the last 150 lines)"
    tail -n 150 "$report"
  done
}
