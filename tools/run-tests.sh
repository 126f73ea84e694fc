#!/usr/bin/env bash
# The whole test run, as CI does it: set up the machine, then configure,
# build and test every preset in turn. Stops at the first failure.
#
#   bash tools/run-tests.sh
#
# LUMETA_PRESETS overrides the list of presets (space-separated);
# LUMETA_JOBS the build and test parallelism (default: the machine's
# cores, nproc).
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1

presets=(${LUMETA_PRESETS:-linux linux-asan win64 win32 linux-tsan})
jobs=${LUMETA_JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0) echo "run-tests: LUMETA_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;;
esac
logs=$repo/build/logs
summary=()
skipped=()
start=$SECONDS

# show <log> <prefix>: a step's log under its heading, indented, without
# the prefix its script puts before every line (a sed pattern): the
# heading names the step once.
show() {
  sed -e "s/^$2//" -e 's/^/   /' "$1"
}

# The tests CTest reports as skipped (a missing tool, a host that is not
# installed), by name.
ctest_skipped() {
  awk '/^The following tests did not run:/ { listing = 1; next }
    listing && /^[ \t]+[0-9]+ - / { sub(/^[ \t]+[0-9]+ - /, ""); sub(/ \(Skipped\)$/, ""); print; next }
    { listing = 0 }' "$1" | sort -u
}

