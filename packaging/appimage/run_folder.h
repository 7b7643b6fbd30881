/* The folders a start without FUSE copies the image into:
 * "<$TMPDIR or /tmp>/tarnik-appimage-<pid>-XXXXXX", each locked (flock on
 * the folder itself) by the start that made it. The lock passes to the
 * program it starts and lasts while any process holds it, so a start
 * killed with SIGKILL leaves a folder nobody holds once its program has
 * ended too, and a later start clears it. */
#pragma once

#include <signal.h>

/* The folder for temporary files: $TMPDIR when it is an absolute path, else
 * /tmp. */
const char* temp_root(void);

/* A fresh run folder, locked; its path, and in *lock_fd the folder open
 * (close-on-exec; the caller lets the program inherit it). NULL on failure,
 * said on standard error. */
char* make_run_folder(int* lock_fd);

/* Removes the run folders under the temporary folder that are the user's
 * and that no process holds: every entry of the run folders' shape is
 * opened without following a symlink, and removed only when its owner is
 * this user and its lock can be had. Anything else is left as it is: older
 * starts' folders, whose starts took no lock, other users' folders, and
 * folders in use. Ends early once *stop is set. */
void clear_left_run_folders(volatile sig_atomic_t* stop);

/* Removes the folder `name` (relative to the folder `at`, or absolute)
 * with all it holds, following no symlink in it: a symlink is removed, not
 * what it leads to. A name that isn't a folder is left. */
void remove_folder(int at, const char* name);
