#!/usr/bin/env bash
# Runs a command with a private Xvfb server as its DISPLAY and passes its
# exit code through; the server is stopped when the command ends.
#
#   tools/run-with-xvfb.sh <command> [args...]
#
# -displayfd lets the server pick a free display number itself, so runs in
# parallel never race for the same one. The server offers the XTEST
# extension that the editor checks drive the mouse and keyboard with, and
# does not reset when its last client leaves, which would refuse the next.
# LUMETA_XVFB is set to 1 for the command.
set -uo pipefail

if [ "$#" -lt 1 ]; then
  echo "usage: $0 <command> [args...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null; then
  echo "run-with-xvfb: Xvfb is not installed (bash tools/install-packages.sh tests)" >&2
  exit 127
fi

dfile=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$dfile" </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  rm -f "$dfile"
}
trap cleanup EXIT
for _ in $(seq 1 200); do
  if [ -s "$dfile" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
display=$(head -n 1 "$dfile" | tr -dc '0-9')
if [ -z "$display" ]; then
  echo "run-with-xvfb: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=:$display
export LUMETA_XVFB=1
"$@"
