#!/usr/bin/env bash
# The panel in a real host: Debian's Audacity loads Lumeta.so from a
# private home, opens the effect's own editor in its effect dialog, and
# lumeta-panelprobe checks from outside that the panel shows the right
# pixels and follows a drag of the Mix knob. Audacity is driven through
# its scripting pipe (mod-script-pipe) and its keyboard (xdotool) on a
# private Xvfb.
#
#   tests/realhost/check-audacity.sh [--dpi 192] <Lumeta.so> <lumeta-panelprobe> [screenshot.png]
#
# --dpi 192 gives the X server's resources Xft.dpi 192, as a desktop set to
# 200 % does: the panel then reads the screen's scale, asks Audacity for
# its 2x size and must show the 2x panel. Exits 0 when the check passed, 1
# when it failed, and 77 (skipped, with a message) when Audacity, its
# scripting module, xdotool or Xvfb is missing.
#
# Driving Audacity's own windows by keyboard can miss on a loaded machine
# before the plug-in is even reached (the main window late, a menu that
# was not open yet). Such a miss gets one more try with a fresh X server
# and home; anything the panel itself shows wrong fails at once.
set -uo pipefail

if [ -z "${LUMETA_AUDACITY_ATTEMPT:-}" ]; then
  for attempt in 1 2; do
    LUMETA_AUDACITY_ATTEMPT=$attempt bash "${BASH_SOURCE[0]}" "$@"
    status=$?
    [ "$status" = 3 ] || exit "$status"
    [ "$attempt" = 1 ] && echo "check-audacity: Audacity did not get as far as the panel; once more with a fresh server and home"
  done
  exit 1
fi

dpi=96
if [ "${1:-}" = --dpi ]; then
  dpi=${2:-}
  shift 2
fi
case "$dpi" in
  96) scale=1 panel_size=424x104 ;;
  192) scale=2 panel_size=848x208 ;;
  *) echo "check-audacity: the dpi is 96 or 192" >&2; exit 2 ;;
esac
if [ "$#" -lt 2 ] || [ "$#" -gt 3 ]; then
  echo "usage: $0 [--dpi 192] <Lumeta.so> <lumeta-panelprobe> [screenshot.png]" >&2
  exit 2
fi
plugin=$(realpath "$1")
probe=$(realpath "$2")
screenshot=${3:-}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

skip() {
  echo "check-audacity: skipped: $1"
  exit 77
}
command -v audacity >/dev/null || skip "audacity is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
[ -f /usr/lib/audacity/modules/mod-script-pipe.so ] || skip "Audacity has no mod-script-pipe module"

if [ "${LUMETA_XVFB:-}" != 1 ]; then
  exec bash "$repo/tools/run-with-xvfb.sh" bash "${BASH_SOURCE[0]}" --dpi "$dpi" "$@"
fi
if [ "$dpi" != 96 ]; then
  command -v xprop >/dev/null || skip "xprop is not installed"
  # What xrdb -merge leaves on a desktop: the root window's resources, read
  # by every client when it connects.
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"$'\n' ||
    { echo "check-audacity: FAIL: the X server's resources could not be set"; exit 1; }
fi

# The scripting pipe's names depend only on the user, so runs of this
# check take turns.
exec 8>"/tmp/lumeta-audacity-$(id -u).lock"
flock -w 300 8 || { echo "check-audacity: another run holds the Audacity lock"; exit 1; }
to_pipe=/tmp/audacity_script_pipe.to.$(id -u)
from_pipe=/tmp/audacity_script_pipe.from.$(id -u)

