#!/usr/bin/env bash
# Checks of the LV2 bundle with LV2 hosts and validators from Debian.
#
#   bash tests/realhost/check-lv2-hosts.sh CHECK BUNDLE_DIR
#
#   bash tests/realhost/check-lv2-hosts.sh jalv-ui BUNDLE_DIR SNAPSHOT_TOOL SCREENSHOT
#   bash tests/realhost/check-lv2-hosts.sh jalv-ui-2x BUNDLE_DIR SNAPSHOT_TOOL SCREENSHOT
#   bash tests/realhost/check-lv2-hosts.sh with-xvfb BUNDLE_DIR COMMAND [ARGS...]
#
# CHECK is validate, lv2info, jalv, jalv-ui or jalv-ui-2x (the same on a
# server whose Xft.dpi is 192: jalv passes no scale factor, so the UI takes
# the screen's); with-xvfb runs a command on a private X server. Exits 77 (CTest's skip) with a line
# naming the missing tool when the machine lacks it.
set -uo pipefail

check=${1:-}
bundle=${2:-}
uri=urn:merovance:lumeta
if [ -z "$check" ] || [ ! -f "$bundle/manifest.ttl" ]; then
  echo "usage: check-lv2-hosts.sh validate|lv2info|jalv|jalv-ui|jalv-ui-2x BUNDLE_DIR [SNAPSHOT_TOOL SCREENSHOT]" >&2
  exit 2
fi
bundle=$(cd "$bundle" && pwd)

need() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: $tool is not installed (tools/install-packages.sh tests installs it)"
      exit 77
    fi
  done
}

fail() {
  echo "FAILED: $*"
  exit 1
}

work=$(mktemp -d)
children=()
cleanup() {
  local pid
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# A search path that holds this bundle and the LV2 specifications alone, so
# that nothing else installed on the machine takes part.
mkdir -p "$work/lv2"
ln -s "$bundle" "$work/lv2/Lumeta.lv2"
for vocabulary in /usr/lib/lv2/*.lv2; do
  case $(basename "$vocabulary") in
    core.lv2|atom.lv2|buf-size.lv2|options.lv2|parameters.lv2|port-groups.lv2|port-props.lv2|presets.lv2|ui.lv2|units.lv2|urid.lv2|schemas.lv2|state.lv2|midi.lv2|time.lv2|patch.lv2|resize-port.lv2|worker.lv2|log.lv2|data-access.lv2|instance-access.lv2|dynmanifest.lv2|event.lv2|morph.lv2|uri-map.lv2) ln -s "$vocabulary" "$work/lv2/" ;;
  esac
done
export LV2_PATH="$work/lv2"

# A dummy JACK server of this run's own.
start_jack() {
  export JACK_DEFAULT_SERVER="lumeta-lv2-$$-$RANDOM"
  export JACK_NO_AUDIO_RESERVATION=1
  jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
  children+=($!)
  for _ in $(seq 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
  done
}

# A private X server; DISPLAY names it.
start_xvfb() {
  # -noreset: the server would restart, refusing connections for a moment,
  # whenever its last client leaves.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  children+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

case "$check" in
  validate)
    need lv2_validate sord_validate
    out=$(lv2_validate "$bundle"/*.ttl 2>&1)
    echo "$out" | grep -v '^Skipping'
    echo "$out" | grep -q "^Found 0 errors" || fail "lv2_validate found errors"
    ;;

  lv2info)
    need lv2info
    out=$(lv2info "$uri" 2>&1) || fail "lv2info could not describe $uri: $out"
    echo "$out"
    for want in "Name: *Lumeta" "Class: *Phaser Plugin" "Symbol: *mix" "Symbol: *stages" "Symbol: *freq" \
      "Symbol: *feedback" "Symbol: *spread" "Symbol: *rate" "Symbol: *depth" "Symbol: *sweep" \
      "Symbol: *in_l" "Symbol: *in_r" "Symbol: *out_l" "Symbol: *out_r" '1 section"' '6 sections"'; do
      echo "$out" | grep -Eq "$want" || fail "lv2info shows no '$want'"
    done
    for preset in "Zaridiz Uzuvu" "One Stage" "Twin" "Tri Force" "Winds" "Hexagon" "Init"; do
      [ "$(echo "$out" | grep -cx "[[:space:]]*$preset")" = 1 ] || fail "lv2info does not list the preset '$preset' once"
    done
    if [ -f "$bundle/LumetaUI.so" ]; then
      echo "$out" | grep -A1 "UIs:" | grep -q "$uri:ui" || fail "lv2info shows no UI"
      echo "$out" | grep -q "Class: *http://lv2plug.in/ns/extensions/ui#X11UI" || fail "lv2info shows no X11 UI"
    fi
    ;;

  jalv)
    need jalv jackd
    start_jack
    # Console commands: list the presets, load one, and read the controls
    # and the sweep meter after a few seconds of running.
    { printf 'presets\npreset %s:preset:winds\n' "$uri"; sleep 1; printf 'monitors\n'; sleep 3
      printf 'controls\nmonitors\n'; sleep 0.5; } |
      timeout 20 jalv -x -n "lumeta-lv2-$$" "$uri" >"$work/jalv.log" 2>&1
    status=$?
    cat "$work/jalv.log"
    [ "$status" = 0 ] || fail "jalv ended with status $status"
    grep -q "stages = 4.0" "$work/jalv.log" || fail "the preset Winds did not reach the controls"
    grep -q "freq = 0.58" "$work/jalv.log" || fail "the preset Winds did not reach the controls"
    sweeps=$(grep -o "sweep = [0-9.]*" "$work/jalv.log" | sort -u | wc -l)
    [ "$sweeps" -ge 2 ] || fail "the sweep meter did not move while jalv ran"
    ;;

  with-xvfb)
    need Xvfb
    start_xvfb
    "${@:3}"
    exit $?
    ;;

  jalv-ui | jalv-ui-2x)
    snapshot=${3:-}
    screenshot=${4:-$work/panel.ppm}
    [ -x "$snapshot" ] || { echo "jalv-ui needs the snapshot tool" >&2; exit 2; }
    [ -f "$bundle/LumetaUI.so" ] || { echo "SKIPPED: this build has no UI (no window library)"; exit 77; }
    need jalv.gtk3 jackd Xvfb
    mkdir -p "$(dirname "$screenshot")"
    start_xvfb
    scale=1
    if [ "$check" = jalv-ui-2x ]; then
      need xprop
      scale=2
      # What xrdb -merge leaves on a desktop set to 200 %.
      xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"$'\n' ||
        fail "the X server's resources could not be set"
    fi
    start_jack
    # Mix 0 holds the sweep still, so the whole panel can be compared.
    timeout 60 jalv.gtk3 -c mix=0 "$uri" >"$work/jalv.log" 2>&1 &
    jalv=$!
    children+=($jalv)
    "$snapshot" --drag --scale "$scale" "$screenshot"
    status=$?
    sleep 0.5
    kill "$jalv" 2>/dev/null
    wait "$jalv" 2>/dev/null
    grep -E "^(UI:|Plugin:)" "$work/jalv.log"
    [ "$status" = 0 ] || { tail -n 20 "$work/jalv.log"; fail "the panel in jalv's window is not the panel drawn in-process"; }
    grep -q "UI: *$uri:ui" "$work/jalv.log" || fail "jalv did not load the UI"
    ;;

  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
echo "ok: $check"
