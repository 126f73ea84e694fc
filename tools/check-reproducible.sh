#!/usr/bin/env bash
# Builds the release a second time in a fresh copy of this checkout, in a
# folder of another name and depth, and compares it with the release in
# dist/ byte for byte: the archives, the installer and the Debian package,
# and the libraries before and after stripping. Uncommitted changes are carried into the copy, so that it
# builds what dist/ was built from.
#
#   bash tools/check-reproducible.sh
#
# Run tools/build-release.sh first. The copy builds only the shipped libraries;
# the libpng cross builds of build/win64 and build/win32 are reused (they
# are inputs like the compilers), unless LUMETA_REPRO_FRESH_DEPS=1. The
# copy is deleted when everything matches and kept for a look otherwise.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1

fail() {
  echo "check-reproducible: $*" >&2
  exit 1
}

dist=${LUMETA_DIST:-$repo/dist}
builds=${LUMETA_RELEASE_BUILDS:-$repo/build}
[ -f "$dist/SHA256SUMS" ] || fail "$dist/SHA256SUMS is missing (bash tools/build-release.sh)"
git rev-parse --git-dir >/dev/null 2>&1 || fail "$repo is not a git checkout"

base=$(mktemp -d "${TMPDIR:-/tmp}/lumeta-repro.XXXXXX") || fail "mktemp failed"
other=$base/second/checkout-of-lumeta
echo "check-reproducible: second build in $other"
git clone -q --no-local --no-hardlinks "$repo" "$other" || fail "cloning failed"
git -C "$other" checkout -q --detach "$(git rev-parse HEAD)" || fail "checking out HEAD failed"

changes=$(git diff HEAD --binary)
if [ -n "$changes" ]; then
  git -C "$other" apply --binary <<<"$changes" || fail "carrying the uncommitted changes over failed"
fi
while IFS= read -r -d '' f; do
  mkdir -p "$other/$(dirname "$f")"
  cp -p "$f" "$other/$f"
done < <(git ls-files -z --others --exclude-standard)

if [ "${LUMETA_REPRO_FRESH_DEPS:-0}" != 1 ]; then
  for p in win64 win32; do
    if [ -f "build/$p/deps/lib/libpng16.a" ]; then
      mkdir -p "$other/build/$p"
      cp -R "build/$p/deps" "$other/build/$p/deps"
    fi
  done
fi

log=$repo/build/logs/reproducible-package.log
mkdir -p "$(dirname "$log")"
start=$SECONDS
# A different umask and clock zone must not show in the result either.
if ! (cd "$other" && umask 077 && TZ=Pacific/Kiritimati env -u LUMETA_DIST -u LUMETA_RELEASE_BUILDS \
  bash tools/build-release.sh) >"$log" 2>&1; then
  tail -n 30 "$log"
  fail "the second build failed (build/logs/reproducible-package.log; tree kept in $other)"
fi
echo "check-reproducible: second build took $((SECONDS - start)) s"

status=0
compare() {
  local a=$1 b=$2 shown=$3
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then
    echo "  MISSING  $shown"
    status=1
  elif cmp -s "$a" "$b"; then
    echo "  same     $(sha256sum <"$a" | cut -c1-16)  $shown"
  else
    echo "  DIFFERS  $shown ($(cmp "$a" "$b" | head -n 1); $(cmp -l "$a" "$b" | wc -l) bytes differ)"
    status=1
  fi
}

while read -r _ name; do
  compare "$dist/$name" "$other/dist/$name" "dist/$name"
done <"$dist/SHA256SUMS"
compare "$dist/SHA256SUMS" "$other/dist/SHA256SUMS" dist/SHA256SUMS
libs=(linux/product/Lumeta.so win64/product/Lumeta.dll win32/product/Lumeta.dll)
for vst3 in linux/Lumeta.vst3/Contents/x86_64-linux/Lumeta.so win64/Lumeta.vst3/Contents/x86_64-win/Lumeta.vst3 \
  win32/Lumeta.vst3/Contents/x86-win/Lumeta.vst3; do
  [ -f "$builds/$vst3" ] && libs+=("$vst3")
done
for lib in "${libs[@]}"; do
  compare "$builds/$lib" "$other/build/$lib" "build/$lib"
done

if [ "$status" -ne 0 ]; then
  fail "the two builds differ; the second tree is kept in $other"
fi
rm -rf "$base"
echo "check-reproducible: both builds are identical"
