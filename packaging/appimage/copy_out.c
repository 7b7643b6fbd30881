/*
 * Unpacks a squashfs image, found at an offset inside a file, into a folder the caller has opened.
 * copy_out walks the image, checks each path and hands it to copy_entry, which opens the parent
 * folder without following links and makes the folder, file or symlink there. The walk gives a
 * folder before its contents, so parents exist when needed. A failure or a set stop flag ends the
 * walk, and what was copied by then stays in place.
 */
#define _GNU_SOURCE
#include "copy_out.h"

#include "image_path.h"
#include "say.h"

#include <squashfuse/squashfuse.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The folder that holds `path` (a checked relative path), opened beneath
 * root_fd one name at a time, none of them followed if it is a symlink: an
 * image whose names run through a symlink it made ("s" to /home, then
 * "s/x") can't write outside the folder. *leaf is the path's last name. */
static int open_parent(int root_fd, char* path, char** leaf) {
    /* A duplicate, so the loop can close each folder it leaves while root_fd stays open. The
       descriptor returned is the caller's to close. */
    int fd = fcntl(root_fd, F_DUPFD_CLOEXEC, 0);
    char* at = path;
    for (char* slash; fd >= 0 && (slash = strchr(at, '/')) != NULL; at = slash + 1) {
        *slash = '\0';
        /* The slash is a NUL just for this call: "usr/bin/x" opens "usr", then "bin", and leaves
           "x" as the leaf. */
        int next = openat(fd, at, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        *slash = '/';
        close(fd);
        fd = next;
    }
    *leaf = at;
    return fd;
}

static enum copy_out_result copy_file(sqfs* fs, sqfs_inode* inode, int parent, const char* leaf,
                                      volatile sig_atomic_t* stop) {
    /* O_EXCL makes an existing name a failure, so nothing is overwritten. */
    int out = openat(parent, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (out < 0)
        return COPY_OUT_FAILED;
    static char buf[1 << 17];
    enum copy_out_result result = COPY_OUT_DONE;
    sqfs_off_t at = 0;
    const sqfs_off_t size = (sqfs_off_t)inode->xtra.reg.file_size;
    while (result == COPY_OUT_DONE && at < size) {
        if (*stop) {
            result = COPY_OUT_STOPPED;
            break;
        }
        /* n goes in as the room wanted and comes back as the bytes read: a file of 300000 bytes
           takes 131072, 131072 and 37856. Reading nothing before the end counts as failure, or the
           loop would never finish. */
        sqfs_off_t n = size - at < (sqfs_off_t)sizeof buf ? size - at : (sqfs_off_t)sizeof buf;
        if (sqfs_read_range(fs, inode, at, &n, buf) != SQFS_OK || n <= 0) {
            result = COPY_OUT_FAILED;
            break;
        }
        for (sqfs_off_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                result = COPY_OUT_FAILED;
                break;
            }
            done += w;
        }
        at += n;
    }
    /* The mask drops setuid, setgid and sticky bits; fchmod, unlike the mode given to openat,
       isn't cut by the umask. */
    if (result == COPY_OUT_DONE && fchmod(out, inode->base.mode & 0777) != 0)
        result = COPY_OUT_FAILED;
    /* close can report a write error that came late, so it counts against a copy that looked done. */
    if (close(out) != 0 && result == COPY_OUT_DONE)
        result = COPY_OUT_FAILED;
    return result;
}

/* Fails if the name is already there. A mode of 0555 in the image becomes 0755 here. */
static int make_folder(int parent, const char* leaf, mode_t mode) {
    if (mkdirat(parent, leaf, 0700) != 0)
        return -1;
    int fd = openat(parent, leaf, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    /* Always open to ourselves: the rest of the copy goes into it. */
    int ok = fchmod(fd, (mode & 0777) | 0700) == 0;
    close(fd);
    return ok ? 0 : -1;
}

/* The target is written as it stands, even if it points outside the folder; open_parent refuses to
   walk through it for later entries. */
static int make_symlink(sqfs* fs, sqfs_inode* inode, int parent, const char* leaf) {
    char target[PATH_MAX];
    size_t size = 0;
    /* A target longer than the buffer would be cut short, silently. */
    if (sqfs_readlink(fs, inode, NULL, &size) != SQFS_OK || size > sizeof target)
        return -1;
    size = sizeof target;
    if (sqfs_readlink(fs, inode, target, &size) != SQFS_OK)
        return -1;
    return symlinkat(target, parent, leaf);
}

static enum copy_out_result copy_entry(sqfs* fs, const char* path, sqfs_inode_id id, int root_fd,
                                       volatile sig_atomic_t* stop) {
    /* open_parent writes into the path and leaf points into this copy, so it is freed only at the
       end. */
    char* walk = strdup(path);
    if (!walk)
        return COPY_OUT_FAILED;
    char* leaf = NULL;
    int parent = open_parent(root_fd, walk, &leaf);
    sqfs_inode inode;
    enum copy_out_result result = COPY_OUT_FAILED;
    if (parent >= 0 && sqfs_inode_get(fs, &inode, id) == SQFS_OK) {
        if (S_ISDIR(inode.base.mode))
            result =
                make_folder(parent, leaf, inode.base.mode) == 0 ? COPY_OUT_DONE : COPY_OUT_FAILED;
        else if (S_ISREG(inode.base.mode))
            result = copy_file(fs, &inode, parent, leaf, stop);
        else if (S_ISLNK(inode.base.mode))
            result = make_symlink(fs, &inode, parent, leaf) == 0 ? COPY_OUT_DONE : COPY_OUT_FAILED;
        else
            /* Devices, pipes and sockets: never in Tarnik's image, and
             * nothing a copy of the program needs. */
            result = COPY_OUT_DONE;
    }
    /* close and free may change errno, which copy_out reads for its message. */
    int saved = errno;
    if (parent >= 0)
        close(parent);
    free(walk);
    errno = saved;
    return result;
}

enum copy_out_result copy_out(const char* image, off_t offset, int root_fd, const char* root_name,
                              volatile sig_atomic_t* stop, mode_t* root_mode) {
    sqfs fs;
    if (sqfs_open_image(&fs, image, (size_t)offset) != SQFS_OK) {
        say("the image inside this file can't be read", image);
        return COPY_OUT_FAILED;
    }
    if (root_mode) {
        sqfs_inode root;
        *root_mode = sqfs_inode_get(&fs, &root, sqfs_inode_root(&fs)) == SQFS_OK
                         ? root.base.mode & 0777
                         : 0755;
    }
    sqfs_traverse trv;
    if (sqfs_traverse_open(&trv, &fs, sqfs_inode_root(&fs)) != SQFS_OK) {
        say("the image inside this file can't be read", image);
        sqfs_destroy(&fs);
        return COPY_OUT_FAILED;
    }
    enum copy_out_result result = COPY_OUT_DONE;
    sqfs_err e = SQFS_OK;
    while (result == COPY_OUT_DONE && sqfs_traverse_next(&trv, &e)) {
        if (*stop) {
            result = COPY_OUT_STOPPED;
            break;
        }
        if (trv.dir_end)
            continue;
        if (!image_path_is_safe(trv.path)) {
            say("a name in the image leads outside its folder", trv.path);
            result = COPY_OUT_FAILED;
            break;
        }
        /* Cleared so that a failure that sets no errno isn't reported with an old one. */
        errno = 0;
        result = copy_entry(&fs, trv.path, sqfs_dentry_inode(&trv.entry), root_fd, stop);
        if (result == COPY_OUT_FAILED) {
            int saved = errno;
            char* to = NULL;
            int n = saved ? asprintf(&to, "%s/%s: %s", root_name, trv.path, strerror(saved))
                          : asprintf(&to, "%s/%s", root_name, trv.path);
            say("the image couldn't be copied out", n < 0 ? trv.path : to);
            free(to);
        }
    }
    /* sqfs_traverse_next returns false on an error too, so only e tells a finished walk from a
       broken one. */
    if (result == COPY_OUT_DONE && e != SQFS_OK) {
        say("the image inside this file is damaged", image);
        result = COPY_OUT_FAILED;
    }
    sqfs_traverse_close(&trv);
    sqfs_destroy(&fs);
    return result;
}
