#!/usr/bin/env bash
# The Debian package as a Debian user meets it: lintian finds no error in
# it; installed with dpkg, the LV2 bundle is listed by lv2ls, Ardour's
# VST3 scanner takes the bundle from the system folder, and the renderer
# finds the VST plug-in from /usr/bin and renders with it; removed with
# dpkg, it leaves no file and no folder of its own.
#
#   bash tests/tools/check-deb.sh
#
# Run tools/build-release.sh first; the package comes from dist/ (or
# LUMETA_DIST). Where it installs: into the machine itself when it runs as
# root in CI (CI=true) or with LUMETA_DEB_SYSTEM_INSTALL=1, and only when
# no Lumeta package or file is there yet; otherwise into a private root
# (dpkg --root), where the plug-ins are found through the tools' search
# paths instead of the system folders, which the output then says.
# Exits 77 when dpkg-deb is missing; a check whose tool is missing
# (lintian, lv2ls, Ardour's scanner) is skipped with a message.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo" || exit 1
version=$(sed -n 's/^project(Lumeta VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
dist=${LUMETA_DIST:-$repo/dist}
deb=$dist/lumeta_${version}_amd64.deb
export LC_ALL=C

command -v dpkg-deb >/dev/null || { echo "check-deb: skipped: dpkg-deb is missing"; exit 77; }
[ -f "$deb" ] || { echo "check-deb: no $deb (bash tools/build-release.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lumeta-deb-check.XXXXXX") || exit 1
system_install=0
cleanup() {
  # A real installation never outlives a failed run.
  if [ "$system_install" -eq 1 ] && dpkg-query -W -f='${Status}' lumeta 2>/dev/null | grep -q installed; then
    dpkg -P lumeta >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
note() { echo "check-deb: $*"; }

# The package's own description of itself.
[ "$(dpkg-deb -f "$deb" Package)" = lumeta ] || fail "the package is not named lumeta"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "the package is not for amd64"
dpkg-deb -c "$deb" | awk '{ print $2, $6 }' >"$work/contents.txt"
not_root=$(awk '$1 != "root/root" { print $2 }' "$work/contents.txt")
[ -z "$not_root" ] || fail "not owned by root: $(tr '\n' ' ' <<<"$not_root")"
files=$(awk '{ sub(/^\.\//, "/", $2); print $2 }' "$work/contents.txt" | grep -v '/$' | sort)
has_vst3=0
grep -qx /usr/lib/vst3/Lumeta.vst3/Contents/x86_64-linux/Lumeta.so <<<"$files" && has_vst3=1
for f in /usr/lib/vst/Lumeta.so /usr/lib/lv2/Lumeta.lv2/manifest.ttl /usr/lib/lv2/Lumeta.lv2/Lumeta.so /usr/bin/lumeta-render \
  /usr/share/man/man1/lumeta-render.1.gz /usr/share/doc/lumeta/copyright /usr/share/doc/lumeta/USER-GUIDE.md.gz; do
  grep -qx "$f" <<<"$files" || fail "the package has no $f"
done
if [ -d vst3/bundle ] && [ "$has_vst3" -eq 0 ]; then fail "the package has no VST3 bundle, though the tree builds one"; fi
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/lumeta/copyright) ||
  fail "copyright is not in Debian's machine-readable form"

if command -v lintian >/dev/null; then
  root_flag=()
  [ "$(id -u)" -eq 0 ] && root_flag=(--allow-root)
  lintian "${root_flag[@]}" --no-tag-display-limit --display-level '>=warning' "$deb" >"$work/lintian.txt" 2>&1
  grep -q '^E: ' "$work/lintian.txt" && { fail "lintian reports errors:"; grep '^E: ' "$work/lintian.txt"; }
  grep -q -i "^lintian: \|internal error" "$work/lintian.txt" && { fail "lintian did not run through:"; cat "$work/lintian.txt"; }
  note "lintian: $(grep -c '^E: ' "$work/lintian.txt") errors, $(grep -c '^W: ' "$work/lintian.txt") warnings"
  grep '^W: ' "$work/lintian.txt" | sed 's/^/    /'
else
  note "lintian skipped: it is missing (Debian package lintian; bash tools/install-packages.sh tests)"
fi

# Where to install.
if [ "$(id -u)" -eq 0 ] && { [ "${CI:-}" = true ] || [ "${LUMETA_DEB_SYSTEM_INSTALL:-0}" = 1 ]; }; then
  system_install=1
  if dpkg-query -W -f='${Status}' lumeta 2>/dev/null | grep -q installed; then
    note "the machine has a lumeta package installed already; installing into a private root instead"
    system_install=0
  fi
  while read -r f; do
    if [ -e "$f" ] && [ "$system_install" -eq 1 ]; then
      note "$f exists already; installing into a private root instead"
      system_install=0
    fi
  done < <(grep -v '^/usr/share/doc/\|^/usr/share/man/' <<<"$files")
fi
if [ "$system_install" -eq 1 ]; then
  root=""
  dpkg_root=()
  # The folders that are there before the package; the rest is its own.
  dirs_before=$(awk '{ sub(/^\.\//, "/", $2); print $2 }' "$work/contents.txt" | grep '/$' | sed 's:/$::' |
    while read -r d; do [ -n "$d" ] && [ -d "$d" ] && echo "$d"; done | sort)
else
  root=$work/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  : >"$root/var/lib/dpkg/available"
  # The private root has no packages, so its dependencies cannot be met there.
  dpkg_root=(--root="$root" --force-not-root --force-depends --log=/dev/null)
  dirs_before=""
  [ "$(id -u)" -eq 0 ] || note "not root: installing into a private root"
  [ "$(id -u)" -eq 0 ] && [ "$system_install" -eq 0 ] &&
    note "installing into a private root (the machine itself only in CI or with LUMETA_DEB_SYSTEM_INSTALL=1)"
fi

if ! dpkg "${dpkg_root[@]}" -i "$deb" >"$work/install.txt" 2>&1; then
  cat "$work/install.txt"
  fail "dpkg -i failed"
else
  where="the system folders"
  [ -n "$root" ] && where="a private root"
  note "installed with dpkg -i into $where"

  lv2_env=()
  [ -n "$root" ] && lv2_env=(LV2_PATH="$root/usr/lib/lv2")
  if command -v lv2ls >/dev/null; then
    if env "${lv2_env[@]}" lv2ls | grep -qx 'urn:merovance:lumeta'; then
      note "lv2ls lists urn:merovance:lumeta"
    else
      fail "lv2ls does not list urn:merovance:lumeta"
    fi
  else
    note "lv2ls skipped: it is missing (Debian package lilv-utils)"
  fi

  scanner=/usr/lib/ardour7/ardour-vst3-scanner
  if [ "$has_vst3" -eq 0 ]; then
    note "Ardour's VST3 scanner skipped: the package has no VST3 bundle"
  elif [ ! -x "$scanner" ]; then
    note "Ardour's VST3 scanner skipped: $scanner is missing (Debian package ardour)"
  else
    # A home of its own, so that no cache of the user's changes; the
    # scanner exits 0 also on a refused class, and only its cache file
    # shows success (the facts, section 8).
    home=$work/home
    mkdir -p "$home"
    bundle=$root/usr/lib/vst3/Lumeta.vst3
    HOME=$home XDG_CACHE_HOME=$home/.cache LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f "$bundle" \
      >"$work/scan.txt" 2>&1
    rc=$?
    cache=$(find "$home/.cache/ardour7/vst" -name '*.v3i' 2>/dev/null | head -n 1)
    if [ "$rc" -ne 0 ] || [ -z "$cache" ]; then
      fail "Ardour's VST3 scanner did not take $bundle (exit $rc):"
      tail -n 20 "$work/scan.txt"
    elif ! grep -q 'name="Lumeta"' "$cache" || ! grep -q 'vendor="Merovance"' "$cache"; then
      fail "Ardour's VST3 scanner cached no class Lumeta by Merovance:"
      cat "$cache"
    else
      note "Ardour's VST3 scanner takes $bundle"
    fi
  fi

  out=$("$root/usr/bin/lumeta-render" --help 2>&1)
  if ! grep -qx "Found: $root/usr/lib/vst/Lumeta.so" <<<"$out"; then
    fail "the installed renderer does not find $root/usr/lib/vst/Lumeta.so:"
    sed 's/^/    /' <<<"$out"
  elif ! "$root/usr/bin/lumeta-render" --quiet --seconds 0.1 "$work/demo.wav" >"$work/render.txt" 2>&1 || [ ! -s "$work/demo.wav" ]; then
    fail "the installed renderer cannot render:"
    cat "$work/render.txt"
  else
    note "the installed renderer finds $root/usr/lib/vst/Lumeta.so and renders with it"
  fi

  if ! dpkg "${dpkg_root[@]}" -P lumeta >"$work/remove.txt" 2>&1; then
    cat "$work/remove.txt"
    fail "dpkg -P failed"
  fi
  left=$(while read -r f; do [ -e "$root$f" ] || [ -L "$root$f" ] && echo "$f"; done <<<"$files")
  [ -z "$left" ] && left=$(awk '{ sub(/^\.\//, "/", $2); print $2 }' "$work/contents.txt" | grep '/$' | sed 's:/$::' |
    while read -r d; do [ -n "$d" ] && [ -d "$root$d" ] && ! grep -qx "$d" <<<"$dirs_before" && echo "$d/"; done)
  if [ -n "$left" ]; then
    fail "removing the package left:"
    sed 's/^/    /' <<<"$left" | head -n 20
  else
    note "dpkg -P removed every file and folder of the package"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "check-deb: $failures problem(s)"
  exit 1
fi
note "$(basename "$deb") ok"
