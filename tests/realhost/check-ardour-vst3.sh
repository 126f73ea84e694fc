#!/usr/bin/env bash
# The VST3 bundle in Debian's Ardour 7.
#
#   bash tests/realhost/check-ardour-vst3.sh scanner BUNDLE
#   bash tests/realhost/check-ardour-vst3.sh home BUNDLE DIR
#
# scanner runs Ardour's VST3 scanner on the built bundle in a throwaway
# home and checks what it cached. home makes DIR an Ardour home for the
# session scripts: a copy of the bundle in DIR/.vst3, scanned (ardour7-lua
# scans nothing itself and finds only scanned bundles in its search
# folders), the test tone and the export preset of the LV2 session
# scripts in DIR/config. Both exit 77 (CTest's skip) with a line naming
# what is missing when Ardour is not installed.
set -uo pipefail

check=${1:-}
bundle=${2:-}
if [ -z "$check" ] || [ ! -d "$bundle/Contents" ]; then
  echo "usage: check-ardour-vst3.sh scanner|home BUNDLE [DIR]" >&2
  exit 2
fi
bundle=$(cd "$bundle" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scanner=/usr/lib/ardour7/ardour-vst3-scanner
uid=6C756D657461A3F19B2D4E705C18E2B4

fail() {
  echo "FAILED: $*"
  exit 1
}

[ -x "$scanner" ] || { echo "SKIPPED: $scanner is missing (Debian's ardour; tools/install-packages.sh tests installs it)"; exit 77; }

# Scans bundle with home as HOME; the cache file's path, or nothing. The
# scanner exits 0 even when it refuses the class, and then writes no
# cache, so only the file tells.
scan() {
  local home=$1 target=$2 log=$3
  HOME=$home XDG_CACHE_HOME=$home/.cache LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f -v "$target" >"$log" 2>&1
  local status=$?
  [ "$status" = 0 ] || { cat "$log"; fail "the scanner ended with status $status"; }
  find "$home/.cache/ardour7/vst" -name '*.v3i' 2>/dev/null | head -n 1
}

case "$check" in
  scanner)
    work=$(mktemp -d /tmp/lumeta-vst3-scan-XXXXXX)
    trap 'rm -rf "$work"' EXIT
    cache=$(scan "$work" "$bundle" "$work/scan.log")
    cat "$work/scan.log"
    [ -n "$cache" ] || fail "the scanner wrote no cache file: it refused the plug-in"
    xml=$(cat "$cache")
    [ "$(grep -c '<VST3Info ' <<<"$xml")" = 1 ] || fail "the cache does not hold exactly one class: $xml"
    for want in "uid=\"$uid\"" 'name="Lumeta"' 'vendor="Merovance"' 'category="Fx|Modulation"' \
      'n_inputs="2"' 'n_outputs="2"' 'n_aux_inputs="0"' 'n_aux_outputs="0"' 'n_midi_inputs="0"' 'n_midi_outputs="0"' \
      "module=\"$bundle/Contents/x86_64-linux/Lumeta.so\""; do
      grep -qF "$want" <<<"$xml" || fail "the cache has no $want: $xml"
    done
    ;;

  home)
    dir=${3:-}
    [ -n "$dir" ] || { echo "usage: check-ardour-vst3.sh home BUNDLE DIR" >&2; exit 2; }
    mkdir -p "$dir/.vst3" "$dir/config/ardour7/scripts" "$dir/config/ardour7/export" || fail "cannot make $dir"
    rm -rf "$dir/.vst3/Lumeta.vst3"
    cp -r "$bundle" "$dir/.vst3/Lumeta.vst3" || fail "cannot copy the bundle"
    # Ardour takes a cache only while it is newer than the module, to the
    # second; a copy made in the same second as the scan would be scanned
    # for nothing.
    find "$dir/.vst3/Lumeta.vst3" -type f -exec touch -d '1 minute ago' {} +
    cache=$(scan "$dir" "$dir/.vst3/Lumeta.vst3" "$dir/scan.log")
    [ -n "$cache" ] || { cat "$dir/scan.log"; fail "the scanner wrote no cache file for the copy in $dir/.vst3"; }
    cp "$here/../lv2/ardour/_lumeta_tone.lua" "$dir/config/ardour7/scripts/" &&
      cp "$here/../lv2/ardour/lumeta-float.preset" "$dir/config/ardour7/export/" || fail "cannot copy the session files"
    ;;

  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
echo "ok: $check"
