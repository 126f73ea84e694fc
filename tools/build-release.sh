#!/usr/bin/env bash
# Makes the release: builds the shipped plug-in libraries (the VST 2.4
# libraries, the LV2 bundle, the VST3 bundle when the tree has one) and the
# renderer, strips them, keeps their debug information in separate files
# and writes to dist/:
#
#   Lumeta-<version>-windows-x64.zip        Lumeta-<version>-windows-x64-debug.zip
#   Lumeta-<version>-windows-x86.zip        Lumeta-<version>-windows-x86-debug.zip
#   Lumeta-<version>-linux-x86_64.tar.gz    Lumeta-<version>-linux-x86_64-debug.tar.gz
#   Lumeta-<version>-windows-setup.exe      the installer for both Windows widths
#   lumeta_<version>_amd64.deb              the Debian package
#   SHA256SUMS
#
#   bash tools/build-release.sh
#
# The release is reproducible: the same commit gives the same bytes in any
# folder at any time. Every time stamp is SOURCE_DATE_EPOCH, which defaults
# to the time of the last commit; members are sorted and owned by 0:0.
# It uses the build folders of the presets (build/<preset>, or
# $LUMETA_RELEASE_BUILDS/<preset>), so after a test run it only links what
# changed. LUMETA_JOBS sets the build parallelism (default 2); LUMETA_DIST
# another folder than dist/. Without makensis or dpkg-deb the installer or
# the package is left out with a notice (tools/install-packages.sh installs
# both).
set -euo pipefail

if [ "$#" -ne 0 ]; then
  echo "usage: $0   (no arguments; LUMETA_JOBS and SOURCE_DATE_EPOCH from the environment)" >&2
  exit 2
fi
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
jobs=${LUMETA_JOBS:-2}
dist=${LUMETA_DIST:-$repo/dist}
builds=${LUMETA_RELEASE_BUILDS:-$repo/build}
stage=$builds/package
logs=$repo/build/logs

die() {
  echo "build-release: $*" >&2
  exit 1
}

