#!/usr/bin/env bash
# The layer test: every source file belongs to a layer of cmake/layers.txt,
# and includes only its own layer's headers, those of the layers that its
# line allows, and system window headers only where the table allows them.
#
#   bash tools/check-layers.sh [ROOT]
#
# ROOT defaults to the repository; tools/, tests/, bench/, cmake/ and build/ are
# not layers and are not checked. Prints one line per violation and exits
# 1 when there is any.
set -uo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd) || exit 2
table=$root/cmake/layers.txt
if [ ! -f "$table" ]; then
  echo "check-layers: no layer table at $table" >&2
  exit 2
fi

cd "$root" || exit 2
find . \( -path ./build -o -path ./tools -o -path ./tests -o -path ./bench -o -path ./cmake -o -path ./.git \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) -print | sed 's#^\./##' | sort |
  awk -v table="$table" '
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
          for (i = 2; i <= n; i++) syswhere[nsys] = syswhere[nsys] w[i] " "
        }
      }
    }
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
