/* Loaded into the AppImage's runtime (LD_PRELOAD) by its tests: the moment
 * a waitpid of the runtime's has reaped its program, a SIGUSR1 (one of the
 * signals the runtime passes on) is raised in the runtime, as if it came
 * from outside right then. A kill() of the runtime's that names the pid it
 * has just reaped, which by then may be another process's, is written to
 * the file TARNIK_TEST_REAP_LOG names, as every reap is.
 *
 * Only the program whose /proc/self/exe is TARNIK_TEST_REAP_IMAGE is
 * touched; it takes LD_PRELOAD out of its environment, so that what it
 * starts runs without this. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

static int active = 0;
static volatile pid_t reaped = 0;

__attribute__((constructor)) static void take_part(void) {
    const char* image = getenv("TARNIK_TEST_REAP_IMAGE");
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (!image || n <= 0)
        return;
    self[n] = '\0';
    if (strcmp(self, image) != 0)
        return;
    active = 1;
    unsetenv("LD_PRELOAD");
}

/* One line to the log, from a signal handler too: no stdio. */
static void note(const char* what, pid_t pid, int sig) {
    const char* path = getenv("TARNIK_TEST_REAP_LOG");
    if (!path)
        return;
    char line[128];
    int len = snprintf(line, sizeof line, "%s %d %d\n", what, (int)pid, sig);
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ssize_t w = write(fd, line, (size_t)len);
    (void)w;
    close(fd);
}

pid_t waitpid(pid_t pid, int* status, int options) {
    static pid_t (*real)(pid_t, int*, int) = NULL;
    if (!real)
        real = (pid_t(*)(pid_t, int*, int))dlsym(RTLD_NEXT, "waitpid");
    pid_t r = real(pid, status, options);
    if (active && r > 0) {
        reaped = r;
        note("reaped", r, 0);
        raise(SIGUSR1);
    }
    return r;
}

int kill(pid_t pid, int sig) {
    if (active && reaped > 0 && pid == reaped)
        note("signalled-reaped", pid, sig);
    return (int)syscall(SYS_kill, pid, sig);
}
