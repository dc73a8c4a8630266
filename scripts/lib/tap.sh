# Sourced by the test scripts. tap_totals <report> <runner exit status> prints "<passed> <failed>"
# from the closing summary of a `node --test --test-reporter=tap` run. A test cut off by a failed
# hook counts as cancelled, hence failed; a run without a summary, or one that failed without a
# failing test, counts one failure.
tap_totals() {
  local report=$1 status=$2 passed failed cancelled
  count() { grep -E "^# $1 [0-9]+$" "$report" | tail -n 1 | awk '{print $3}'; }
  passed=$(count pass)
  failed=$(count fail)
  cancelled=$(count cancelled)
  if [[ -z $passed || -z $failed ]]; then
    passed=${passed:-0}
    failed=$((${failed:-0} + 1))
  fi
  failed=$((failed + ${cancelled:-0}))
  if ((status != 0 && failed == 0)); then failed=1; fi
  echo "$passed $failed"
}
