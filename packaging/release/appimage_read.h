/* Reading a file inside an AppImage's SquashFS image (libsquashfuse), for
 * the release tool. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where the image starts in the AppImage: the end of its ELF part; 0 when
 * the file isn't a 64-bit ELF file. */
long long appimage_image_offset(const char* appimage);

/* Reads at most `cap` bytes of `path` (relative to the image's root) into
 * `out`; the number read, or -1 when the image or the file can't be read. */
long appimage_read_file(const char* appimage, const char* path, char* out, size_t cap);

#ifdef __cplusplus
}
#endif
