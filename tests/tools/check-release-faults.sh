#!/usr/bin/env bash
# The release check must fail on a broken release, not only pass on a good
# one: each case below spoils a copy of dist/ in one way and expects
# tools/check-release.sh to exit 1 naming that fault.
#
#   bash tests/tools/check-release-faults.sh
#
# Run tools/build-release.sh first.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo" || exit 1
dist=${LUMETA_DIST:-$repo/dist}
[ -f "$dist/SHA256SUMS" ] || { echo "check-release-faults: run tools/build-release.sh first" >&2; exit 2; }
version=$(sed -n 's/^project(Lumeta VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export TZ=UTC LC_ALL=C

mkdir -p build
tmp=$(mktemp -d "$repo/build/package-faults.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
x64=Lumeta-$version-windows-x64
x86=Lumeta-$version-windows-x86
linux=Lumeta-$version-linux-x86_64
deb=lumeta_${version}_amd64.deb

resum() { (cd "$1" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort | xargs sha256sum >SHA256SUMS); }

# Each case gets a fresh copy of dist/ in $1 and spoils it.
extra_member() {
  mkdir -p "$1/add/$x64" && echo stray >"$1/add/$x64/notes.txt"
  touch -d "@$epoch" "$1/add/$x64/notes.txt"
  (cd "$1/add" && zip -X -q "$1/$x64.zip" "$x64/notes.txt") && rm -rf "$1/add" && resum "$1"
}
member_with_build_time() {
  mkdir -p "$1/x" && tar -xzf "$1/$linux.tar.gz" -C "$1/x" && touch "$1/x/$linux/LICENSE"
  (cd "$1/x" && tar --owner=0 --group=0 --numeric-owner -czf "$1/$linux.tar.gz" "$linux") && rm -rf "$1/x" && resum "$1"
}
debug_file_of_the_other_build() {
  mkdir -p "$1/x" && unzip -q "$1/$x86-debug.zip" -d "$1/x" && mv "$1/x/$x86-debug" "$1/x/$x64-debug"
  touch -d "@$epoch" "$1/x/$x64-debug/"*
  rm "$1/$x64-debug.zip" && (cd "$1/x" && find . -type f -printf '%P\n' | sort | zip -X -D -q -@ "$1/$x64-debug.zip")
  rm -rf "$1/x" && resum "$1"
}
archive_changed_after_summing() {
  printf 'x' >>"$1/$x86.zip"
}
stray_file_in_dist() {
  echo stray >"$1/notes.txt"
}
guide_with_unix_line_endings() {
  mkdir -p "$1/x" && unzip -q "$1/$x64.zip" -d "$1/x" && sed -i 's/\r$//' "$1/x/$x64/USER-GUIDE.md"
  touch -d "@$epoch" "$1/x/$x64/USER-GUIDE.md"
  rm "$1/$x64.zip" && (cd "$1/x" && find . -type f -printf '%P\n' | sort | zip -X -D -q -@ "$1/$x64.zip")
  rm -rf "$1/x" && resum "$1"
}
stray_file_in_the_package() {
  dpkg-deb -R "$1/$deb" "$1/x" && echo stray >"$1/x/usr/share/doc/lumeta/notes.txt"
  find "$1/x" -exec touch -h -d "@$epoch" {} +
  dpkg-deb --root-owner-group -b "$1/x" "$1/$deb" >/dev/null && rm -rf "$1/x" && resum "$1"
}

cases=(
  "extra_member|$x64.zip holds"
  "member_with_build_time|$linux/LICENSE has time"
  "debug_file_of_the_other_build|the debug link's checksum does not match"
  "archive_changed_after_summing|SHA256SUMS does not match"
  "stray_file_in_dist|dist/ holds"
  "guide_with_unix_line_endings|USER-GUIDE.md has lines without CRLF"
  "stray_file_in_the_package|$deb holds"
)

failures=0
for entry in "${cases[@]}"; do
  name=${entry%%|*} want=${entry#*|}
  copy=$tmp/$name
  cp -R "$dist" "$copy"
  if ! "$name" "$copy"; then
    echo "FAIL $name: could not prepare the case"
    failures=$((failures + 1))
    continue
  fi
  out=$(bash tools/check-release.sh --dist "$copy" --no-host 2>&1)
  rc=$?
  if [ "$rc" -ne 1 ] || ! grep -qF "$want" <<<"$out"; then
    echo "FAIL $name: expected exit 1 and '$want', got exit $rc:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
[ "$failures" -eq 0 ] || { echo "check-release-faults: $failures case(s) failed"; exit 1; }
echo "check-release-faults: ${#cases[@]} cases ok"
