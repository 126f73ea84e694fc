#!/usr/bin/env bash
# Cross-builds a static libpng16.a for one mingw-w64 toolchain from Debian's
# own libpng source package, against Debian's mingw zlib.
#
#   tools/build-libpng-mingw.sh <triple> <prefix>
#
# The source is fetched and built in a work folder next to <prefix> (inside
# the build folder, never in the repository). When <prefix> already holds
# the library it returns at once. A lock per work folder makes two
# configures of the same build folder wait for each other; different
# triples use different work folders and run side by side.
set -euo pipefail

if [ "$#" -ne 2 ]; then
  echo "usage: $0 <triple> <prefix>" >&2
  exit 2
fi
triple=$1
prefix=$2

case "$triple" in
  x86_64-w64-mingw32) arch_flags="" ;;
  # The 32-bit build computes with SSE2 like the rest of the DLL, so no
  # x87 intermediates leak into the picture decoder either.
  i686-w64-mingw32) arch_flags="-msse2 -mfpmath=sse" ;;
  *)
    echo "build-libpng-mingw: unknown triple '$triple'" >&2
    exit 2
    ;;
esac

done_marker() { [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ]; }
if done_marker; then exit 0; fi

zlib_lib=/usr/$triple/lib/libz.a
zlib_inc=/usr/$triple/include
for f in "$zlib_lib" "$zlib_inc/zlib.h"; do
  if [ ! -f "$f" ]; then
    echo "build-libpng-mingw: $f is missing (install libz-mingw-w64-dev: bash tools/install-packages.sh)" >&2
    exit 1
  fi
done
for tool in "$triple-gcc" "$triple-ar" "$triple-ranlib" cmake; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-libpng-mingw: $tool not found (bash tools/install-packages.sh)" >&2
    exit 1
  fi
done

mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
work=$(dirname "$prefix")/libpng-$triple
mkdir -p "$work"
log=$work/build.log

exec 9>"$work/.lock"
flock 9
# Someone else may have finished while this one waited for the lock.
if done_marker; then exit 0; fi

fail() {
  echo "build-libpng-mingw: $1 (log: $log)" >&2
  tail -n 30 "$log" >&2 || true
  exit 1
}

: >"$log"
src=$work/src
rm -rf "$src" "$work/build" "$work/stage"
mkdir -p "$src"
# The newest security revision is sometimes listed but not yet in the source
# pool; the suite's own revision always is.
if ! (cd "$src" && apt-get source -q libpng1.6) >>"$log" 2>&1; then
  rm -rf "$src"
  mkdir -p "$src"
  (cd "$src" && apt-get source -q libpng1.6/bookworm) >>"$log" 2>&1 ||
    fail "apt-get source libpng1.6 failed (is deb-src enabled? bash tools/install-packages.sh)"
fi
srcdir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
[ -n "$srcdir" ] && [ -f "$srcdir/CMakeLists.txt" ] || fail "unpacked libpng source not found"

generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

cmake -S "$srcdir" -B "$work/build" "${generator[@]}" \
  -DCMAKE_SYSTEM_NAME=Windows \
  -DCMAKE_C_COMPILER="$triple-gcc" \
  -DCMAKE_RC_COMPILER="$triple-windres" \
  -DCMAKE_AR="$(command -v "$triple-ar")" \
  -DCMAKE_RANLIB="$(command -v "$triple-ranlib")" \
  -DCMAKE_FIND_ROOT_PATH="/usr/$triple" \
  -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$arch_flags -ffile-prefix-map=$work=libpng" \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DCMAKE_INSTALL_PREFIX="$work/stage" \
  -DZLIB_LIBRARY="$zlib_lib" \
  -DZLIB_INCLUDE_DIR="$zlib_inc" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  >>"$log" 2>&1 || fail "configuring libpng failed"
cmake --build "$work/build" -j "$(nproc)" >>"$log" 2>&1 || fail "building libpng failed"
cmake --install "$work/build" >>"$log" 2>&1 || fail "installing libpng failed"

built=$(find "$work/stage" -name 'libpng16*.a' | head -n 1)
[ -n "$built" ] && [ -f "$work/stage/include/png.h" ] || fail "libpng16.a or png.h not produced"

# Headers first and the library last, through a rename, so that a prefix
# that has the library is always complete.
mkdir -p "$prefix/include" "$prefix/lib"
cp -R "$work/stage/include/." "$prefix/include/"
cp "$built" "$prefix/lib/libpng16.a.part"
mv -f "$prefix/lib/libpng16.a.part" "$prefix/lib/libpng16.a"

# The source stays out of the repository and need not stay in the build
# folder either once the library is installed.
rm -rf "$src" "$work/build" "$work/stage"
