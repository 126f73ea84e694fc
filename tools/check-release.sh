#!/usr/bin/env bash
# Checks the release in dist/ the way a user receives it: the checksums,
# each archive's and the Debian package's listing against what it must
# hold (no more, no less), the fixed owners and times, Windows line endings
# in the Windows archives, and then the unpacked plug-ins themselves: only
# the entry points exported, only system DLLs imported, no debug
# information left but a link to the matching debug file, the DLLs'
# version resource, and every check of the test host passing on them
# (under wine for the DLLs). Installing the installer and the package is
# tests/tools/check-installer.sh's and tests/tools/check-deb.sh's part.
#
#   bash tools/check-release.sh [--dist DIR] [--no-host]
#
# Run tools/build-release.sh first. --dist (or LUMETA_DIST) checks another
# folder than dist/;
# --no-host leaves out the test host's run. Prints one line per problem;
# exits 0 when there is none.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1
dist=${LUMETA_DIST:-$repo/dist}
run_host=1
while [ "$#" -gt 0 ]; do
  case "$1" in
    --dist) [ "$#" -ge 2 ] || { echo "check-release: --dist needs a folder" >&2; exit 2; }
      dist=$(cd "$2" && pwd) || exit 2
      shift 2 ;;
    --no-host) run_host=0; shift ;;
    *) echo "usage: $0 [--dist DIR] [--no-host]" >&2; exit 2 ;;
  esac
done
mkdir -p "$repo/build/logs"
work=$(mktemp -d "$repo/build/package-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
jobs=${LUMETA_JOBS:-2}
builds=${LUMETA_RELEASE_BUILDS:-$repo/build}

version=$(sed -n 's/^project(Lumeta VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null)}
export TZ=UTC LC_ALL=C

problems=0
problem() {
  echo "check-release: $1"
  problems=$((problems + 1))
}

if [ ! -f "$dist/SHA256SUMS" ]; then
  echo "check-release: $dist/SHA256SUMS is missing (bash tools/build-release.sh)" >&2
  exit 1
fi

platforms=(windows-x64 windows-x86 linux-x86_64)
archive_name() {
  case "$1" in
    linux-*) echo "Lumeta-$version-$1$2.tar.gz" ;;
    *) echo "Lumeta-$version-$1$2.zip" ;;
  esac
}
setup=Lumeta-$version-windows-setup.exe
deb=lumeta_${version}_amd64.deb
# The installer and the package are made where their tools are
# (tools/install-packages.sh installs them); where one is missing, so is
# what it makes, which is said.
made=()
if command -v makensis >/dev/null; then made+=("$setup")
else echo "check-release: note: makensis is missing, so no installer is expected (skipped)"; fi
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then made+=("$deb")
else echo "check-release: note: dpkg-deb or dpkg-shlibdeps is missing, so no Debian package is expected (skipped)"; fi
expected_archives=$({ for p in "${platforms[@]}"; do archive_name "$p" ""; archive_name "$p" -debug; done
  printf '%s\n' "${made[@]}"; } | sort)
found_archives=$(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort)
[ "$found_archives" = "$expected_archives" ] ||
  problem "dist/ holds $(tr '\n' ' ' <<<"$found_archives")instead of $(tr '\n' ' ' <<<"$expected_archives")"
summed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort)
[ "$summed" = "$expected_archives" ] || problem "SHA256SUMS does not list exactly the archives"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) >/dev/null 2>&1 || problem "SHA256SUMS does not match the archives"

# The texts that name the version must name this one: a version raised in
# CMakeLists.txt alone would leave them telling users of the old archives.
for doc in README.md docs/USER-GUIDE.md; do
  for f in $(for p in "${platforms[@]}"; do archive_name "$p" ""; done) "$setup" "$deb"; do
    # The texts name the installer and the package even where this machine cannot make them.
    grep -qF "$f" "$doc" || problem "$doc does not name $f"
  done
done
grep -q "^## \[$version\]" CHANGELOG.md || problem "CHANGELOG.md has no entry for $version"

# The LV2 bundle belongs to the Linux archive exactly when the tree builds
# one, and so does the VST3 bundle to every archive.
has_lv2=0
[ -f lv2/CMakeLists.txt ] && has_lv2=1
has_vst3=0
if [ -f vst3/bundle/CMakeLists.txt ] && grep -q LumetaVst3 vst3/bundle/CMakeLists.txt; then has_vst3=1; fi