finish() {
  # Wine servers linger a few seconds after their last program; let them
  # go now so that nothing of this run outlives it.
  local prefix
  for prefix in "$repo"/build/wine/*/; do
    [ -d "$prefix" ] && WINEPREFIX=${prefix%/} timeout 30 /usr/lib/wine/wineserver -w 2>/dev/null
  done
  echo
  echo "== summary"
  local line
  for line in "${summary[@]}"; do echo "  $line"; done
  if [ "${#skipped[@]}" -gt 0 ]; then
    echo "  skipped:"
    for line in "${skipped[@]}"; do echo "    $line"; done
  fi
  echo "  total $((SECONDS - start)) s"
}

step_start=$SECONDS
# The build's packages and the tools only the tests use.
if ! bash tools/install-packages.sh tests; then
  summary+=("setup: FAILED")
  finish
  exit 1
fi
summary+=("setup: ok ($((SECONDS - step_start)) s)")
mkdir -p "$logs"

# Booting a wine prefix takes a while and needs no compiler: do it while
# the first presets build. The tests wait for it through the prefix lock.
wine_prep=()
for p in "${presets[@]}"; do
  case "$p" in
    win64) bash tools/run-under-wine.sh wine64 --prepare >"$logs/wine64-prepare.log" 2>&1 & wine_prep+=($!) ;;
    win32) bash tools/run-under-wine.sh wine --prepare >"$logs/wine-prepare.log" 2>&1 & wine_prep+=($!) ;;
  esac
done

for p in "${presets[@]}"; do
  echo "== $p"
  step_start=$SECONDS
  if ! cmake --preset "$p" >"$logs/$p-configure.log" 2>&1; then
    tail -n 40 "$logs/$p-configure.log"
    summary+=("$p: configure FAILED (build/logs/$p-configure.log)")
    finish
    exit 1
  fi
  if ! cmake --build --preset "$p" -j "$jobs" >"$logs/$p-build.log" 2>&1; then
    grep -E -m 40 -A 5 "error|FAILED" "$logs/$p-build.log" || tail -n 40 "$logs/$p-build.log"
    summary+=("$p: build FAILED (build/logs/$p-build.log)")
    finish
    exit 1
  fi
  built=$((SECONDS - step_start))

  ctest_args=(--preset "$p" -j "$jobs" --output-on-failure)
  case "$p" in
    win*) for pid in "${wine_prep[@]}"; do wait "$pid" 2>/dev/null; done; wine_prep=() ;;
  esac
  step_start=$SECONDS
  if [ "$p" = "linux-tsan" ]; then
    # ThreadSanitizer only tells something about code that runs threads:
    # the tests labelled "threads" and those named for threads run.
    ctest "${ctest_args[@]}" -L threads --no-tests=ignore >"$logs/$p-test.log" 2>&1 &&
      ctest "${ctest_args[@]}" -R "[Tt]hread|[Cc]oncurren" --no-tests=ignore >>"$logs/$p-test.log" 2>&1
  else
    ctest "${ctest_args[@]}" >"$logs/$p-test.log" 2>&1
  fi
  rc=$?
  result=$(grep -E "tests passed|No tests were found" "$logs/$p-test.log" | tail -n 1)
  if [ "$rc" -ne 0 ]; then
    grep -v -E "^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|^ *Start +[0-9]+: " "$logs/$p-test.log" | tail -n 80
    summary+=("$p: tests FAILED: ${result:-see build/logs/$p-test.log}")
    finish
    exit 1
  fi
  echo "   ${result:-no tests}"
  summary+=("$p: ok, built in $built s, tested in $((SECONDS - step_start)) s: ${result:-no tests}")
  while IFS= read -r name; do
    [ -n "$name" ] && skipped+=("$p: $name")
  done < <(ctest_skipped "$logs/$p-test.log")
done

has_preset() {
  local p
  for p in "${presets[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

# The same scenario through the Linux library and both DLLs must give the
# same samples, bit for bit.
if has_preset linux && has_preset win64 && has_preset win32; then
  echo "== platforms"
  if ! bash tests/crossrender/check-platforms.sh >"$logs/platforms.log" 2>&1; then
    cat "$logs/platforms.log"
    summary+=("platforms: FAILED (build/logs/platforms.log)")
    finish
    exit 1
  fi
  show "$logs/platforms.log" 'crossrender: '
  summary+=("platforms: ok")
fi

# The release from the libraries just built: the archives, the installer
# and the package, their contents and the plug-ins in them; the installer
# under wine and the package with dpkg; then a second build elsewhere that
# must give the same bytes.
if has_preset linux && has_preset win64 && has_preset win32; then
  echo "== package"
  step_start=$SECONDS
  if ! { LUMETA_JOBS=$jobs bash tools/build-release.sh && LUMETA_JOBS=$jobs bash tools/check-release.sh &&
    bash tests/tools/check-release-faults.sh; } >"$logs/package.log" 2>&1; then
    tail -n 40 "$logs/package.log"
    summary+=("package: FAILED (build/logs/package.log)")
    finish
    exit 1
  fi
  grep -E "^  (Lumeta|lumeta)|^   [a-z0-9]+: testhost|^check-release|^build-release: note" "$logs/package.log" | sed 's/^ */   /'
  while IFS= read -r line; do
    skipped+=("package: ${line#check-release: note: }")
  done < <(grep -E "^check-release: note: .*\(skipped\)$" "$logs/package.log")
  # Each exits 77 with its reason when its tool is missing.
  for check in installer deb; do
    bash "tests/tools/check-$check.sh" >"$logs/package-$check.log" 2>&1
    rc=$?
    if [ "$rc" -eq 77 ]; then
      skipped+=("package: $(tail -n 1 "$logs/package-$check.log" | sed 's/^check-[a-z]*: skipped: //')")
    elif [ "$rc" -ne 0 ]; then
      cat "$logs/package-$check.log"
      summary+=("package: check-$check FAILED (build/logs/package-$check.log)")
      finish
      exit 1
    fi
    sed 's/^ */   /' "$logs/package-$check.log"
    # A part of a check that its tool's absence skipped.
    while IFS= read -r line; do
      skipped+=("package: ${line#check-*: }")
    done < <(grep -E "^check-$check: [^:]+ skipped: " "$logs/package-$check.log")
  done
  summary+=("package: ok ($((SECONDS - step_start)) s)")

  echo "== reproducible"
  step_start=$SECONDS
  if ! LUMETA_JOBS=$jobs bash tools/check-reproducible.sh >"$logs/reproducible.log" 2>&1; then
    cat "$logs/reproducible.log"
    summary+=("reproducible: FAILED (build/logs/reproducible.log)")
    finish
    exit 1
  fi
  show "$logs/reproducible.log" 'check-reproducible: '
  summary+=("reproducible: ok ($((SECONDS - step_start)) s)")
fi

if has_preset linux; then
  echo "== lint"
  if ! bash tools/run-lint.sh >"$logs/lint.log" 2>&1; then
    tail -n 40 "$logs/lint.log"
    summary+=("lint: FAILED (build/logs/lint.log)")
    finish
    exit 1
  fi
  summary+=("lint: $(tail -n 1 "$logs/lint.log")")
fi

# The libFuzzer targets for a fixed time each (LUMETA_FUZZ_SECONDS, 0
# skips); tests/fuzz/run-fuzz.sh runs them longer by hand.
fuzz_seconds=${LUMETA_FUZZ_SECONDS:-60}
if has_preset linux && [ "$fuzz_seconds" -gt 0 ]; then
  echo "== fuzz"
  step_start=$SECONDS
  if ! LUMETA_JOBS=$jobs bash tests/fuzz/run-fuzz.sh "$fuzz_seconds" >"$logs/fuzz.log" 2>&1; then
    cat "$logs/fuzz.log"
    summary+=("fuzz: FAILED (build/logs/fuzz.log)")
    finish
    exit 1
  fi
  show "$logs/fuzz.log" 'fuzz '
  summary+=("fuzz: ok ($((SECONDS - step_start)) s)")
fi

finish
exit 0
