#!/usr/bin/env bash
# A Linux library loads on every C library from the version its guide
# promises on: the newest glibc symbol version it asks for may not be newer.
# One call that picks up a new symbol version (the C library versions its
# functions anew when it moves them) silently drops older systems.
#
#   tests/tools/check-glibc.sh LIBRARY OLDEST
#
# Exits 1, naming the symbols, when LIBRARY needs a newer glibc than OLDEST.
set -uo pipefail

if [ "$#" -ne 2 ] || [ ! -f "$1" ]; then
  echo "usage: $0 LIBRARY OLDEST" >&2
  exit 2
fi
lib=$1
oldest=$2
newest=$(objdump -T "$lib" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
if [ -n "$newest" ] && [ "$(printf '%s\n%s\n' "$newest" "$oldest" | sort -V | tail -n 1)" != "$oldest" ]; then
  echo "$(basename "$lib") needs GLIBC_$newest, newer than $oldest:"
  objdump -T "$lib" | awk '$0 ~ /GLIBC_/ { print "  " $NF " " $(NF-1) }' |
    grep -F "GLIBC_$newest" | sed 's/[()]//g'
  exit 1
fi
exit 0