# expected_listing <platform> <suffix>: the sorted file names, without the
# top folder.
expected_listing() {
  local platform=$1 suffix=$2 lib vst3=()
  case "$platform" in
    linux-*) lib=Lumeta.so ;;
    *) lib=Lumeta.dll ;;
  esac
  if [ "$has_vst3" -eq 1 ]; then
    case "$platform$suffix" in
      linux-*-debug) vst3=(Lumeta.vst3/Contents/x86_64-linux/Lumeta.so.debug) ;;
      linux-*) vst3=(Lumeta.vst3/Contents/x86_64-linux/Lumeta.so) ;;
      windows-x64-debug) vst3=(Lumeta.vst3/Contents/x86_64-win/Lumeta.vst3.debug) ;;
      windows-x86-debug) vst3=(Lumeta.vst3/Contents/x86-win/Lumeta.vst3.debug) ;;
      # Both widths in one bundle: a host takes its own.
      windows-*) vst3=(Lumeta.vst3/Contents/x86_64-win/Lumeta.vst3 Lumeta.vst3/Contents/x86-win/Lumeta.vst3) ;;
    esac
  fi
  if [ "$suffix" = -debug ]; then
    printf '%s\n' LICENSE "$lib.debug" "${vst3[@]}"
    case "$platform" in linux-*) echo lumeta-render.debug ;; esac
  else
    printf '%s\n' CHANGELOG.md LICENSE THIRD-PARTY.md USER-GUIDE.md panel.png "$lib" "${vst3[@]}"
    case "$platform" in linux-*) echo lumeta-render ;; esac
  fi
}

# listing <archive>: "name mode owner mtime" lines for the files in it.
listing() {
  case "$1" in
    *.zip)
      # zipinfo's -T gives times as yyyymmdd.hhmmss in the zone set above.
      zipinfo -T "$1" | awk 'NF >= 8 && $1 ~ /^[-d]/ { print $8, $1, "-", $7 }' ;;
    *.tar.gz)
      tar --numeric-owner --full-time -tvzf "$1" | awk '{ print $6, $1, $2, $4 "T" $5 }' ;;
  esac
}

# Zip times have a resolution of two seconds; zip rounds odd ones up.
want_time_zip=$(date -u -d "@$((epoch + epoch % 2))" +%Y%m%d.%H%M%S)
want_time_tar=$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%S)

for p in "${platforms[@]}"; do
  for suffix in "" -debug; do
    name=$(archive_name "$p" "$suffix")
    archive=$dist/$name
    [ -f "$archive" ] || continue
    top=Lumeta-$version-$p$suffix
    lines=$(listing "$archive")
    files=$(awk -v top="$top/" '$2 !~ /^d/ { n = $1; if (index(n, top) == 1) n = substr(n, length(top) + 1); else n = "outside:" n; print n }' <<<"$lines" | sort)
    lv2_files=$(grep '^Lumeta\.lv2/' <<<"$files" || true)
    other_files=$(grep -v '^Lumeta\.lv2/' <<<"$files" || true)
    want=$(expected_listing "$p" "$suffix" | sort)
    [ "$other_files" = "$want" ] ||
      problem "$name holds [$(tr '\n' ' ' <<<"$other_files")] instead of [$(tr '\n' ' ' <<<"$want")] under $top/"
    if [ "$p" = linux-x86_64 ]; then
      if [ "$has_lv2" -eq 1 ]; then
        if [ -z "$suffix" ]; then
          for f in Lumeta.lv2/manifest.ttl Lumeta.lv2/Lumeta.so; do
            grep -qx "$f" <<<"$lv2_files" || problem "$name lacks $top/$f"
          done
        else
          grep -q '^Lumeta\.lv2/.*\.so\.debug$' <<<"$lv2_files" || problem "$name lacks the LV2 debug files"
        fi
      elif [ -n "$lv2_files" ]; then
        problem "$name holds an LV2 bundle that this tree does not build"
      fi
    fi
    while read -r file mode owner time; do
      [ -z "$file" ] && continue
      case "$archive" in
        *.zip) [ "$time" = "$want_time_zip" ] || problem "$name: $file has time $time, not $want_time_zip" ;;
        *) [ "$time" = "$want_time_tar" ] || problem "$name: $file has time $time, not $want_time_tar"
           [ "$owner" = 0/0 ] || problem "$name: $file is owned by $owner, not 0/0" ;;
      esac
      case "$mode" in
        -rw-r--r-- | -rwxr-xr-x | drwxr-xr-x) ;;
        *) problem "$name: $file has mode $mode" ;;
      esac
    done <<<"$lines"
    mkdir -p "$work/$p"
    case "$archive" in
      *.zip) unzip -q -o "$archive" -d "$work/$p" || problem "unpacking $name failed" ;;
      *) tar -xzf "$archive" -C "$work/$p" || problem "unpacking $name failed" ;;
    esac
  done
