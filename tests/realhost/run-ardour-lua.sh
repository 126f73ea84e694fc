#!/usr/bin/env bash
# Runs one ardour7-lua script under gdb, so that a crash can be told apart:
# Ardour 7.3's own export code sometimes dies with no plug-in of ours
# involved (see run-ardour-create-export.sh), and only that kind may be
# tried again.
#
#   bash tests/realhost/run-ardour-lua.sh SECONDS SCRIPT.lua [ARGS...]
#
# The script's output goes to standard output. Exit status:
#   0..63  the script's own status
#   75     Ardour crashed with no frame of ours on the crashing stack: the
#          caller may run the script again
#   76     the crashing stack holds a frame of ours (Lumeta.so or namespace
#          lumeta); the stack is printed
#   78     the script did not end within SECONDS; every thread's stack is
#          printed (Ardour hangs for good when a plug-in asks it to
#          re-read its parameters at the wrong moment)
#   77     ardour7-lua or gdb is not installed
set -uo pipefail

if [ "$#" -lt 2 ]; then
  echo "usage: run-ardour-lua.sh SECONDS SCRIPT.lua [ARGS...]" >&2
  exit 2
fi
seconds=$1
shift
for tool in ardour7-lua gdb; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (tools/install-packages.sh tests installs it)"; exit 77; }
done

work=$(mktemp -d /tmp/lumeta-ardour-gdb-XXXXXX)
trap 'rm -rf "$work"' EXIT
# ardour7-lua is a shell script that sets Ardour's library and data paths
# and then execs the session program; gdb follows the exec, so those
# paths are Ardour's own and are not repeated here.
cat >"$work/commands" <<'EOF'
set pagination off
set confirm off
set print thread-events off
set print inferior-events off
run
if $_isvoid($_exitcode)
  if $_siginfo.si_signo == 2
    echo LUMETA-GDB: hung\n
    thread apply all bt
    kill
    quit 78
  end
  echo LUMETA-GDB: crashed\n
  bt
  echo LUMETA-GDB: all threads\n
  thread apply all bt
  kill
  quit 70
end
quit $_exitcode
EOF
# After SECONDS gdb gets SIGINT, which stops the program where it stands.
timeout --signal=INT --kill-after=30 "$seconds" \
  gdb -q -batch -nx -x "$work/commands" --args /bin/sh "$(command -v ardour7-lua)" "$@" >"$work/log" 2>&1 </dev/null
status=$?
# gdb's own chatter (threads, debug-information warnings) is dropped; the
# script's output and the stacks remain.
grep -v -E '^\[(New|Thread|Inferior)|^(Using host libthread_db|BFD: |warning: |process [0-9]+ is executing)' "$work/log"

case "$status" in
  70)
    # The stack of the crashing thread only: another thread of ours may be
    # anywhere in its work when Ardour's export code falls over.
    if sed -n '/^LUMETA-GDB: crashed/,/^LUMETA-GDB: all threads/p' "$work/log" |
      grep -q -E '^#[0-9]+ .*(lumeta::|Lumeta\.so|ModuleEntry|ModuleExit|GetPluginFactory)'; then
      echo "run-ardour-lua: the crash has a frame of ours on its stack"
      exit 76
    fi
    echo "run-ardour-lua: Ardour crashed in its own code"
    exit 75
    ;;
  78 | 124 | 137)
    echo "run-ardour-lua: $1 did not end within $seconds s"
    exit 78
    ;;
esac
exit "$status"
