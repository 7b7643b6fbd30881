/*
 * Finds where the SquashFS image appended to an ELF file starts, then copies the beginning of one
 * regular file in it to the caller's buffer.
 */
#define _GNU_SOURCE
#include "appimage_read.h"

#include <squashfuse/squashfuse.h>

#include <elf.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

long long appimage_image_offset(const char* appimage) {
    Elf64_Ehdr h;
    int fd = open(appimage, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ssize_t n = pread(fd, &h, sizeof h, 0);
    close(fd);
    if (n != (ssize_t)sizeof h || memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 ||
        h.e_ident[EI_CLASS] != ELFCLASS64)
        return 0;
    /* The image follows the section header table: a table at 1000 with 30 headers of 64 bytes puts
       it at 2920. */
    return (long long)(h.e_shoff + (Elf64_Off)h.e_shentsize * h.e_shnum);
}

long appimage_read_file(const char* appimage, const char* path, char* out, size_t cap) {
    long long offset = appimage_image_offset(appimage);
    if (offset <= 0)
        return -1;
    sqfs fs;
    if (sqfs_open_image(&fs, appimage, (size_t)offset) != SQFS_OK)
        return -1;
    long result = -1;
    sqfs_inode inode;
    bool found = false;
    /* The lookup moves `inode` from the root to the entry, so the root is loaded first. */
    if (sqfs_inode_get(&fs, &inode, sqfs_inode_root(&fs)) == SQFS_OK &&
        sqfs_lookup_path(&fs, &inode, path, &found) == SQFS_OK && found &&
        S_ISREG(inode.base.mode)) {
        sqfs_off_t size = (sqfs_off_t)inode.xtra.reg.file_size;
        /* A longer file is cut without an error, so a result equal to `cap` may be partial. */
        if (size > (sqfs_off_t)cap)
            size = (sqfs_off_t)cap;
        if (sqfs_read_range(&fs, &inode, 0, &size, out) == SQFS_OK)
            result = (long)size;
    }
    sqfs_destroy(&fs);
    return result;
}
