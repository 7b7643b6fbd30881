/* Copying the AppImage's SquashFS image out into a folder, for a start
 * without FUSE and for --appimage-extract. */
#pragma once

#include <signal.h>
#include <sys/types.h>

enum copy_out_result { COPY_OUT_DONE, COPY_OUT_FAILED, COPY_OUT_STOPPED };

/* Copies the image that starts at `offset` of the file `image` into the
 * empty folder `root_fd` (called `root_name` in what it says). Every entry
 * is made beneath that folder through folders it made itself, never
 * through a symlink, and a name that would lead out of it fails the copy.
 * Between files, and between the pieces of a large one, it looks at *stop:
 * once that is set, the copy ends with COPY_OUT_STOPPED. The folder's own
 * mode in the image goes to *root_mode when that isn't NULL. What it
 * leaves behind on failure or stop is the caller's to remove. */
enum copy_out_result copy_out(const char* image, off_t offset, int root_fd, const char* root_name,
                              volatile sig_atomic_t* stop, mode_t* root_mode);
