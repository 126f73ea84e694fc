#!/usr/bin/env bash
# The Windows installer as a user meets it, under wine: an older version
# installed first (built from the same script, with files the new one no
# longer has), then the release's installer silently (/S) over it; every
# file in its standard folder and the same as in the archives, nothing of
# the older version left, the uninstaller in the system's list of
# programs, each plug-in loaded (the VST 2.4 DLLs by the test host, the
# version resource of all of them read back and the VST3 modules' entry
# looked up); then the silent uninstall, after which the program folders
# and the registry are as they were before.
#
#   bash tests/tools/check-installer.sh
#
# Run tools/build-release.sh first; it takes the installer from dist/ (or
# LUMETA_DIST) and its stage and the test programs from the build folders
# (build/, or LUMETA_RELEASE_BUILDS). It uses the 64-bit wine prefix of the
# tests (tools/run-under-wine.sh; LUMETA_WINEPREFIX picks another).
# Exits 77 when wine64 or makensis is missing.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo" || exit 1
version=$(sed -n 's/^project(Lumeta VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
dist=${LUMETA_DIST:-$repo/dist}
builds=${LUMETA_RELEASE_BUILDS:-$repo/build}
setup=$dist/Lumeta-$version-windows-setup.exe
stage=$builds/package/installer

skip() {
  echo "check-installer: skipped: $*"
  exit 77
}
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || skip "wine64 is missing (bash tools/install-packages.sh)"
command -v makensis >/dev/null || skip "makensis is missing (Debian package nsis)"
[ -f "$setup" ] || { echo "check-installer: no $setup (bash tools/build-release.sh)" >&2; exit 1; }
[ -d "$stage" ] || { echo "check-installer: no installer stage $stage (bash tools/build-release.sh)" >&2; exit 1; }

export WINEPREFIX=${LUMETA_WINEPREFIX:-$repo/build/wine/wine64}
export WINEDEBUG=-all
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
run64() { LUMETA_WINEPREFIX=$WINEPREFIX bash tools/run-under-wine.sh wine64 "$@"; }
# Booted here when the test run has not done it yet.
run64 --prepare || exit 1

work=$(mktemp -d "$repo/build/installer-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

c=$WINEPREFIX/drive_c
pf64="$c/Program Files"
pf32="$c/Program Files (x86)"
[ -d "$pf32" ] || skip "$WINEPREFIX is not a 64-bit prefix"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumeta'

# registry_value <name>: the value of the uninstall entry, empty without one.
registry_value() {
  "$wine64" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
# What lies in the program folders: the part of the prefix an installer
# and its uninstaller touch.
program_folders() {
  (cd "$c" && find "Program Files" "Program Files (x86)" -printf '%y %P\n' 2>/dev/null | LC_ALL=C sort)
}
run_setup() {
  run64 "$1" /S
  local rc=$?
  "$wineserver" -w
  return "$rc"
}
# uninstall: the silent uninstall the list of programs names; the
# uninstaller copies itself away and returns at once, so wait for wine.
uninstall() {
  local location
  location=$(registry_value InstallLocation)
  [ -n "$location" ] || return 1
  "$wine64" "$location\\Uninstall.exe" /S
  "$wineserver" -w
}

# A leftover of an interrupted run goes first, so that the run starts from
# a prefix without Lumeta.
if [ -n "$(registry_value DisplayVersion)" ]; then
  echo "check-installer: removing an earlier installation from $WINEPREFIX"
  uninstall
fi
program_folders >"$work/before.txt"

# The older version: the same installer script, with a document and a
# bundle file that this version does not ship.
old=$work/old-stage
cp -R "$stage" "$old"
echo "notes of the older version" >"$old/docs/OLD-NOTES.txt"
if [ -d "$old/Lumeta.vst3" ]; then
  mkdir -p "$old/Lumeta.vst3/Contents/Resources"
  echo "{}" >"$old/Lumeta.vst3/Contents/Resources/old-moduleinfo.json"
fi
bash tools/build-installer.sh 1.0.99 "$old" "$work/Lumeta-1.0.99-windows-setup.exe" >"$work/old-build.log" 2>&1 ||
  { cat "$work/old-build.log"; echo "check-installer: building the older installer failed"; exit 1; }
run_setup "$work/Lumeta-1.0.99-windows-setup.exe" || fail "the older installer exited with $?"
[ "$(registry_value DisplayVersion)" = 1.0.99 ] || fail "the older version is not in the list of programs"
[ -f "$pf64/Lumeta/OLD-NOTES.txt" ] || fail "the older installer did not install its own document"

run_setup "$setup" || fail "the installer exited with $?"

# Each installed file with the one it must equal; then no other file in
# the folders of our own.
has_vst3=0
[ -d "$stage/Lumeta.vst3" ] && has_vst3=1
expected=(
  "$pf64/Common Files/VST2/Lumeta.dll|$stage/x64/Lumeta.dll"
  "$pf32/Common Files/VST2/Lumeta.dll|$stage/x86/Lumeta.dll"
)
for f in USER-GUIDE.md panel.png LICENSE.txt THIRD-PARTY.md CHANGELOG.md; do
  expected+=("$pf64/Lumeta/$f|$stage/docs/$f")
done
if [ "$has_vst3" -eq 1 ]; then
  expected+=(
    "$pf64/Common Files/VST3/Lumeta.vst3/Contents/x86_64-win/Lumeta.vst3|$stage/Lumeta.vst3/Contents/x86_64-win/Lumeta.vst3"
    "$pf32/Common Files/VST3/Lumeta.vst3/Contents/x86-win/Lumeta.vst3|$stage/Lumeta.vst3/Contents/x86-win/Lumeta.vst3"
  )
fi
for pair in "${expected[@]}"; do
  installed=${pair%%|*} shipped=${pair#*|}
  if [ ! -f "$installed" ]; then fail "not installed: ${installed#"$c"/}"
  elif ! cmp -s "$installed" "$shipped"; then fail "${installed#"$c"/} differs from the release's file"; fi
done
listing() { (cd "$1" 2>/dev/null && find . -type f -printf '%P\n' | LC_ALL=C sort); }
want_docs=$(printf '%s\n' CHANGELOG.md LICENSE.txt THIRD-PARTY.md USER-GUIDE.md Uninstall.exe panel.png | LC_ALL=C sort)
[ "$(listing "$pf64/Lumeta")" = "$want_docs" ] ||
  fail "Program Files/Lumeta holds [$(listing "$pf64/Lumeta" | tr '\n' ' ')], not [$(tr '\n' ' ' <<<"$want_docs")]"
if [ "$has_vst3" -eq 1 ]; then
  [ "$(listing "$pf64/Common Files/VST3/Lumeta.vst3")" = "Contents/x86_64-win/Lumeta.vst3" ] ||
    fail "the 64-bit VST3 bundle holds [$(listing "$pf64/Common Files/VST3/Lumeta.vst3" | tr '\n' ' ')]"
  [ "$(listing "$pf32/Common Files/VST3/Lumeta.vst3")" = "Contents/x86-win/Lumeta.vst3" ] ||
    fail "the 32-bit VST3 bundle holds [$(listing "$pf32/Common Files/VST3/Lumeta.vst3" | tr '\n' ' ')]"
fi
[ "$(registry_value DisplayVersion)" = "$version" ] || fail "the list of programs shows version '$(registry_value DisplayVersion)', not $version"
[ "$(registry_value Publisher)" = Merovance ] || fail "the list of programs shows publisher '$(registry_value Publisher)'"
[ -n "$(registry_value QuietUninstallString)" ] || fail "the list of programs has no silent uninstall"

# Loaded from where the installer put them, by programs of both widths.
testhost() {
  local preset=$1 wine=$2 dll=$3
  local exe=$builds/$preset/tests/host/lumeta-testhost.exe out
  [ -f "$exe" ] || { fail "no $exe to load the plug-in with"; return; }
  out=$(LUMETA_WINEPREFIX=$WINEPREFIX bash tools/run-under-wine.sh "$wine" "$exe" "$dll" entry. record. 2>&1) ||
    { fail "the $preset test host's checks fail on the installed ${dll#"$c"/}:"; grep FAIL <<<"$out"; }
  echo "   installed $preset VST 2.4: $(tail -n 1 <<<"$out")"
}
versioninfo() {
  local preset=$1 wine=$2 module=$3 entry=$4
  local exe=$builds/$preset/tests/tools/lumeta-versioninfo.exe out
  [ -f "$exe" ] || { fail "no $exe to read the version resource with"; return; }
  out=$(LUMETA_WINEPREFIX=$WINEPREFIX bash tools/run-under-wine.sh "$wine" "$exe" "$module" "$version" --load "$entry" 2>&1) ||
    { fail "the installed ${module#"$c"/}:"; grep FAIL <<<"$out"; }
}
testhost win64 wine64 "$pf64/Common Files/VST2/Lumeta.dll"
testhost win32 wine "$pf32/Common Files/VST2/Lumeta.dll"
versioninfo win64 wine64 "$pf64/Common Files/VST2/Lumeta.dll" VSTPluginMain
versioninfo win32 wine "$pf32/Common Files/VST2/Lumeta.dll" VSTPluginMain
if [ "$has_vst3" -eq 1 ]; then
  versioninfo win64 wine64 "$pf64/Common Files/VST3/Lumeta.vst3/Contents/x86_64-win/Lumeta.vst3" GetPluginFactory
  versioninfo win32 wine "$pf32/Common Files/VST3/Lumeta.vst3/Contents/x86-win/Lumeta.vst3" GetPluginFactory
fi

uninstall || fail "no uninstaller in the list of programs"
[ -z "$(registry_value DisplayName)" ] || fail "the list of programs still shows Lumeta after the uninstall"
program_folders >"$work/after.txt"
if ! cmp -s "$work/before.txt" "$work/after.txt"; then
  fail "the uninstall left the program folders changed:"
  diff "$work/before.txt" "$work/after.txt" | sed -n 's/^[<>] /    /p' | head -n 20
fi

if [ "$failures" -ne 0 ]; then
  echo "check-installer: $failures problem(s)"
  exit 1
fi
vst3_note="VST 2.4 and VST3"
[ "$has_vst3" -eq 1 ] || vst3_note="VST 2.4 (no VST3 bundle in this release)"
echo "check-installer: $(basename "$setup"): upgrade over 1.0.99, $vst3_note for x64 and x86 installed and loaded, uninstalled to nothing"
