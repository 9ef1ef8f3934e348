#!/bin/bash
# Runs inside dbus-run-session (see ../run-orca-session.sh): args OUT DELAY STARTUP PROGRAM SCRIPT [ARGS...]
set -u
out="$1" delay="$2" startup="$3" program="$4" script="$5"
shift 5
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
log="$out/orca-debug.log"

# One session at a time on this machine, whoever starts it.
exec 9>/tmp/orca-harness.lock
flock -w 600 9 || { echo "harness lock busy" >&2; exit 3; }
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "another Orca is running; not starting" >&2
    exit 3
fi

# Settings, caches and runtime files of this session only.
export HOME="$out/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$out/orca-prefs"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER
export NO_AT_BRIDGE=0 GTK_MODULES=""

stamp() { date +%H:%M:%S.%6N; }
note() { printf '%s - === HARNESS %s\n' "$(stamp)" "$*" >>"$log"; }

pids=()
cleanup() {
    local p
    if [ -n "${program_pid:-}" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill -TERM "$program_pid" 2>/dev/null
        for _ in 1 2 3 4 5 6; do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.5; done
        kill -KILL "$program_pid" 2>/dev/null
    fi
    if [ -n "${orca_pid:-}" ] && kill -0 "$orca_pid" 2>/dev/null; then
        # Orca's SIGTERM handler only runs once its main loop wakes: a key press wakes it.
        kill -TERM "$orca_pid" 2>/dev/null
        sleep 0.5
        xdotool key shift 2>/dev/null
        for _ in $(seq 1 20); do kill -0 "$orca_pid" 2>/dev/null || break; sleep 0.5; done
        kill -KILL "$orca_pid" 2>/dev/null
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        p="${pids[$i]}"
        kill -TERM "$p" 2>/dev/null
    done
    sleep 0.5
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    # at-spi2-registryd and the accessibility bus are children of the launcher; dbus-run-session
    # ends the session bus itself.
}
trap cleanup EXIT

# A free display.
display=""
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 3; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
openbox --sm-disable >"$out/openbox.log" 2>&1 &
pids+=($!)
sleep 1

gsettings set org.gnome.desktop.interface toolkit-accessibility true
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/at-spi.log" 2>&1 &
pids+=($!)
sleep 1

SPEECHD_CMD=/bin/false /usr/bin/python3 "$here/orca-wrapper.py" --debug-file "$log" -u "$out/orca-prefs" \
    >"$out/orca.stdout" 2>&1 &
orca_pid=$!
for _ in $(seq 1 100); do
    grep -q "ORCA: Starting ATSPI registry" "$log" 2>/dev/null && break
    sleep 0.2
done
if ! grep -q "ORCA: Starting ATSPI registry" "$log" || ! kill -0 "$orca_pid" 2>/dev/null; then
    echo "Orca did not start; see $out/orca.stdout" >&2
    exit 4
fi
sleep 2
note "START program $program $*"
export SESSION_DIR="$out"

extra_env=()
[ -s "$out/program.env" ] && mapfile -t extra_env <"$out/program.env"
env QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "${extra_env[@]}" \
    "$program" "$@" >"$out/program.log" 2>&1 &
program_pid=$!
export PROGRAM_PID=$program_pid
sleep "$startup"

# Orca handles keys one at a time and can fall seconds behind (a key press costs it a walk of
# the whole window while nothing has focus): after each action's pause, wait until its log
# has been quiet for a second, so that speech is put under the action that caused it.
wait_idle() {
    local last now quiet=0 i
    last=$(stat -c %s "$log")
    for ((i = 0; i < 120; i++)); do
        sleep 0.25
        now=$(stat -c %s "$log")
        if [ "$now" = "$last" ]; then
            quiet=$((quiet + 1))
            [ $quiet -ge 4 ] && return 0
        else
            quiet=0
            last=$now
        fi
    done
    note "WARNING: Orca still busy 30 s after the action"
}

n=0
while IFS= read -r line || [ -n "$line" ]; do
    line="${line%$'\r'}"
    case "$line" in '' | '#'*) continue ;; esac
    verb="${line%% *}"
    rest=""
    [ "$verb" != "$line" ] && rest="${line#* }"
    n=$((n + 1))
    note "ACTION $n: $line"
    case "$verb" in
    key)
        # shellcheck disable=SC2086
        xdotool key --delay 120 $rest
        sleep "$delay"
        ;;
    type)
        # Paths in the session's folder: $SESSION_DIR stands for it.
        xdotool type --delay 40 -- "${rest//\$SESSION_DIR/$out}"
        sleep "$delay"
        ;;
    wait) sleep "$rest" ;;
    mark) ;;
    run)
        bash -c "$rest" 2>&1 | while IFS= read -r o; do note "OUTPUT: $o"; done
        sleep "$delay"
        ;;
    send)
        # A line for a program that reads commands from $SESSION_DIR/program.fifo.
        if [ -p "$out/program.fifo" ]; then
            printf '%s\n' "$rest" >"$out/program.fifo"
        else
            note "WARNING: no $out/program.fifo"
        fi
        sleep 1
        ;;
    xfocus)
        # Which X window has the keyboard focus, and Qt's view of it when the program prints one.
        note "OUTPUT: X focus: $(xdotool getwindowfocus getwindowname 2>&1)"
        ;;
    shot)
        import -window root "$out/$rest" 2>>"$out/run.log"
        ;;
    focus)
        xdotool search --name "$rest" windowactivate 2>>"$out/run.log"
        sleep "$delay"
        ;;
    *) echo "unknown action: $line" >&2 ;;
    esac
    case "$verb" in key | type | run | focus | send) wait_idle ;; esac
    if ! kill -0 "$program_pid" 2>/dev/null; then
        note "PROGRAM EXITED"
        program_pid=""
    fi
done <"$script"
note "END"
sleep 1
