/* Whether a path read from the image may be made beneath the folder the
 * image is copied into: relative, and made of names only, none of them
 * empty, "." or "..". A name may hold dots anywhere else ("lib..so",
 * "..."): only a whole ".." component climbs out of the folder. Plain C,
 * shared by the runtime and its tests. */
#pragma once

#include <string.h>

static inline int image_path_is_safe(const char* path) {
    if (path[0] == '\0' || path[0] == '/')
        return 0;
    for (const char* at = path;;) {
        const char* end = strchr(at, '/');
        size_t n = end ? (size_t)(end - at) : strlen(at);
        if (n == 0 || (n == 1 && at[0] == '.') || (n == 2 && at[0] == '.' && at[1] == '.'))
            return 0;
        if (!end)
            return 1;
        at = end + 1;
    }
}
