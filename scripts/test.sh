#!/usr/bin/env bash
# Sets up, builds and runs every test suite; ends with one line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/lib/tap.sh
source scripts/lib/spread.sh
build="$root/build/test"
reports="$build/reports"

# Wall time per layer, for the closing lines.
layer_names=()
layer_seconds=()
layer_started=$SECONDS
begin_layer() { layer_started=$SECONDS; }
end_layer() { layer_names+=("$1"); layer_seconds+=($((SECONDS - layer_started))); }

begin_layer
bash scripts/setup.sh --test || exit 1
# The test build talks to stand-ins on loopback: the cloud backend, the update server and the
# image proxy (on 127.0.0.2, loopback that the page does not count as local, so its calls take the
# shell's HTTP service as they do in production).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTOLVANE_CLOUD_ORIGIN=http://127.0.0.1:18071 -DTOLVANE_UPDATE_SERVER=http://127.0.0.1:18072 \
  -DTOLVANE_IMAGE_PROXY_ORIGIN=http://127.0.0.2:18073 || exit 1
cmake --build "$build" || exit 1
end_layer "build"
rm -rf "$reports" && mkdir -p "$reports"

passed=0
failed=0
add_counts() { passed=$((passed + $1)); failed=$((failed + $2)); }

# A virtual display and a session bus of their own, for whatever opens a window or a tray icon.
headed() {
  dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" env WEBKIT_DISABLE_DMABUF_RENDERER=1 "$@"
}

# Native units and integration, as many at once as this process has cores (nproc honours the
# process's affinity, so `taskset -c 0,1` means two).
begin_layer
headed ctest --test-dir "$build" --output-on-failure -j "$(nproc)" 2>&1 | tee "$reports/ctest.log"
ctest_status=${PIPESTATUS[0]}
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$reports/ctest.log" | tail -n 1)
if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
  add_counts $((BASH_REMATCH[2] - BASH_REMATCH[1])) "${BASH_REMATCH[1]}"
elif ((ctest_status != 0)); then
  add_counts 0 1
fi
end_layer "CTest"

# Page logic.
begin_layer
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
end_layer "Vitest"

# The page's layers (web/.dependency-cruiser.cjs) and its lint (web/eslint.config.js): one count each.
begin_layer
for check in "depcruise --config .dependency-cruiser.cjs ." "eslint ."; do
  # shellcheck disable=SC2086 # the check's words are its arguments
  if (cd web && npx $check) 2>&1 | tee -a "$reports/lint.log"; [[ ${PIPESTATUS[0]} -eq 0 ]]; then
    add_counts 1 0
  else
    add_counts 0 1
  fi
done
end_layer "lint"

# The built page in headless Chromium, with a stand-in for the bridge. The page is built first, on
# its own, so that no browser file's time limit pays for the build; the files copy that build.
begin_layer
node tests/browser/support/build-page.mjs 2>&1 | tee "$reports/browser-build.log"
browser_build_status=${PIPESTATUS[0]}
((browser_build_status == 0)) || add_counts 0 1
end_layer "browser page build"
begin_layer
# Several files at once, each in a network namespace of its own where the machine allows (the
# stand-ins' ports are fixed), one per core up to four; the largest files go first. Every file's
# suite has its own limit; node's (which also bounds the file as a whole) only catches a hang.
browser_files=($(ls -S tests/browser/*.test.mjs))
browser_workers=$(spread_workers 4)
echo "Browser: ${#browser_files[@]} files on $browser_workers worker(s)"
spread_files "$browser_workers" "$reports/browser" \
  node --test --test-concurrency=1 --test-timeout=900000 --test-reporter=tap -- "${browser_files[@]}"
browser_status=$?
cat "$reports"/browser/*.tap >"$reports/browser.tap"
spread_show_failures "$reports"/browser
read -r browser_passed browser_failed < <(spread_totals "$reports/browser")
add_counts "$browser_passed" "$browser_failed"
end_layer "browser"

# The real app, driven through WebDriver and the desktop's own channels.
begin_layer
bash scripts/e2e.sh "$build" 2>&1 | tee "$reports/e2e.log"
e2e_status=${PIPESTATUS[0]}
if [[ $(grep -E '^E2E [0-9]+ passed, [0-9]+ failed$' "$reports/e2e.log" | tail -n 1) =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed ]]; then
  add_counts "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
elif ((e2e_status != 0)); then
  add_counts 0 1
fi
end_layer "end-to-end"

# The failed tests by name, so the closing lines of a run say what to look at.
if ((failed > 0)); then
  echo "Failed:"
  sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$reports/ctest.log" |
    grep -E '^[[:space:]]+[0-9]+ - ' | sed 's/^[[:space:]]*/  ctest: /'
  if [[ -f "$reports/vitest.json" ]]; then
    node -e '
      const r = require(process.argv[1]);
      for (const file of r.testResults) {
        if (file.status === "failed" && file.assertionResults.every((t) => t.status !== "failed"))
          console.log(`  vitest: ${file.name}: ${(file.message || "").split("\n")[0]}`);
        for (const t of file.assertionResults)
          if (t.status === "failed") console.log(`  vitest: ${t.fullName}`);
      }
    ' "$reports/vitest.json"
  fi
  for report in "$reports/browser.tap" "$build/e2e-report.tap"; do
    grep -E '^[[:space:]]*not ok ' "$report" 2>/dev/null | sed "s/^[[:space:]]*/  $(basename "$report"): /"
  done
fi
echo "Wall time per layer:"
for i in "${!layer_names[@]}"; do
  printf '  %-20s %5d s\n' "${layer_names[i]}" "${layer_seconds[i]}"
done
printf '  %-20s %5d s\n' "total" "$SECONDS"
echo "$passed passed, $failed failed"
((failed == 0 && ctest_status == 0 && vitest_status == 0 && browser_build_status == 0 && browser_status == 0 && e2e_status == 0))