work=$(mktemp -d)
audacity_pid=""
cleanup() {
  if [ -n "$audacity_pid" ]; then
    kill "$audacity_pid" 2>/dev/null
    wait "$audacity_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
# A temporary folder of its own as well: a shared one would bring up the
# crash recovery of other, killed runs, which blocks the scripting pipe.
mkdir -p "$HOME/.vst" "$XDG_CONFIG_HOME/audacity" "$work/tmp"
cp "$plugin" "$HOME/.vst/Lumeta.so"
# The module is taken as enabled only when its recorded date matches the
# file's; otherwise Audacity asks first.
module=/usr/lib/audacity/modules/mod-script-pipe.so
cat >"$XDG_CONFIG_HOME/audacity/audacity.cfg" <<EOF
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
[Directories]
TempDir=$work/tmp
[GUI]
ShowSplashScreen=0
EOF

fail() {
  echo "check-audacity: FAIL: $1"
  if [ -s "$work/audacity.log" ]; then
    grep -v -E "Gdk-CRITICAL|^$" "$work/audacity.log" | tail -n 5 | sed 's/^/  audacity: /'
  fi
  exit "${2:-1}"
}
# A step of Audacity's own that did not happen, before the plug-in's
# panel was reached: worth the one more try.
host_fail() { fail "$1" 3; }

# Starts Audacity and waits for its main window.
main=""
start_audacity() {
  # Pipes a killed Audacity left behind would have no reader.
  rm -f "$to_pipe" "$from_pipe"
  audacity >>"$work/audacity.log" 2>&1 &
  audacity_pid=$!
  main=""
  for _ in $(seq 1 300); do
    main=$(xwininfo -root -tree | awk '$2 == "\"Audacity\":" && $3 == "(\"audacity\"" { print $1; exit }')
    [ -n "$main" ] && [ -p "$to_pipe" ] && return 0
    kill -0 "$audacity_pid" 2>/dev/null || host_fail "Audacity ended while starting"
    sleep 0.1
  done
  host_fail "Audacity's main window or scripting pipe did not appear"
}

# The first start finds and registers the plug-in, and answers no script
# while it does; the second uses the registry it wrote.
start_audacity
for _ in $(seq 1 300); do
  grep -qs "Lumeta.so" "$XDG_CONFIG_HOME/audacity/pluginregistry.cfg" && break
  sleep 0.1
done
grep -qs "Lumeta.so" "$XDG_CONFIG_HOME/audacity/pluginregistry.cfg" || fail "Audacity did not register the plug-in"
sleep 1
kill "$audacity_pid" 2>/dev/null
wait "$audacity_pid" 2>/dev/null
rm -rf "${work:?}/tmp"/*
start_audacity
sleep 1

# One connection to the pipe for the whole run: closing it between
# commands races with Audacity reopening its end.
exec 3>"$to_pipe" 4<"$from_pipe"
# One scripting command; its reply ends with "BatchCommand finished:".
command_reply=""
script() {
  command_reply=""
  local line
  printf '%s\n' "$1" >&3
  while IFS= read -r -t 30 line <&4; do
    command_reply+="$line"$'\n'
    case "$line" in "BatchCommand finished: OK"*) return 0 ;; "BatchCommand finished:"*) return 1 ;; esac
  done
  return 1
}

script "GetInfo: Type=Commands Format=Brief" || host_fail "Audacity does not answer on its scripting pipe"
grep -q '"Lumeta"' <<<"$command_reply" || fail "Audacity did not register the plug-in"

# Two seconds of a tone, all selected: something for the effect to act on.
script "NewMonoTrack:" || host_fail "no track"
script "Select: Start=0 End=2 Mode=Set" || host_fail "no selection"
script "Tone: Frequency=440 Amplitude=0.5 Waveform=Sine" || host_fail "no tone"
script "SelectAll:" || host_fail "nothing selected"

# A welcome dialog, if one shows, goes with Escape.
for dialog in $(xdotool search --name 'Welcome to Audacity' 2>/dev/null); do
  xdotool windowfocus --sync "$dialog" key Escape 2>/dev/null
done
sleep 0.5

# Lumeta is the last entry of the Effect menu: open the menu (Alt+C),
# wrap from its first entry to its last, choose it.
xdotool windowfocus --sync "$main"
xdotool key alt+c
sleep 1
xdotool key Up
sleep 0.3
xdotool key Return

# The dialog and the editor's window exist a moment before they are
# mapped; a slow machine takes seconds for that.
panel=""
dialog=""
for _ in $(seq 1 200); do
  dialog=$(xdotool search --onlyvisible --name '^Lumeta$' 2>/dev/null | head -n 1)
  if [ -n "$dialog" ]; then
    panel=$(xwininfo -tree -id "$dialog" | awk -v size="$panel_size" '$2 == "(has" && index($6, size "+") == 1 { id = $1 } END { print id }')
    if [ -n "$panel" ] && xwininfo -id "$panel" | grep -q "Map State: IsViewable"; then break; fi
    panel=""
  fi
  sleep 0.1
done
if [ -z "$panel" ]; then
  [ -n "$dialog" ] && xwininfo -tree -id "$dialog" | sed 's/^/  dialog: /' | head -n 20
  host_fail "Audacity's Lumeta dialog shows no $panel_size editor window"
fi

"$probe" --scale "$scale" "$panel" ${screenshot:+"$screenshot"} || fail "the panel in Audacity's dialog is wrong"
kill -0 "$audacity_pid" 2>/dev/null || fail "Audacity ended"
echo "check-audacity: Audacity $(dpkg-query -W -f='${Version}' audacity 2>/dev/null) shows the panel at ${scale}x in its effect dialog and it follows the mouse"
exit 0
