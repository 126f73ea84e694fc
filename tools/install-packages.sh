#!/usr/bin/env bash
# Installs the Debian 12 packages that a purpose needs, from the machine's
# own apt sources.
#
#   bash tools/install-packages.sh                 the build and the main job (tools/run-main-job.sh)
#   bash tools/install-packages.sh tests           that, and the tools only the test run uses (tools/run-tests.sh)
#   bash tools/install-packages.sh bench           that, and Google Benchmark for the linux-bench preset
#   bash tools/install-packages.sh --print-deb-src the deb-src entries it would add; changes nothing
#
# Purposes combine (install-packages.sh tests bench). Idempotent: when
# every package is present it only checks and returns. Installing needs
# root; sudo is used when not root.
set -euo pipefail

# Everything a configure of any preset needs: the tests are part of every
# build tree, so GoogleTest and the MPFR oracle are here too. Then the
# mingw-w64 cross toolchains and wine, which the main job loads the DLLs
# with; that needs no display, so Xvfb is the tests' alone.
BUILD_PACKAGES=(
  cmake ninja-build g++ binutils pkg-config
  dpkg-dev # apt-get source unpacks the libpng source package with dpkg-source
  libpng-dev zlib1g-dev libsndfile1-dev libx11-dev libxtst-dev lv2-dev
  libgtest-dev googletest libmpfr-dev
  # The win32 thread model only, what the DLLs are built with; the posix
  # one would be another half gigabyte that nothing uses.
  g++-mingw-w64-x86-64-win32 gcc-mingw-w64-x86-64-win32
  g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 libz-mingw-w64-dev
  wine wine64 wine32:i386
  zip  # tools/build-release.sh, which sets up with this list alone
  nsis # its Windows installer (makensis); the Debian package needs only dpkg-dev's tools
)
# Only the test run calls these: the linter, clang and its libFuzzer
# runtime for the linux-fuzz preset, git and unzip for the release checks,
# the private X server of the editor checks, the real hosts with what
# drives them, and Debian's package checker for the release's package.
TEST_PACKAGES=(
  git clang-tidy clang libclang-rt-14-dev unzip xvfb
  audacity xdotool x11-utils                  # tests/realhost/check-audacity.sh
  lilv-utils sordi lv2file jalv jackd2 ardour # tests/realhost/check-lv2-hosts.sh, tests/lv2
  lintian                                     # tests/tools/check-deb.sh
  librsvg2-bin python3 fonts-dejavu-core      # tests/product/check-panel-svg-reference.sh
  gdb                                         # tests/realhost/run-ardour-lua.sh
)
BENCH_PACKAGES=(libbenchmark-dev)

# The Windows presets cross-build libpng from this source package
# (tools/build-libpng-mingw.sh), so apt must know its deb-src index.
SOURCE_PACKAGE=libpng1.6
# Where any added source entries go: a file of our own, so that no file of
# the system is edited and removing it undoes the change.
OWN_SOURCES=lumeta-deb-src

usage() {
  echo "usage: $0 [tests] [bench] | --print-deb-src" >&2
  exit 2
}

print_only=0
packages=("${BUILD_PACKAGES[@]}")
purposes=(build)
for arg in "$@"; do
  case "$arg" in
    tests) packages+=("${TEST_PACKAGES[@]}"); purposes+=(tests) ;;
    bench) packages+=("${BENCH_PACKAGES[@]}"); purposes+=(benchmarks) ;;
    --print-deb-src) print_only=1 ;;
    *) usage ;;
  esac
done

# apt's own idea of where its sources are, so that a machine configured
# elsewhere (or APT_CONFIG) is read as apt reads it.
source_list=/etc/apt/sources.list
source_parts=/etc/apt/sources.list.d
eval "$(apt-config shell source_list Dir::Etc::sourcelist/f source_parts Dir::Etc::sourceparts/d)"
source_parts=${source_parts%/}

