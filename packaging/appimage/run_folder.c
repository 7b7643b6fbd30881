#define _GNU_SOURCE
#include "run_folder.h"

#include "say.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static const char run_folder_stem[] = "tarnik-appimage-";

const char* temp_root(void) {
    const char* tmp = getenv("TMPDIR");
    return tmp && tmp[0] == '/' ? tmp : "/tmp";
}

/* "tarnik-appimage-", the pid of the start that made it, "-" and the six
 * letters and digits of mkdtemp. Older starts named theirs without the pid,
 * and took no lock: those are never taken for left behind. */
static int is_run_folder_name(const char* name) {
    if (strncmp(name, run_folder_stem, sizeof run_folder_stem - 1) != 0)
        return 0;
    const char* at = name + sizeof run_folder_stem - 1;
    const char* digits = at;
    while (*at >= '0' && *at <= '9')
        ++at;
    if (at == digits || *at++ != '-')
        return 0;
    for (int i = 0; i < 6; ++i, ++at)
        if (!((*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z') ||
              (*at >= '0' && *at <= '9')))
            return 0;
    return *at == '\0';
}

static void empty_folder(int fd) {
    int list_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* d = list_fd >= 0 ? fdopendir(list_fd) : NULL;
    if (!d) {
        if (list_fd >= 0)
            close(list_fd);
        return;
    }
    rewinddir(d);
    for (struct dirent* e; (e = readdir(d)) != NULL;) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        int sub =
            openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (sub >= 0) {
            empty_folder(sub);
            close(sub);
            unlinkat(fd, e->d_name, AT_REMOVEDIR);
        } else {
            unlinkat(fd, e->d_name, 0);
        }
    }
    closedir(d);
}

void remove_folder(int at, const char* name) {
    int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    empty_folder(fd);
    close(fd);
    unlinkat(at, name, AT_REMOVEDIR);
}

static int same_file(const struct stat* a, const struct stat* b) {
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

char* make_run_folder(int* lock_fd) {
    /* Between mkdtemp and flock, another start may take the new folder for
     * one left behind, lock it and remove it: then make another. */
    for (int attempt = 0; attempt < 8; ++attempt) {
        char* path = NULL;
        if (asprintf(&path, "%s/%s%ld-XXXXXX", temp_root(), run_folder_stem, (long)getpid()) < 0)
            return NULL;
        if (!mkdtemp(path)) {
            say("a folder couldn't be made", strerror(errno));
            free(path);
            return NULL;
        }
        int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat held, named;
        if (fd >= 0 && fstat(fd, &held) == 0 && lstat(path, &named) == 0 &&
            same_file(&held, &named)) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                /* Still there once locked: no other start removed it first. */
                if (lstat(path, &named) == 0 && same_file(&held, &named)) {
                    *lock_fd = fd;
                    return path;
                }
            } else if (errno != EWOULDBLOCK) {
                /* A file system without locks: no start can lock a folder
                 * there, so none removes this one either. */
                *lock_fd = fd;
                return path;
            }
        }
        if (fd >= 0)
            close(fd);
        free(path);
    }
    say("a folder couldn't be made", "another start kept removing it");
    return NULL;
}

void clear_left_run_folders(volatile sig_atomic_t* stop) {
    int tmp_fd = open(temp_root(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tmp_fd < 0)
        return;
    int list_fd = fcntl(tmp_fd, F_DUPFD_CLOEXEC, 0);
    DIR* d = list_fd >= 0 ? fdopendir(list_fd) : NULL;
    if (!d) {
        if (list_fd >= 0)
            close(list_fd);
        close(tmp_fd);
        return;
    }
    const uid_t me = geteuid();
    for (struct dirent* e; !*stop && (e = readdir(d)) != NULL;) {
        if (!is_run_folder_name(e->d_name))
            continue;
        int fd =
            openat(tmp_fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held, named;
        /* Held while it is emptied: a start that comes to it now finds it
         * locked and leaves it, and one that locked it first keeps it. */
        if (fstat(fd, &held) == 0 && S_ISDIR(held.st_mode) && held.st_uid == me &&
            flock(fd, LOCK_EX | LOCK_NB) == 0) {
            empty_folder(fd);
            if (fstatat(tmp_fd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                same_file(&held, &named))
                unlinkat(tmp_fd, e->d_name, AT_REMOVEDIR);
        }
        close(fd);
    }
    closedir(d);
    close(tmp_fd);
}
