#!/usr/bin/env bash
# The layer test: every source file belongs to a layer of cmake/layers.txt,
# and includes only its own layer's headers, those of the layers that its
# line allows, and system window headers only where the table allows them.
# With --links, the same rule for what a build tree's libraries link: each
# library of a layer links only libraries of its own layer and of the
# layers its line allows, and the window system's libraries only where
# the table allows that system's headers.
#
#   bash tools/check-layers.sh [ROOT]
#   bash tools/check-layers.sh --links FILE [ROOT]
#
# ROOT defaults to the repository; tools/, tests/, bench/, cmake/ and build/ are
# not layers and are not checked. FILE is the layer-links.txt that configuring
# writes into a build tree (cmake/LayerLinks.cmake), a line per library:
# "target folder link...". Links to other people's libraries are not checked,
# nor what the final modules and programs link. Prints one line per violation
# and exits 1 when there is any.
set -uo pipefail

links=""
if [ "${1:-}" = "--links" ]; then
  if [ $# -lt 2 ]; then
    echo "usage: bash tools/check-layers.sh [--links FILE] [ROOT]" >&2
    exit 2
  fi
  links=$2
  shift 2
  case $links in /*) ;; *) links=$PWD/$links ;; esac
  if [ ! -f "$links" ]; then
    echo "check-layers: no link listing at $links (configure the build tree first)" >&2
    exit 2
  fi
fi

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd) || exit 2
table=$root/cmake/layers.txt
if [ ! -f "$table" ]; then
  echo "check-layers: no layer table at $table" >&2
  exit 2
fi

# The table, read alike by both checks: allowed[layer] lists the layer and
# those below it that it may use; sysheaders[s] is a system header, syswhere[s]
# the folders and files that may include it, and syslib[name] the header whose
# folders alone may link the library of that link name (its -lname words).
read_table='
    function layer_of(path,    best, l) {
      best = ""
      for (l in allowed) {
        if (index(path, l "/") == 1 && length(l) > length(best)) best = l
      }
      return best
    }
    BEGIN {
      order = 0
      while ((getline line < table) > 0) {
        if (line ~ /^[a-z]/) {
          n = split(line, w, /[ \t]+/)
          allowed[w[1]] = " " w[1] " "
          for (i = 2; i <= n; i++) {
            if (!(w[i] in allowed)) {
              printf "cmake/layers.txt: %s may not use %s, which is not a lower layer\n", w[1], w[i]
              bad = 1
            }
            allowed[w[1]] = allowed[w[1]] w[i] " "
          }
        } else if (line ~ /^</) {
          n = split(line, w, /[ \t]+/)
          sysheaders[++nsys] = w[1]
          syswhere[nsys] = " "
          for (i = 2; i <= n; i++) {
            if (w[i] ~ /^-l./) syslib[tolower(substr(w[i], 3))] = nsys
            else syswhere[nsys] = syswhere[nsys] w[i] " "
          }
        }
      }
    }
'

cd "$root" || exit 2
if [ -z "$links" ]; then
  find . \( -path ./build -o -path ./tools -o -path ./tests -o -path ./bench -o -path ./cmake -o -path ./.git \) -prune -o \
    -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) -print | sed 's#^\./##' | sort |
    awk -v table="$table" "$read_table"'
      {
        file = $0
        mine = layer_of(file)
        if (mine == "") {
          printf "%s: in no layer of cmake/layers.txt\n", file
          bad = 1
          next
        }
        lineno = 0
        while ((getline text < file) > 0) {
          lineno++
          if (text ~ /^[ \t]*#[ \t]*include[ \t]*"/) {
            inc = text
            sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
            theirs = layer_of(inc)
            if (theirs != "" && index(allowed[mine], " " theirs " ") == 0) {
              printf "%s:%d: %s may not include %s\n", file, lineno, mine, inc
              bad = 1
            }
          } else if (text ~ /^[ \t]*#[ \t]*include[ \t]*</) {
            inc = text
            sub(/^[^<]*/, "", inc)
            for (s = 1; s <= nsys; s++) {
              if (index(inc, sysheaders[s]) != 1) continue
              if (index(syswhere[s], " " mine " ") == 0 && index(syswhere[s], " " file " ") == 0) {
                printf "%s:%d: %s may not include %s\n", file, lineno, mine, sysheaders[s]
                bad = 1
              }
            }
          }
        }
        close(file)
      }
      END { exit bad ? 1 : 0 }
    '
  rc=$?
  if [ "$rc" -eq 0 ]; then echo "check-layers: every include respects cmake/layers.txt"; fi
  exit "$rc"
fi

# The listing is read twice: first for the folder of every library of the
# tree, whichever line links it, then for the links themselves.
awk -v table="$table" "$read_table"'
    # The name a link item gives the linker: user32 for -luser32, user32,
    # libuser32.a or C:/lib/user32.lib; X11 for the imported target X11::X11
    # or /usr/lib/libX11.so.6.
    function link_name(item,    n) {
      n = item
      if (n ~ /^-l/) n = substr(n, 3)
      else if (n ~ /::/) sub(/.*::/, "", n)
      else if (n ~ /\// || n ~ /\.(so|a|lib|dll)(\.|$)/) {
        sub(/.*\//, "", n)
        sub(/^lib/, "", n)
        sub(/\.(so|a|lib|dll)(\..*)?$/, "", n)
      }
      return tolower(n)
    }
    # tools/, tests/ and bench/ stand above every layer.
    function above_layers(folder) {
      return folder ~ /^(tools|tests|bench)(\/|$)/
    }
    FNR == NR {
      if (NF >= 2) folder_of[$1] = $2
      next
    }
    NF == 0 { next }
    NF < 2 {
      printf "%s:%d: not a \"target folder link...\" line\n", FILENAME, FNR
      bad = 1
      next
    }
    {
      lib = $1
      folder = $2
      where = (folder == "." ? "" : folder "/") "CMakeLists.txt"
      if (above_layers(folder)) next
      mine = layer_of(folder "/")
      if (mine == "") {
        printf "%s: %s: in no layer of cmake/layers.txt\n", where, lib
        bad = 1
        next
      }
      for (i = 3; i <= NF; i++) {
        item = $i
        if (item in folder_of) {
          theirs = layer_of(folder_of[item] "/")
          if (theirs == "" || index(allowed[mine], " " theirs " ") == 0) {
            printf "%s: %s: %s may not link %s (%s)\n", where, lib, mine, item, folder_of[item]
            bad = 1
          }
          continue
        }
        name = link_name(item)
        if (!(name in syslib)) continue
        s = syslib[name]
        if (index(syswhere[s], " " mine " ") == 0) {
          printf "%s: %s: %s may not link %s (%s)\n", where, lib, mine, item, sysheaders[s]
          bad = 1
        }
      }
    }
    END { exit bad ? 1 : 0 }
  ' "$links" "$links"
rc=$?
if [ "$rc" -eq 0 ]; then echo "check-layers: every link respects cmake/layers.txt"; fi
exit "$rc"