# Reads the one-line (.list) and deb822 (.sources) files given and, with
# mode=covered, prints "URI SUITE" for every enabled deb-src entry; with
# mode=emit and the covered pairs in the file `covered`, writes to
# list_out and sources_out the deb-src entries that match the enabled deb
# entries not yet covered: the same URIs, suites, components and options
# (Signed-By above all, which apt requires to agree between entries of
# one archive).
read -r -d '' DERIVE_AWK <<'EOF' || true
function norm(uri) { sub(/\/+$/, "", uri); return uri }
function has_word(list, word,   n, i, w) {
  n = split(list, w, /[ \t]+/)
  for (i = 1; i <= n; i++) if (w[i] == word) return 1
  return 0
}
# One-line format: type [options] uri suite [components...]
function one_line(line,   rest, opts, f, n, i, uri, suite, out) {
  sub(/#.*/, "", line)
  if (line !~ /^[ \t]*deb(-src)?[ \t]/) return
  type = line; sub(/^[ \t]*/, "", type); sub(/[ \t].*/, "", type)
  rest = line; sub(/^[ \t]*deb(-src)?[ \t]+/, "", rest)
  opts = ""
  if (rest ~ /^\[/) {
    if (index(rest, "]") == 0) return
    opts = substr(rest, 1, index(rest, "]"))
    rest = substr(rest, index(rest, "]") + 1)
  }
  n = split(rest, f, /[ \t]+/)
  if (f[1] == "") { for (i = 1; i < n; i++) f[i] = f[i + 1]; n-- }
  if (n < 2) return
  uri = norm(f[1]); suite = f[2]
  # A disc is no place for source packages, and its URI holds spaces.
  if (uri ~ /^cdrom:/ || opts ~ /enabled=no/) return
  if (type == "deb-src") {
    if (mode == "covered") print uri, suite
  } else if (mode == "emit" && !((uri SUBSEP suite) in covered)) {
    out = "deb-src " (opts == "" ? "" : opts " ") rest
    gsub(/[ \t]+/, " ", out); sub(/ $/, "", out)
    if (!done_line[out]++) print out > list_out
  }
}
function stanza_end(   n, i, j, u, s, nu, ns, keep, line, name) {
  if (nlines == 0) return
  if (tolower(field["enabled"]) ~ /^[ \t]*no[ \t]*$/) { reset(); return }
  nu = split(field["uris"], u, /[ \t]+/)
  ns = split(field["suites"], s, /[ \t]+/)
  if (has_word(field["types"], "deb-src")) {
    if (mode == "covered")
      for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) if (u[i] != "" && s[j] != "") print norm(u[i]), s[j]
  } else if (mode == "emit" && has_word(field["types"], "deb")) {
    # The suites some URI of the entry still lacks a deb-src entry for.
    keep = ""
    for (j = 1; j <= ns; j++) {
      if (s[j] == "") continue
      for (i = 1; i <= nu; i++)
        if (u[i] != "" && !((norm(u[i]) SUBSEP s[j]) in covered) && !done_stanza[norm(u[i]) SUBSEP s[j]]++) {
          keep = keep " " s[j]; break
        }
    }
    if (keep != "") {
      if (stanzas++) print "" > sources_out
      skip = 0
      for (i = 1; i <= nlines; i++) {
        line = lines[i]
        if (line ~ /^[ \t]/) { if (!skip) print line > sources_out; continue }
        name = tolower(line); sub(/[ \t]*:.*/, "", name)
        skip = (name == "types" || name == "suites")
        if (name == "types") print "Types: deb-src" > sources_out
        else if (name == "suites") print "Suites:" keep > sources_out
        else print line > sources_out
      }
    }
  }
  reset()
}
function reset() { split("", field); split("", lines); nlines = 0; current = "" }
FNR == 1 {
  if (NR != FNR && deb822) stanza_end()
  deb822 = (FILENAME ~ /\.sources$/)
}
mode == "emit" && FILENAME == covered_file { covered[$1 SUBSEP $2] = 1; next }
!deb822 { one_line($0); next }
/^#/ { next }
/^[ \t]*$/ { stanza_end(); next }
{
  lines[++nlines] = $0
  if ($0 ~ /^[ \t]/) {
    if (current != "") field[current] = field[current] " " $0
  } else {
    current = tolower($0); sub(/[ \t]*:.*/, "", current)
    value = $0; sub(/^[^:]*:[ \t]*/, "", value)
    field[current] = value
  }
}
END { if (deb822) stanza_end() }
EOF

source_files() {
  local f
  [ -f "$source_list" ] && echo "$source_list"
  for f in "$source_parts"/*.list "$source_parts"/*.sources; do
    [ -f "$f" ] && echo "$f"
  done
  return 0
}

# derive_deb_src <dir>: writes <dir>/$OWN_SOURCES.list and .sources with
# what is missing (either may be empty) and <dir>/covered with what is not.
derive_deb_src() {
  local dir=$1 files
  mapfile -t files < <(source_files)
  : >"$dir/covered"
  : >"$dir/$OWN_SOURCES.list"
  : >"$dir/$OWN_SOURCES.sources"
  [ "${#files[@]}" -gt 0 ] || return 0
  awk -v mode=covered "$DERIVE_AWK" "${files[@]}" >"$dir/covered"
  awk -v mode=emit -v covered_file="$dir/covered" -v list_out="$dir/$OWN_SOURCES.list" \
    -v sources_out="$dir/$OWN_SOURCES.sources" "$DERIVE_AWK" "$dir/covered" "${files[@]}"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$print_only" -eq 1 ]; then
  derive_deb_src "$work"
  for f in "$work/$OWN_SOURCES.list" "$work/$OWN_SOURCES.sources"; do
    if [ -s "$f" ]; then
      echo "# $source_parts/$(basename "$f")"
      cat "$f"
    fi
  done
  exit 0
fi

# grep reads to the end (no -q) so that no writer dies of a closed pipe,
# which pipefail would count as a failure.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep "install ok installed" >/dev/null
}
source_known() {
  apt-cache showsrc "$SOURCE_PACKAGE" 2>/dev/null | grep "^Package: $SOURCE_PACKAGE\$" >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
need_src=0
source_known || need_src=1

if [ "${#missing[@]}" -eq 0 ] && [ "$need_src" -eq 0 ]; then
  echo "install-packages: everything is installed (${purposes[*]})"
  exit 0
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "install-packages: installing needs root: run this as root or install sudo" >&2
    exit 1
  fi
}
# sudo drops the environment, so the frontend is set on the command itself;
# otherwise a package's configuration question would wait for an answer.
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

if [ "${#missing[@]}" -gt 0 ]; then echo "install-packages: installing ${missing[*]}"; fi

for p in "${missing[@]}"; do
  if [ "${p%:i386}" != "$p" ] && ! dpkg --print-foreign-architectures | grep -x i386 >/dev/null; then
    as_root dpkg --add-architecture i386
    break
  fi
done

if [ "$need_src" -eq 1 ]; then
  derive_deb_src "$work"
  added=0
  for f in "$work/$OWN_SOURCES.list" "$work/$OWN_SOURCES.sources"; do
    if [ -s "$f" ]; then
      { echo "# Source entries matching this machine's deb entries, added by Lumeta's tools/install-packages.sh"
        echo "# for 'apt-get source $SOURCE_PACKAGE'. Delete this file to undo."
        cat "$f"; } >"$f.new"
      as_root install -m 644 "$f.new" "$source_parts/$(basename "$f")"
      echo "install-packages: added to $source_parts/$(basename "$f"):"
      sed 's/^/  /' "$f"
      added=1
    fi
  done
  if [ "$added" -eq 0 ] && [ ! -s "$work/covered" ]; then
    echo "install-packages: found no deb entry in $source_list or $source_parts/*.list, *.sources" >&2
    echo "  to derive the deb-src entry that '$SOURCE_PACKAGE' needs from; add this machine's" >&2
    echo "  Debian 12 archive to apt's sources (with deb-src) and run this again." >&2
    exit 1
  fi
fi

apt_get update -q
if [ "$need_src" -eq 1 ] && ! source_known; then
  echo "install-packages: apt still knows no source package '$SOURCE_PACKAGE' after updating; the" >&2
  echo "  Windows builds need it. Add a deb-src entry for this machine's Debian 12 archive" >&2
  echo "  to apt's sources ($source_parts) and run this again." >&2
  exit 1
fi
if [ "${#missing[@]}" -gt 0 ]; then
  apt_get install -y -q --no-install-recommends "${missing[@]}" ||
    apt_get install -y -q "${missing[@]}"
fi
echo "install-packages: done"