done

# Windows programs want CRLF in text files, Linux ones LF alone.
for p in "${platforms[@]}"; do
  main=$work/$p/Lumeta-$version-$p
  [ -d "$main" ] || continue
  for f in USER-GUIDE.md CHANGELOG.md THIRD-PARTY.md LICENSE; do
    [ -f "$main/$f" ] || continue
    case "$p" in
      windows-*) if grep -q -v $'\r$' "$main/$f"; then problem "$(archive_name "$p" ""): $f has lines without CRLF"; fi ;;
      *) if grep -q $'\r' "$main/$f"; then problem "$(archive_name "$p" ""): $f has CR characters"; fi ;;
    esac
  done
done

# Every Windows binary stays small enough that its pictures at three
# scales are no burden to download or to load: 2.5 MB at the most.
for p in "${platforms[@]}"; do
  case "$p" in windows-*) ;; *) continue ;; esac
  main=$work/$p/Lumeta-$version-$p
  [ -d "$main" ] || continue
  while IFS= read -r -d '' binary; do
    size=$(stat -c %s "$binary")
    [ "$size" -le 2500000 ] || problem "$(archive_name "$p" ""): ${binary#"$main"/} is $size bytes, more than 2.5 MB"
  done < <(find "$main" -type f \( -name '*.dll' -o -name '*.vst3' \) -print0)
done

# The Debian package holds what the Linux archive holds, in Debian's
# folders, the same bytes, owned by root and with the release's time.
linux_main=$work/linux-x86_64/Lumeta-$version-linux-x86_64
if [ -f "$dist/$deb" ] && [ -d "$linux_main" ]; then
  want=$( (cd "$linux_main" && find . -type f -printf '%P\n') | sed -n \
    -e 's:^Lumeta\.so$:usr/lib/vst/Lumeta.so:p' -e 's:^\(Lumeta\.lv2/.*\):usr/lib/lv2/\1:p' \
    -e 's:^\(Lumeta\.vst3/.*\):usr/lib/vst3/\1:p' -e 's:^lumeta-render$:usr/bin/lumeta-render:p'
    printf 'usr/share/doc/lumeta/%s\n' CHANGELOG.md.gz THIRD-PARTY.md.gz USER-GUIDE.md.gz changelog.gz copyright panel.png
    echo usr/share/man/man1/lumeta-render.1.gz)
  want=$(sort <<<"$want")
  deb_lines=$(dpkg-deb -c "$dist/$deb" 2>/dev/null) || problem "dpkg-deb cannot read $deb"
  got=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$deb_lines" | sort)
  [ "$got" = "$want" ] || problem "$deb holds [$(tr '\n' ' ' <<<"$got")] instead of [$(tr '\n' ' ' <<<"$want")]"
  want_time_deb=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')
  while read -r mode owner _ day clock name; do
    [ -z "$name" ] && continue
    [ "$owner" = root/root ] || problem "$deb: $name is owned by $owner, not root/root"
    [ "$day $clock" = "$want_time_deb" ] || problem "$deb: $name has time $day $clock, not $want_time_deb"
  done <<<"$deb_lines"
  mkdir -p "$work/deb"
  if dpkg-deb -x "$dist/$deb" "$work/deb"; then
    for pair in Lumeta.so:usr/lib/vst/Lumeta.so lumeta-render:usr/bin/lumeta-render; do
      cmp -s "$linux_main/${pair%%:*}" "$work/deb/${pair#*:}" || problem "$deb: ${pair#*:} differs from the archive's ${pair%%:*}"
    done
  else
    problem "unpacking $deb failed"
  fi
