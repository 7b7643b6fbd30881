/* Whether this user can mount a FUSE file system here, as an AppImage's
 * runtime does: an empty one is mounted at the folder named by the one
 * argument, through libfuse (as root directly, otherwise through
 * fusermount3), and unmounted at once. It shares no code with the runtime,
 * so a runtime that can't mount where this can is at fault itself.
 *
 * Exits 0 once it was mounted; otherwise 1, with what stood in the way on
 * standard output, where libfuse's and fusermount3's own words go too. */

#define FUSE_USE_VERSION 31
#include <errno.h>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    /* Everything said goes to one stream, in order. */
    dup2(STDOUT_FILENO, STDERR_FILENO);
    setvbuf(stdout, NULL, _IONBF, 0);
    int dev = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (dev < 0)
        printf("/dev/fuse can't be opened by this user (uid %u): %s\n", (unsigned)getuid(),
               strerror(errno));
    else
        close(dev);
    char* args_v[] = {argv[0], NULL};
    struct fuse_args args = FUSE_ARGS_INIT(1, args_v);
    struct fuse_lowlevel_ops ops;
    memset(&ops, 0, sizeof ops);
    struct fuse_session* se = fuse_session_new(&args, &ops, sizeof ops, NULL);
    if (!se) {
        printf("libfuse couldn't begin a session\n");
        return 1;
    }
    if (fuse_session_mount(se, argv[1]) != 0) {
        printf("nothing could be mounted at %s\n", argv[1]);
        fuse_session_destroy(se);
        return 1;
    }
    fuse_session_unmount(se);
    fuse_session_destroy(se);
    return 0;
}
