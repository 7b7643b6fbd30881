#!/bin/sh
# Runs a command inside a private D-Bus session with its own gnome-keyring,
# whose login collection is created and unlocked at start, so that keyring
# tests talk to a real Secret Service and never to the user's own keyring.
#
#   with_keyring.sh COMMAND [ARGS...]
#
# HOME and the XDG folders point into a throwaway folder that is removed at
# the end, and TARNIK_TEST_PRIVATE_HOME=1 says so: a test program then keeps
# them rather than making a home of its own (rt/tests/support/private_home.cpp),
# as the keyring keeps its files under this XDG_DATA_HOME. DISPLAY and
# WAYLAND_DISPLAY are cleared so that the keyring's unlock prompt can never
# open a window: a prompt fails at once and the caller sees it dismissed. The
# command sees TARNIK_TEST_KEYRING=1.
#
# TARNIK_TEST_KEYRING_PRELOAD names a library to load into the keyring
# (db/tests/held_check.c); the file TARNIK_TEST_KEYRING_HOLD_MARK, in the
# throwaway folder, is then where it tells that it took part.
set -eu

if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi
for tool in dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$0: $tool is missing (install the dbus and gnome-keyring packages)" >&2
        exit 2
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarnik-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM

export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export TARNIK_TEST_PRIVATE_HOME=1
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL SSH_AUTH_SOCK DBUS_SESSION_BUS_ADDRESS
export TARNIK_TEST_KEYRING=1
if [ -n "${TARNIK_TEST_KEYRING_PRELOAD:-}" ]; then
    export TARNIK_TEST_KEYRING_HOLD_MARK="$scratch/held"
fi

# gnome-keyring creates the login collection with the password it reads on
# standard input; an empty one makes it ask through a prompt instead, so the
# throwaway keyring gets a throwaway password.
status=0
dbus-run-session -- sh -c '
    # In the foreground, one process owns the keyring for the whole run: a
    # daemon that forks can be seen owning its bus name by a parent about to
    # end, and a test that asks in that gap starts a second, locked daemon
    # through D-Bus activation.
    preload=${TARNIK_TEST_KEYRING_PRELOAD:-}
    printf "tarnik-test-keyring" |
        env ${preload:+LD_PRELOAD="$preload"} \
            gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
    daemon=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ]; then
            echo "with_keyring.sh: gnome-keyring did not come up on the private bus" >&2
            exit 1
        fi
        sleep 0.05
    done
    status=0
    "$@" || status=$?
    # A keyring that ended under the tests is named, or a test that found
    # it gone would be all that said so.
    if ! kill -0 "$daemon" 2>/dev/null; then
        echo "with_keyring.sh: gnome-keyring ended while the tests ran" >&2
        [ "$status" -ne 0 ] || status=1
    fi
    kill "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
    exit "$status"
' with_keyring "$@" || status=$?
exit "$status"