fi

# crc32 <file>: as an eight-digit hex number; gzip's trailer holds it.
crc32() { gzip -c "$1" | tail -c 8 | head -c 4 | od -An -tx4 | tr -d ' \n'; }

# check_split <objdump> <objcopy> <stripped> <debug-file>
check_split() {
  local objdump=$1 objcopy=$2 lib=$3 debug=$4
  local shown=${lib#"$work"/}
  local sections
  sections=$("$objdump" -h "$lib")
  if grep -q '\.debug_' <<<"$sections"; then problem "$shown still has debug sections"; fi
  sections=$("$objdump" -h "$debug")
  if ! grep -q '\.debug_info' <<<"$sections"; then problem "${debug#"$work"/} has no debug information"; fi
  local link=$work/debuglink.bin
  rm -f "$link"
  if ! "$objcopy" --dump-section .gnu_debuglink="$link" "$lib" "$work/dump.tmp" 2>/dev/null || [ ! -s "$link" ]; then
    problem "$shown has no .gnu_debuglink"
    return
  fi
  local named stored
  named=$(head -c "$(($(stat -c %s "$link") - 4))" "$link" | tr -d '\0')
  [ "$named" = "$(basename "$debug")" ] || problem "$shown links to '$named', not $(basename "$debug")"
  stored=$(tail -c 4 "$link" | od -An -tx4 | tr -d ' \n')
  [ "$stored" = "$(crc32 "$debug")" ] || problem "$shown: the debug link's checksum does not match $(basename "$debug")"
}

# testhost <preset> <library>: every check of the test host, then the
# identity line with the version hosts are shown.
decimal=$(awk -F. '{ print $1 * 10000 + $2 * 100 + $3 }' <<<"$version")
testhost() {
  local preset=$1 lib=$2 runner=()
  local exe=$builds/$preset/tests/host/lumeta-testhost
  case "$preset" in
    win64) runner=(bash tools/run-under-wine.sh wine64) exe=$exe.exe ;;
    win32) runner=(bash tools/run-under-wine.sh wine) exe=$exe.exe ;;
    linux) runner=(bash tools/run-with-xvfb.sh) ;;  # the editor checks need a display of their own
  esac
  if [ ! -f "$exe" ]; then
    cmake --build "$builds/$preset" -j "$jobs" --target lumeta-testhost >"build/logs/$preset-testhost-build.log" 2>&1 ||
      { problem "building the $preset test host failed (build/logs/$preset-testhost-build.log)"; return; }
  fi
  local out
  mkdir -p "$work/screenshots-$preset"
  out=$(LUMETA_SCREENSHOT_DIR=$work/screenshots-$preset "${runner[@]}" "$exe" "$lib" 2>&1)
  local rc=$?
  echo "   $preset: $(tail -n 1 <<<"$out")"
  [ "$rc" -eq 0 ] || { grep FAIL <<<"$out"; problem "the test host's checks failed on the packaged $preset library"; }
  out=$("${runner[@]}" "$exe" --identity "$lib" 2>&1)
  grep -q "version $decimal\$" <<<"$out" || grep -q "version $decimal[^0-9]" <<<"$out" ||
    problem "the packaged $preset library does not report version $decimal: $out"
}

vst3_arch() {
  case "$1" in
    windows-x64) echo x86_64-win ;;
    windows-x86) echo x86-win ;;
    *) echo x86_64-linux ;;
  esac
}

# versioninfo <preset> <module> <entry|"">: the module's version resource
# read back as Windows reads it, and the entry looked up after loading it.
versioninfo() {
  local preset=$1 module=$2 entry=$3 wine=wine64 load=()
  [ "$preset" = win32 ] && wine=wine
  [ -n "$entry" ] && load=(--load "$entry")
  local exe=$builds/$preset/tests/tools/lumeta-versioninfo.exe
  if [ ! -f "$exe" ]; then
    cmake --build "$builds/$preset" -j "$jobs" --target lumeta-versioninfo >"build/logs/$preset-versioninfo-build.log" 2>&1 ||
      { problem "building the $preset version reader failed (build/logs/$preset-versioninfo-build.log)"; return; }
  fi
  local out
  out=$(bash tools/run-under-wine.sh "$wine" "$exe" "$module" "$version" "${load[@]}" 2>&1) ||
    { grep FAIL <<<"$out"; problem "the version resource of ${module#"$work"/} is wrong"; }
}