version=$(sed -n 's/^project(Lumeta VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "no 'project(Lumeta VERSION x.y.z' line in CMakeLists.txt"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$repo" log -1 --format=%ct 2>/dev/null) ||
    die "not a git checkout: set SOURCE_DATE_EPOCH to the release time (seconds since 1970)"
fi
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "build-release: note: the checkout has uncommitted changes, so these archives are not those of its last commit"
fi
case "$SOURCE_DATE_EPOCH" in
  '' | *[!0-9]*) die "SOURCE_DATE_EPOCH must be a number of seconds, not '$SOURCE_DATE_EPOCH'" ;;
esac
# The compilers and binutils read SOURCE_DATE_EPOCH (the PE time stamp that
# objcopy writes, for one); zip stores local time, so the zone is fixed.
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

bash tools/install-packages.sh >/dev/null || die "setup failed (bash tools/install-packages.sh)"
mkdir -p "$logs"

# build <preset> <target>...: configures the preset's folder when needed
# and builds only the given targets.
build() {
  local preset=$1
  shift
  echo "build-release: building $preset ($*)"
  cmake --preset "$preset" -B "$builds/$preset" >"$logs/$preset-package-configure.log" 2>&1 ||
    { tail -n 30 "$logs/$preset-package-configure.log" >&2; die "configuring $preset failed"; }
  cmake --build "$builds/$preset" -j "$jobs" --target "$@" >"$logs/$preset-package-build.log" 2>&1 ||
    { grep -E -m 30 -A 5 "error|FAILED" "$logs/$preset-package-build.log" >&2; die "building $preset failed"; }
}

# split_debug <objcopy> <strip> <binary> <out-dir> [strip-option]: writes
# the stripped binary and <name>.debug to <out-dir>; the stripped one
# names its debug file in a .gnu_debuglink section, which gdb follows.
split_debug() {
  local objcopy=$1 strip=$2 lib=$3 out=$4 how=${5:---strip-all}
  local name
  name=$(basename "$lib")
  mkdir -p "$out"
  "$objcopy" --only-keep-debug "$lib" "$out/$name.debug"
  local sections
  sections=$("${objcopy%objcopy}objdump" -h "$out/$name.debug" 2>/dev/null) || die "cannot read $out/$name.debug"
  if ! grep -q '\.debug_info' <<<"$sections"; then
    die "$lib has no debug information: the shipped presets must build with -g"
  fi
  "$strip" "$how" -o "$out/$name" "$lib"
  (cd "$out" && "$objcopy" --add-gnu-debuglink="$name.debug" "$name")
  chmod 0644 "$out/$name.debug"
  chmod 0755 "$out/$name"
}

# strip_tree <objcopy> <strip> <tree> <debug-tree> <strip-option> <name>...:
# replaces each binary of the given names under <tree> by its stripped
# form and moves its debug file to the same place under <debug-tree>.
strip_tree() {
  local objcopy=$1 strip=$2 tree=$3 debug=$4 how=$5
  shift 5
  local find_names=() n
  for n in "$@"; do find_names+=(-name "$n" -o); done
  unset 'find_names[-1]'
  local bins bin unstripped=$stage/unstripped
  mapfile -t bins < <(find "$tree" -type f \( "${find_names[@]}" \) | LC_ALL=C sort)
  for bin in "${bins[@]}"; do
    local sub=${bin#"$tree"/}
    mkdir -p "$debug/$(dirname "$sub")" "$unstripped"
    mv "$bin" "$unstripped/$(basename "$bin")"
    split_debug "$objcopy" "$strip" "$unstripped/$(basename "$bin")" "$(dirname "$bin")" "$how"
    mv "$bin.debug" "$debug/$sub.debug"
    rm -f "$unstripped/$(basename "$bin")"
  done
}

# The bundle's install rules are the ones of the lv2/ folder alone, so
# installing them needs nothing else built. Before that folder exists there
# is no bundle and the Linux archive holds the VST library only.
lv2_bundle() {
  local out=$1
  local bin=$builds/linux
  rm -rf "$stage/lv2-install"
  if [ -f "$bin/lv2/cmake_install.cmake" ]; then
    cmake -DCMAKE_INSTALL_PREFIX="$stage/lv2-install" -P "$bin/lv2/cmake_install.cmake" >"$logs/linux-package-lv2-install.log" 2>&1 ||
      die "installing the LV2 bundle failed (build/logs/linux-package-lv2-install.log)"
  fi
  local found=""
  if [ -d "$stage/lv2-install" ]; then
    found=$(find "$stage/lv2-install" -type d -name Lumeta.lv2 | LC_ALL=C sort | head -n 1)
  fi
  if [ -z "$found" ] && [ -d "$bin/lv2/Lumeta.lv2" ]; then found=$bin/lv2/Lumeta.lv2; fi
  [ -n "$found" ] || return 0
  cp -R "$found" "$out/Lumeta.lv2"
}

# vst3_bundle <preset> <arch> <suffix>: the bundle's folder in the preset's
# build, or nothing when the tree makes no VST3 bundle.
vst3_bundle() {
  local dir=$builds/$1/Lumeta.vst3
  [ "$has_vst3" -eq 1 ] || return 0
  [ -f "$dir/Contents/$2/Lumeta$3" ] || die "the $1 build made no $dir/Contents/$2/Lumeta$3"
  echo "$dir"
}

# Copies the files every archive carries: the guide with its picture, the
# licence and the notices of what the binaries contain.
add_docs() {
  local out=$1
  cp docs/USER-GUIDE.md docs/panel.png LICENSE THIRD-PARTY.md CHANGELOG.md "$out/"
}

# Windows programs show a text file with Unix line endings as one line.
crlf_docs() {
  local f
  for f in "$1"/*.md "$1"/LICENSE; do
    sed -i 's/\r$//; s/$/\r/' "$f"
  done
}

# Fixed modes and times for everything under <dir>, so that the archives
# do not depend on the umask or the clock of the machine.
normalize() {
  local dir=$1
  find "$dir" -type d -exec chmod 0755 {} +
  find "$dir" -type f ! -name '*.so' ! -name '*.dll' ! -name '*.vst3' ! -name lumeta-render -exec chmod 0644 {} +
  find "$dir" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# make_zip <dir-with-one-top-folder> <archive>
make_zip() {
  local dir=$1 archive=$2
  normalize "$dir"
  rm -f "$archive"
  # -X leaves out owner ids and extra time fields, -D directory entries;
  # the member order is the sorted list given on stdin.
  (cd "$dir" && find . -mindepth 1 -type f -printf '%P\n' | LC_ALL=C sort | zip -X -D -9 -q -@ "$archive")
}

# make_tgz <dir-with-one-top-folder> <archive>
make_tgz() {
  local dir=$1 archive=$2
  normalize "$dir"
  rm -f "$archive"
  (cd "$dir" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort |
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
      --format=gnu -cf - -T - | gzip -9 -n >"$archive")
}

for f in docs/USER-GUIDE.md docs/panel.png LICENSE THIRD-PARTY.md CHANGELOG.md; do
  [ -f "$f" ] || die "$f is missing"
done
grep -q "^## \[$version\]" CHANGELOG.md || die "CHANGELOG.md has no entry '## [$version]'"

# The VST3 bundle belongs to the release exactly when the tree builds one.
has_vst3=0
if [ -f vst3/bundle/CMakeLists.txt ] && grep -q LumetaVst3 vst3/bundle/CMakeLists.txt; then has_vst3=1; fi
vst3_target=()
[ "$has_vst3" -eq 1 ] && vst3_target=(LumetaVst3)

linux_targets=(Lumeta lumeta-render "${vst3_target[@]}")
if [ -f lv2/CMakeLists.txt ]; then linux_targets+=(lv2/all); fi
build linux "${linux_targets[@]}"
build win64 Lumeta "${vst3_target[@]}"
build win32 Lumeta "${vst3_target[@]}"

rm -rf "$stage" "$dist"
mkdir -p "$stage" "$dist"

# The Windows archives carry one VST3 bundle with both widths' binaries,
# as hosts of either width take their own from it.
win_vst3=""
if [ "$has_vst3" -eq 1 ]; then
  win_vst3=$stage/vst3-windows/Lumeta.vst3
  # Each width's bundle stripped on its own, its debug file kept for that
  # width's debug archive; then the 32-bit binary joins the 64-bit bundle.
  for width in x64 x86; do
    case "$width" in
      x64) preset=win64 arch=x86_64-win triple=x86_64-w64-mingw32 ;;
      x86) preset=win32 arch=x86-win triple=i686-w64-mingw32 ;;
    esac
    mkdir -p "$stage/vst3-$width"
    cp -R "$(vst3_bundle "$preset" "$arch" .vst3)" "$stage/vst3-$width/Lumeta.vst3"
    strip_tree "$triple-objcopy" "$triple-strip" "$stage/vst3-$width/Lumeta.vst3" \
      "$stage/vst3-$width-debug/Lumeta.vst3" --strip-all Lumeta.vst3
  done
  mkdir -p "$(dirname "$win_vst3")"
  cp -R "$stage/vst3-x64/Lumeta.vst3" "$win_vst3"
  cp -R "$stage/vst3-x86/Lumeta.vst3/Contents/x86-win" "$win_vst3/Contents/"
fi

# platform name, preset, library, objcopy, strip, archive kind
ship() {
  local platform=$1 preset=$2 lib=$3 objcopy=$4 strip=$5 kind=$6
  local top=Lumeta-$version-$platform
  local main=$stage/$platform/$top debug=$stage/$platform-debug/$top-debug
  mkdir -p "$main" "$debug"
  local how=--strip-all
  # A shared object keeps the dynamic symbols the loader needs.
  [ "$kind" = tgz ] && how=--strip-unneeded
  split_debug "$objcopy" "$strip" "$builds/$preset/product/$lib" "$main" "$how"
  mv "$main/$lib.debug" "$debug/"
  if [ "$kind" = tgz ]; then
    lv2_bundle "$main"
    [ -d "$main/Lumeta.lv2" ] && strip_tree "$objcopy" "$strip" "$main/Lumeta.lv2" "$debug/Lumeta.lv2" "$how" '*.so'
    local bundle
    bundle=$(vst3_bundle linux x86_64-linux .so)
    if [ -n "$bundle" ]; then
      cp -R "$bundle" "$main/Lumeta.vst3"
      strip_tree "$objcopy" "$strip" "$main/Lumeta.vst3" "$debug/Lumeta.vst3" "$how" '*.so'
    fi
    # The renderer finds the plug-in beside itself.
    split_debug "$objcopy" "$strip" "$builds/$preset/tools/render/lumeta-render" "$main" --strip-all
    mv "$main/lumeta-render.debug" "$debug/"
  else
    local width=${platform#windows-}
    if [ -n "$win_vst3" ]; then
      cp -R "$win_vst3" "$main/Lumeta.vst3"
      cp -R "$stage/vst3-$width-debug/Lumeta.vst3" "$debug/Lumeta.vst3"
    fi
  fi
  add_docs "$main"
  [ "$kind" = zip ] && crlf_docs "$main"
  cp LICENSE "$debug/"
  if [ "$kind" = zip ]; then
    make_zip "$stage/$platform" "$dist/$top.zip"
    make_zip "$stage/$platform-debug" "$dist/$top-debug.zip"
  else
    make_tgz "$stage/$platform" "$dist/$top.tar.gz"
    make_tgz "$stage/$platform-debug" "$dist/$top-debug.tar.gz"
  fi
}

ship windows-x64 win64 Lumeta.dll x86_64-w64-mingw32-objcopy x86_64-w64-mingw32-strip zip
ship windows-x86 win32 Lumeta.dll i686-w64-mingw32-objcopy i686-w64-mingw32-strip zip
ship linux-x86_64 linux Lumeta.so objcopy strip tgz

# The installer, from what the Windows archives hold.
inst=$stage/installer
x64_top=$stage/windows-x64/Lumeta-$version-windows-x64
x86_top=$stage/windows-x86/Lumeta-$version-windows-x86
mkdir -p "$inst/x64" "$inst/x86" "$inst/docs"
cp "$x64_top/Lumeta.dll" "$inst/x64/"
cp "$x86_top/Lumeta.dll" "$inst/x86/"
[ -d "$x64_top/Lumeta.vst3" ] && cp -R "$x64_top/Lumeta.vst3" "$inst/"
cp "$x64_top/USER-GUIDE.md" "$x64_top/panel.png" "$x64_top/THIRD-PARTY.md" "$x64_top/CHANGELOG.md" "$inst/docs/"
cp "$x64_top/LICENSE" "$inst/docs/LICENSE.txt"
normalize "$inst"
rc=0
bash tools/build-installer.sh "$version" "$inst" "$dist/Lumeta-$version-windows-setup.exe" >"$logs/installer-build.log" 2>&1 || rc=$?
case "$rc" in
  0) ;;
  77) echo "build-release: note: no installer: $(tail -n 1 "$logs/installer-build.log")" ;;
  *) cat "$logs/installer-build.log" >&2; die "making the installer failed" ;;
esac

# The Debian package, from what the Linux archive holds.
rc=0
bash tools/build-deb.sh "$version" "$stage/linux-x86_64/Lumeta-$version-linux-x86_64" "$dist" >"$logs/deb-build.log" 2>&1 || rc=$?
case "$rc" in
  0) ;;
  77) echo "build-release: note: no Debian package: $(tail -n 1 "$logs/deb-build.log")" ;;
  *) cat "$logs/deb-build.log" >&2; die "making the Debian package failed" ;;
esac

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
  xargs sha256sum >SHA256SUMS)

echo "build-release: version $version, SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH"
(cd "$dist" && for f in *; do printf '  %-48s %8d bytes\n' "$f" "$(stat -c %s "$f")"; done)
