#!/usr/bin/env bash
# Runs a Windows test program under wine and passes its exit code through.
#
#   tools/run-under-wine.sh <wine-binary> <program.exe> [args...]
#   tools/run-under-wine.sh <wine-binary> --prepare
#
# <wine-binary> is wine64 for x86-64 programs and wine for x86 ones. Each
# uses a private prefix under the repository's build folder, created once
# on first use (a lock keeps parallel first runs from booting it twice).
# Arguments that are absolute paths of existing files or folders are
# handed over as Z:\ paths, the drive wine maps to /, so Windows code sees
# ordinary Windows paths. Without a DISPLAY an Xvfb server is started for
# the run so that programs which open windows work on a headless machine.
# --prepare only creates the prefix, so a test script can do that while it
# is still compiling.
set -uo pipefail

if [ "$#" -lt 2 ]; then
  echo "usage: $0 <wine-binary> <program.exe> [args...]" >&2
  exit 2
fi
wine_name=$1
exe=$2
shift 2

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

wine_bin=""
if [ -x "/usr/lib/wine/$wine_name" ]; then
  # Debian keeps the real loaders here; /usr/bin/wine is a wrapper script.
  wine_bin=/usr/lib/wine/$wine_name
elif command -v "$wine_name" >/dev/null; then
  wine_bin=$(command -v "$wine_name")
else
  echo "run-under-wine: '$wine_name' not found (bash tools/install-packages.sh)" >&2
  exit 127
fi
wineserver_bin=/usr/lib/wine/wineserver
[ -x "$wineserver_bin" ] || wineserver_bin=$(command -v wineserver || echo wineserver)

export WINEPREFIX=${LUMETA_WINEPREFIX:-$repo/build/wine/$wine_name}
export WINEDEBUG=-all
# No Mono or Gecko installer prompts and no desktop menu entries: the
# prefix only ever runs our own console and test programs.
# A crashing test must fail at once rather than wait in the debugger.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
unset WINEARCH

ready=$WINEPREFIX/.lumeta-ready
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$ready" ]; then
    rm -rf "$WINEPREFIX"
    if ! "$wine_bin" wineboot -i >"$WINEPREFIX.boot.log" 2>&1; then
      echo "run-under-wine: creating $WINEPREFIX failed (see $WINEPREFIX.boot.log)" >&2
      exit 1
    fi
    # The registry is written by the server when it shuts down; wait so the
    # prefix is complete before anyone uses it.
    "$wineserver_bin" -w
    touch "$ready"
  fi
  exec 9>&-
fi
if [ "$exe" = "--prepare" ]; then exit 0; fi

args=()
for a in "$@"; do
  if [ "${a#/}" != "$a" ] && [ -e "$a" ]; then
    a="Z:${a//\//\\}"
  fi
  args+=("$a")
done

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  exec bash "$repo/tools/run-with-xvfb.sh" bash "${BASH_SOURCE[0]}" "$wine_name" "$exe" "$@"
fi

if [ "${LUMETA_XVFB:-}" = 1 ]; then
  # Wine's desktop process outlives the program and reports the lost
  # connection once our Xvfb goes away; that is expected, not an error.
  "$wine_bin" "$exe" "${args[@]}" 2> >(grep -v --line-buffered '^X connection to .* broken' >&2)
else
  "$wine_bin" "$exe" "${args[@]}"
fi
rc=$?
exit "$rc"
