#!/usr/bin/env bash
# Sets up, builds and runs every test suite; ends with one line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/test"
reports="$build/reports"

bash scripts/setup.sh --test || exit 1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug || exit 1
cmake --build "$build" || exit 1
rm -rf "$reports" && mkdir -p "$reports"

passed=0
failed=0
add_counts() { passed=$((passed + $1)); failed=$((failed + $2)); }

# Native units and integration.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --output-junit "$reports/ctest.xml"
ctest_status=$?
if [[ -f "$reports/ctest.xml" ]]; then
  read -r total failures < <(python3 - "$reports/ctest.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot()
print(int(suite.get("tests", 0)) - int(suite.get("skipped", 0) or 0), int(suite.get("failures", 0)) + int(suite.get("errors", 0) or 0))
PY
  )
  add_counts $((total - failures)) "$failures"
elif ((ctest_status != 0)); then
  add_counts 0 1
fi

# Page logic.
(cd web && npx vitest run --reporter=default --reporter=json --outputFile="$reports/vitest.json")
vitest_status=$?
if [[ -f "$reports/vitest.json" ]]; then
  read -r ok bad < <(node -e '
    const r = require(process.argv[1]);
    console.log(r.numPassedTests, r.numFailedTests + (r.numRuntimeErrorTestSuites || 0));
  ' "$reports/vitest.json")
  add_counts "$ok" "$bad"
elif ((vitest_status != 0)); then
  add_counts 0 1
fi

echo "$passed passed, $failed failed"
((failed == 0 && ctest_status == 0 && vitest_status == 0))
