/* Loaded into gnome-keyring-daemon (LD_PRELOAD) by with_keyring.sh when
 * TARNIK_TEST_KEYRING_PRELOAD names it: every time the daemon's main loop
 * checks its unix-signal source, which sits among the default-priority
 * sources from the daemon's start, it waits TARNIK_TEST_KEYRING_HOLD_US
 * microseconds first. GLib makes that check with the main context unlocked,
 * so the daemon's D-Bus thread goes on queueing what arrives meanwhile, and
 * the pass then takes in what was queued behind the held source: as a busy
 * machine does now and then, when it preempts the main thread there.
 *
 * The first hold creates the file TARNIK_TEST_KEYRING_HOLD_MARK names, so
 * that a test can tell the daemon was held at all. The daemon's children
 * run without this. */

#include <glib-unix.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static gboolean (*unheld_check)(GSource*) = NULL;
static gulong hold_us = 0;
static const char* mark = NULL;
static gint marked = 0;

static gboolean held_check(GSource* source) {
    if (mark && g_atomic_int_compare_and_exchange(&marked, 0, 1)) {
        int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            close(fd);
    }
    g_usleep(hold_us);
    return unheld_check(source);
}

__attribute__((constructor)) static void hold_checks(void) {
    const char* hold = getenv("TARNIK_TEST_KEYRING_HOLD_US");
    const char* m = getenv("TARNIK_TEST_KEYRING_HOLD_MARK");
    if (!hold || !g_unix_signal_funcs.check)
        return;
    hold_us = strtoul(hold, NULL, 10);
    mark = m ? g_strdup(m) : NULL;
    unheld_check = g_unix_signal_funcs.check;
    g_unix_signal_funcs.check = held_check;
    unsetenv("LD_PRELOAD");
}
