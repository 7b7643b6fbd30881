/* The runtime's one way to tell the user something: a line on standard
 * error, "Tarnik's AppImage: what: detail". */
#pragma once

#include <stdio.h>

static inline void say(const char* what, const char* detail) {
    fprintf(stderr, "Tarnik's AppImage: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
}
