#!/usr/bin/env bash
# Makes the Debian package lumeta_<version>_amd64.deb from the staged
# Linux archive folder (tools/build-release.sh lays it out, stripped):
#
#   /usr/lib/vst/Lumeta.so          the VST 2.4 plug-in
#   /usr/lib/vst3/Lumeta.vst3       the VST3 bundle, when the release has one
#   /usr/lib/lv2/Lumeta.lv2         the LV2 bundle
#   /usr/bin/lumeta-render          the renderer, and its man page
#   /usr/share/doc/lumeta/          the guide, the notices, copyright (in
#                                   Debian's machine-readable form) and the
#                                   changelogs
#
#   bash tools/build-deb.sh <version> <linux-archive-folder> <out-dir>
#
# Built with Debian's own tools: dpkg-shlibdeps finds the dependencies,
# dpkg-deb builds the archive. Every time in it is SOURCE_DATE_EPOCH
# (dpkg-deb reads it too) and every owner root, so the same files give
# the same bytes. Exits 77 when dpkg-deb or dpkg-shlibdeps is missing.
set -euo pipefail

if [ "$#" -ne 3 ]; then
  echo "usage: $0 <version> <linux-archive-folder> <out-dir>" >&2
  exit 2
fi
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
version=$1
from=$(cd "$2" && pwd)
out=$(cd "$3" && pwd)
for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-deb: $tool is missing (Debian packages dpkg and dpkg-dev)" >&2
    exit 77
  fi
done
: "${SOURCE_DATE_EPOCH:=$(git -C "$repo" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH LC_ALL=C TZ=UTC
# The package's contact; Debian requires a name and an address.
maintainer=${LUMETA_DEB_MAINTAINER:-"Merovance <lumeta@merovance.invalid>"}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
doc=$root/usr/share/doc/lumeta
mkdir -p "$root/usr/lib/vst" "$root/usr/lib/lv2" "$root/usr/bin" "$root/usr/share/man/man1" "$doc"

cp "$from/Lumeta.so" "$root/usr/lib/vst/"
cp -R "$from/Lumeta.lv2" "$root/usr/lib/lv2/"
if [ -d "$from/Lumeta.vst3" ]; then
  mkdir -p "$root/usr/lib/vst3"
  cp -R "$from/Lumeta.vst3" "$root/usr/lib/vst3/"
fi
cp "$from/lumeta-render" "$root/usr/bin/"
# The guide and the notices, compressed as Debian's policy asks of
# documents this size; the picture the guide shows beside them.
for f in USER-GUIDE.md THIRD-PARTY.md CHANGELOG.md; do
  gzip -9 -n -c "$from/$f" >"$doc/$f.gz"
done
cp "$from/panel.png" "$doc/"
cp "$repo/tools/deb/copyright" "$doc/copyright"

date_text=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date_text/g" "$repo/tools/deb/lumeta-render.1" |
  gzip -9 -n >"$root/usr/share/man/man1/lumeta-render.1.gz"
# A native package's changelog in Debian's format; the release notes
# themselves are CHANGELOG.md.gz beside it.
{
  echo "lumeta ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version; the changes for users are in"
  echo "    /usr/share/doc/lumeta/CHANGELOG.md.gz."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9 -n >"$doc/changelog.gz"

# Libraries and data are not programs: only the renderer is executable.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/lumeta-render"

# dpkg-shlibdeps reads the package names from a control file in debian/.
mkdir -p "$work/src/debian"
printf 'Source: lumeta\n\nPackage: lumeta\nArchitecture: amd64\n' >"$work/src/debian/control"
binaries=()
while IFS= read -r f; do binaries+=("-e$f"); done < <(find "$root" -type f \( -name '*.so' -o -path '*/usr/bin/*' \) | sort)
depends=$(cd "$work/src" && dpkg-shlibdeps -O "${binaries[@]}" 2>"$work/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p') ||
  { cat "$work/shlibdeps.log" >&2; exit 1; }
[ -n "$depends" ] || { cat "$work/shlibdeps.log" >&2; echo "build-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

size=$(du -k -s --apparent-size "$root" | cut -f1)
mkdir -p "$root/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@MAINTAINER@/$maintainer/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$repo/tools/deb/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | sort | xargs md5sum >DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

deb=$out/lumeta_${version}_amd64.deb
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "build-deb: $(basename "$deb"): Depends: $depends"