for p in "${platforms[@]}"; do
  main=$work/$p/Lumeta-$version-$p
  debug=$work/$p/Lumeta-$version-$p-debug
  case "$p" in
    windows-x64) triple=x86_64-w64-mingw32- preset=win64 lib=Lumeta.dll ;;
    windows-x86) triple=i686-w64-mingw32- preset=win32 lib=Lumeta.dll ;;
    linux-x86_64) triple="" preset=linux lib=Lumeta.so ;;
  esac
  [ -f "$main/$lib" ] || continue
  if [ -n "$triple" ]; then
    bash tools/check-exports.sh "$main/$lib" "${triple}objdump" | sed 's/^/   /' || problem "the packaged $preset library fails the export check"
  else
    bash tools/check-exports.sh "$main/$lib" | sed 's/^/   /' || problem "the packaged $preset library fails the export check"
  fi
  case "$p" in
    windows-x64) module=$main/Lumeta.vst3/Contents/x86_64-win/Lumeta.vst3 ;;
    windows-x86) module=$main/Lumeta.vst3/Contents/x86-win/Lumeta.vst3 ;;
    *) module=$main/Lumeta.vst3/Contents/x86_64-linux/Lumeta.so ;;
  esac
  if [ -f "$module" ]; then
    bash tools/check-exports.sh --vst3 "$module" ${triple:+"${triple}objdump"} | sed 's/^/   /' ||
      problem "the packaged $preset VST3 module fails the export check"
  fi
  [ -f "$debug/$lib.debug" ] && check_split "${triple}objdump" "${triple}objcopy" "$main/$lib" "$debug/$lib.debug"
  if [ -d "$main/Lumeta.lv2" ]; then
    while IFS= read -r so; do
      sub=${so#"$main"/}
      if [ -f "$debug/$sub.debug" ]; then check_split objdump objcopy "$so" "$debug/$sub.debug"
      else problem "no debug file for $sub"; fi
    done < <(find "$main/Lumeta.lv2" -name '*.so' -type f | sort)
  fi
  if [ -d "$main/Lumeta.vst3" ]; then
    while IFS= read -r bin; do
      sub=${bin#"$main"/}
      case "$sub" in
        */x86_64-linux/*) split_tools=(objdump objcopy) ;;
        */x86_64-win/*) split_tools=(x86_64-w64-mingw32-objdump x86_64-w64-mingw32-objcopy) ;;
        */x86-win/*) split_tools=(i686-w64-mingw32-objdump i686-w64-mingw32-objcopy) ;;
      esac
      # Each Windows debug archive holds its own width's debug file.
      if [ -f "$debug/$sub.debug" ]; then check_split "${split_tools[@]}" "$bin" "$debug/$sub.debug"
      elif [ "$p" = linux-x86_64 ] || [ "$sub" = "Lumeta.vst3/Contents/$(vst3_arch "$p")/Lumeta.vst3" ]; then
        problem "no debug file for $sub"
      fi
    done < <(find "$main/Lumeta.vst3" -type f \( -name '*.so' -o -name '*.vst3' \) | sort)
  fi
  if [ "$run_host" -eq 1 ]; then
    testhost "$preset" "$main/$lib"
    case "$preset" in
      win*)
        versioninfo "$preset" "$main/$lib" VSTPluginMain
        bin=$main/Lumeta.vst3/Contents/$(vst3_arch "$p")/Lumeta.vst3
        [ -f "$bin" ] && versioninfo "$preset" "$bin" GetPluginFactory ;;
    esac
  fi
done
if [ "$run_host" -eq 1 ] && [ -f "$dist/$setup" ]; then
  versioninfo win64 "$dist/$setup" ""
fi

if [ "$problems" -ne 0 ]; then
  echo "check-release: $problems problem(s)"
  exit 1
fi
echo "check-release: $(wc -l <"$dist/SHA256SUMS") files of version $version ok"
