#!/bin/bash
# Headless Orca 43 harness: runs a program under Xvfb + openbox + AT-SPI + Orca (speech only
# logged, no sound), drives it with a script of keyboard actions, and prints what Orca said
# after each action.
#
# Usage: run-orca-session.sh [options] PROGRAM SCRIPT [-- PROGRAM-ARGS...]
#   -o DIR     keep logs in DIR (default: a new /tmp/orca-session.XXXXXX, printed at the end)
#   -d SECS    pause after each key/type/run/focus action (default 2)
#   -s SECS    pause after starting the program, before the first action (default 4)
#   -e         also print the AT-SPI object events Orca received from the program
#   -E REGEX   with -e: only events whose type matches REGEX (Python regex)
#   -x VAR=VAL set VAR for the program (repeatable; VAL may hold spaces)
#
# SCRIPT has one action per line ('#' starts a comment line):
#   key KEYS...      xdotool key, e.g. "key ctrl+o", "key Tab Tab Down" (one action, several keys)
#   type TEXT        xdotool type TEXT (rest of the line, verbatim but for $SESSION_DIR)
#   wait SECS        sleep
#   mark LABEL       only a label in the transcript
#   run COMMAND      bash -c COMMAND (sees $DISPLAY, $SESSION_DIR, $PROGRAM_PID, $HARNESS_DIR)
#   shot FILE        screenshot of the whole screen to FILE (relative to the session dir)
#   focus NAME       xdotool: activate the first window whose name matches NAME
#   xfocus           note the name of the X window that has the keyboard focus
#   send LINE        write LINE to $SESSION_DIR/program.fifo (for a program that reads commands
#                    there), then pause 1 s
# Each key/type/run/focus action is followed by the -d pause and then by a wait until Orca's
# log has been quiet for 1 s (at most 30 s); speech logged until the next action is put under
# it.
#
# The program also sees SESSION_DIR (the session dir, whose orca-debug.log it may append
# "=== HARNESS ..." lines to, and where "send" writes to program.fifo).
set -u

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out=""
delay=2
startup=4
events=0
event_filter=""
program_env=()
while getopts "o:d:s:eE:x:" opt; do
    case "$opt" in
    o) out="$OPTARG" ;;
    d) delay="$OPTARG" ;;
    s) startup="$OPTARG" ;;
    e) events=1 ;;
    E) event_filter="$OPTARG" ;;
    x) program_env+=("$OPTARG") ;;
    *) sed -n '2,30p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
    sed -n '2,30p' "$0" >&2
    exit 2
fi
program="$(readlink -f "$1")"
script="$(readlink -f "$2")"
shift 2
[ "${1:-}" = "--" ] && shift
[ -x "$program" ] || { echo "not executable: $program" >&2; exit 2; }
[ -r "$script" ] || { echo "no script: $script" >&2; exit 2; }

for tool in Xvfb openbox xdotool dbus-run-session gsettings /usr/libexec/at-spi-bus-launcher orca; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

# Orca refuses to start beside another one of the same user, and --replace would kill it:
# never run while one is up.
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "another Orca is running (pid $(pgrep -u "$(id -u)" -x orca | tr '\n' ' ')); not starting" >&2
    exit 3
fi

if [ -z "$out" ]; then
    out="$(mktemp -d /tmp/orca-session.XXXXXX)"
else
    mkdir -p "$out"
    out="$(readlink -f "$out")"
fi
log="$out/orca-debug.log"
: >"$log"
rm -f "$out/transcript.txt" "$out/program.log"
: >"$out/program.env"
[ ${#program_env[@]} -gt 0 ] && printf "%s\n" "${program_env[@]}" >"$out/program.env"

export HARNESS_DIR="$here"
dbus-run-session -- bash "$here/lib/session-inner.sh" "$out" "$delay" "$startup" "$program" "$script" "$@" \
    >"$out/session.log" 2>&1
status=$?

/usr/bin/python3 "$here/lib/transcript.py" "$log" "$events" "$event_filter" | tee "$out/transcript.txt"
[ ${#program_env[@]} -gt 0 ] && echo "(program environment: ${program_env[*]})" | tee -a "$out/transcript.txt"
echo "--- session dir: $out (exit $status)" >&2
exit $status
