#!/usr/bin/env bash
# Checks what a built plug-in library shows to the system loader.
#
#   tools/check-exports.sh [--vst3] <Lumeta.so>
#   tools/check-exports.sh [--vst3] <Lumeta.dll|Lumeta.vst3> <triple-objdump>
#
# Exports: exactly VSTPluginMain and main, undecorated, and nothing else of
# our own; with --vst3 (a VST3 module's binary), exactly GetPluginFactory
# with ModuleEntry and ModuleExit on Linux or InitDll and ExitDll on
# Windows, undecorated on x86 as well, where hosts look them up by their
# plain names. A DLL must also import nothing but DLLs that every Windows
# installation has: the C++ runtime, threads, libpng and zlib are linked
# in, so a clean machine can load it. A .so needs nothing of the window
# system but libX11 (and libXext), no toolkit: only the C and C++ runtime,
# libpng, zlib and those. Prints one line per problem; exits 0 when there
# is none.
set -uo pipefail

vst3=0
if [ "${1:-}" = --vst3 ]; then
  vst3=1
  shift
fi
if [ "$#" -lt 1 ] || [ "$#" -gt 2 ]; then
  echo "usage: $0 [--vst3] <library.so> | <library.dll|module.vst3> <objdump>" >&2
  exit 2
fi
lib=$1
objdump=${2:-objdump}

if [ ! -f "$lib" ]; then
  echo "check-exports: $lib does not exist" >&2
  exit 1
fi

problems=0
problem() {
  echo "check-exports: $(basename "$lib"): $1"
  problems=$((problems + 1))
}

expected_exports="VSTPluginMain main"
if [ "$vst3" = 1 ]; then
  case "$lib" in
    *.so) expected_exports="GetPluginFactory ModuleEntry ModuleExit" ;;
    *) expected_exports="GetPluginFactory InitDll ExitDll" ;;
  esac
fi

compare_exports() {
  local found=$1
  local name
  for name in $expected_exports; do
    if ! grep -qx "$name" <<<"$found"; then problem "missing export: $name"; fi
  done
  while IFS= read -r name; do
    [ -z "$name" ] && continue
    case " $expected_exports " in
      *" $name "*) ;;
      *) problem "unexpected export: $name" ;;
    esac
  done <<<"$found"
}

case "$lib" in
  *.so)
    listing=$(nm -D --defined-only "$lib") || { problem "nm failed"; exit 1; }
    # Symbols the linker defines in every shared object are not ours.
    exports=$(awk '{ print $NF }' <<<"$listing" |
      grep -vxE '_init|_fini|_edata|_end|__bss_start|_ITM_.*|__gmon_start__' || true)
    compare_exports "$exports"
    for name in $expected_exports; do
      type=$(awk -v n="$name" '$NF == n { print $(NF-1) }' <<<"$listing")
      if [ -n "$type" ] && [ "$type" != "T" ]; then problem "$name is not a code symbol (type $type)"; fi
    done
    needed=$(objdump -p "$lib" | awk '$1 == "NEEDED" { print $2 }')
    while IFS= read -r name; do
      [ -z "$name" ] && continue
      case "$name" in
        libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | libpthread.so.* | libdl.so.* | ld-linux*) ;;
        libpng16.so.* | libz.so.* | libX11.so.* | libXext.so.*) ;;
        # Only the sanitizer test builds link these; the release check runs
        # on the shipped build, which must not.
        libasan.so.* | libubsan.so.* | libtsan.so.*) [ "${LUMETA_SANITIZED:-0}" = 1 ] || problem "needs $name" ;;
        *) problem "needs $name" ;;
      esac
    done <<<"$needed"
    ;;
  *.dll | *.DLL | *.vst3)
    dump=$("$objdump" -p "$lib") || { problem "$objdump -p failed"; exit 1; }
    # The names table of the export directory: lines like "[   0] main".
    exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
                   on && /^[[:space:]]*\[[[:space:]]*[0-9]+\]/ { sub(/^[[:space:]]*\[[^]]*\][[:space:]]*/, ""); print; next }
                   on { on = 0 }' <<<"$dump")
    if [ -z "$exports" ]; then problem "no export table"; fi
    compare_exports "$exports"

    format=$("$objdump" -f "$lib" | sed -n 's/.*file format //p' | head -n 1)
    case "$(basename "$objdump")" in
      x86_64-*) want=pei-x86-64 ;;
      i686-*) want=pei-i386 ;;
      *) want="" ;;
    esac
    if [ -n "$want" ] && [ "$format" != "$want" ]; then problem "file format $format, expected $want"; fi

    imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
    while IFS= read -r dll; do
      [ -z "$dll" ] && continue
      lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
      case "$lower" in
        kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | advapi32.dll | shell32.dll | ole32.dll | \
          oleaut32.dll | comctl32.dll | comdlg32.dll | msimg32.dll | winmm.dll | ws2_32.dll | ntdll.dll | \
          ucrtbase.dll | api-ms-win-*.dll) ;;
        libstdc++* | libgcc* | libwinpthread* | libpng* | zlib* | libz*)
          problem "imports $dll: that runtime must be linked in statically" ;;
        *) problem "imports $dll, which is not a system DLL" ;;
      esac
    done <<<"$imports"
    ;;
  *)
    echo "check-exports: $lib is neither a .so nor a .dll" >&2
    exit 2
    ;;
esac

if [ "$problems" -ne 0 ]; then
  echo "check-exports: $(basename "$lib"): $problems problem(s)"
  exit 1
fi
echo "check-exports: $(basename "$lib"): exports $(tr '\n' ' ' <<<"$exports")ok"
