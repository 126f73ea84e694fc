#!/usr/bin/env bash
# The LV2 plug-in library runs the sound only, so it may need neither a
# window system nor pictures, nor a newer C++ runtime than the VST library
# (hosts load both on the same systems).
#
#   tests/tools/check-lv2-needs.sh LV2_LIBRARY VST_LIBRARY
#
# Prints one line per fault and exits 1 when there is any.
set -uo pipefail

if [ "$#" -ne 2 ]; then
  echo "usage: $0 LV2_LIBRARY VST_LIBRARY" >&2
  exit 2
fi
lib=$1
vst=$2
for f in "$lib" "$vst"; do
  [ -f "$f" ] || { echo "check-lv2-needs: no file $f" >&2; exit 2; }
done

status=0
needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for forbidden in libX11 libpng; do
  if grep -q "^$forbidden" <<<"$needed"; then
    echo "$(basename "$lib") needs $forbidden"
    status=1
  fi
done

newest() {  # the newest GLIBCXX version a library asks for, or none
  objdump -T "$1" | grep -o 'GLIBCXX_[0-9.]*' | sed 's/GLIBCXX_//' | sort -V | tail -n 1
}
ours=$(newest "$lib")
theirs=$(newest "$vst")
if [ -n "$ours" ] && [ "$(printf '%s\n%s\n' "$ours" "${theirs:-0}" | sort -V | tail -n 1)" != "${theirs:-0}" ]; then
  echo "$(basename "$lib") needs GLIBCXX_$ours, the VST library GLIBCXX_${theirs:-none}"
  status=1
fi
exit "$status"
