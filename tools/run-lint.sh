#!/usr/bin/env bash
# Runs clang-tidy's bugprone checks over our own sources, using the compile
# commands of the linux preset (configure it first). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/linux
if [ ! -f "$build/compile_commands.json" ]; then
  echo "run-lint: configure the linux preset first (cmake --preset linux)" >&2
  exit 2
fi
if ! command -v clang-tidy >/dev/null; then
  echo "run-lint: clang-tidy is not installed" >&2
  exit 2
fi
mapfile -t sources < <(git ls-files 'math/*.cpp' 'dsp/*.cpp' 'framework/*.cpp' 'vst/*.cpp' 'editor/*.cpp' 'product/*.cpp' \
  'sys/*.cpp' 'kit/*.cpp' 'platform/headless/*.cpp' 'platform/x11/*.cpp' 'tools/render/*.cpp' 'tools/loader/*.cpp' \
  'lv2/*.cpp' 'vst3/*.cpp' 'resources/ModuleLoadHook.cpp' ':!tools/loader/HostFrameClass.cpp')
out=$(mktemp)
trap 'rm -f "$out"' EXIT
printf '%s\n' "${sources[@]}" | xargs -P "${LUMETA_JOBS:-$(nproc)}" -n 8 clang-tidy -p "$build" --quiet >"$out" 2>&1 || true
if grep -E "(warning|error):" "$out"; then
  echo "run-lint: clang-tidy found problems" >&2
  exit 1
fi
echo "run-lint: ${#sources[@]} files clean"
