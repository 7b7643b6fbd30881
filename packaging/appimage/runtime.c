/* The start of Tarnik's AppImage: this program, with the SquashFS image of
 * the program's folder appended to it. It mounts the image read-only
 * through FUSE in a fresh folder under $TMPDIR (libsquashfuse serves it),
 * runs the folder's AppRun with the arguments it was given, passes the
 * usual signals on to it, and unmounts once AppRun has ended, ending with
 * AppRun's status.
 *
 * Where FUSE can't be had (containers, CI): --appimage-extract-and-run, or
 * APPIMAGE_EXTRACT_AND_RUN=1 in the environment, copies the image into a
 * fresh folder instead and removes it afterwards. The variable is passed on,
 * so the program's own restarts of its AppImage do the same.
 *
 * AppRun gets APPIMAGE (this file's absolute path), APPDIR (the folder),
 * ARGV0 (how this program was called) and TARNIK_APPIMAGE_FILE, the
 * "<device>:<inode>" of the file its image was read from and this
 * runtime's pid (the program's parent, so that the value a program's own
 * children inherit speaks for none of them): the file is opened once and
 * read only through that, so that an update renamed over
 * the path meanwhile never mixes two builds, and the program can tell that
 * the AppImage at its path is no longer the file it came from. A SIGTERM, SIGINT or SIGHUP that
 * comes before AppRun runs (while the image is copied out, or mounted)
 * ends the start: what it made is removed, and it ends of that signal. A
 * copy that SIGKILL cut short leaves its folder, which a later start
 * clears (run_folder.h). A program that dies of a signal has the runtime
 * end of the same signal once it has cleaned up, so that whoever started
 * the AppImage sees what the bare program would have shown them.
 *
 * A signal ignored when the runtime starts (nohup's SIGHUP; the SIGINT and
 * SIGQUIT of a job that a non-interactive shell put in the background)
 * stays ignored: the runtime neither acts on it nor passes it on, and the
 * program starts with it ignored, as it would have started without the
 * runtime.
 *
 * For the desktop's AppImage tools, as the first argument:
 * --appimage-offset prints where the image starts, and --appimage-extract
 * copies it into ./squashfs-root; neither starts the program. The build
 * writes the type-2 mark, "AI" 2, into the ELF identification's padding
 * (offset 8), where those tools look for it.
 *
 * Linked statically against libsquashfuse and libfuse3 so that it needs
 * nothing of the machine but the C library (and, to mount as a user, the
 * desktop's fusermount3). Built without the sanitizers. */

#define _GNU_SOURCE
#include <squashfuse/ll.h>
#include <squashfuse/squashfuse.h>

#include "copy_out.h"
#include "run_folder.h"
#include "say.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static const char extract_option[] = "--appimage-extract-and-run";
static const char offset_option[] = "--appimage-offset";
static const char extract_here_option[] = "--appimage-extract";
static const char extract_here_folder[] = "squashfs-root";

/* What the runtime passes on to a running program. */
static const int forwarded_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};

/* What the runtime was started with ignored: see the top of this file. */
static sigset_t ignored_at_start;

static volatile sig_atomic_t child_pid = -1;
/* The first of SIGTERM, SIGINT and SIGHUP that came while no program ran:
 * the runtime stops what it does (a copy, a mount), cleans up and ends of
 * it. */
static volatile sig_atomic_t stop_signal = 0;
static int wake_pipe[2] = {-1, -1};

/* Where the image starts: the end of this ELF file, which is the end of
 * its section header table. 0 when the file isn't a 64-bit ELF file. */
static off_t image_offset(const char* self) {
    Elf64_Ehdr h;
    int fd = open(self, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ssize_t n = pread(fd, &h, sizeof h, 0);
    close(fd);
    if (n != (ssize_t)sizeof h || memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 ||
        h.e_ident[EI_CLASS] != ELFCLASS64)
        return 0;
    return (off_t)(h.e_shoff + (Elf64_Off)h.e_shentsize * h.e_shnum);
}

/* The signals above, as a set to block. */
static void forwarded_set(sigset_t* set) {
    sigemptyset(set);
    for (size_t i = 0; i < sizeof forwarded_signals / sizeof *forwarded_signals; ++i)
        sigaddset(set, forwarded_signals[i]);
}

static void on_signal(int sig) {
    int saved = errno;
    pid_t child = child_pid;
    if (child > 0)
        kill(child, sig);
    else if ((sig == SIGTERM || sig == SIGINT || sig == SIGHUP) && !stop_signal)
        stop_signal = sig;
    errno = saved;
}

static void child_ended(int sig) {
    (void)sig;
    int saved = errno;
    if (wake_pipe[1] >= 0) {
        char c = 0;
        ssize_t w = write(wake_pipe[1], &c, 1);
        (void)w;
    }
    errno = saved;
}

static void note_ignored_signals(void) {
    sigemptyset(&ignored_at_start);
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction now;
        if (sigaction(s, NULL, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
            now.sa_handler == SIG_IGN)
            sigaddset(&ignored_at_start, s);
    }
}

static int ignored_from_start(int sig) {
    return sigismember(&ignored_at_start, sig) == 1;
}

static void install_handlers(void) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof forwarded_signals / sizeof *forwarded_signals; ++i)
        if (!ignored_from_start(forwarded_signals[i]))
            sigaction(forwarded_signals[i], &sa, NULL);
    /* Set whatever it was started with: the runtime reaps its program. */
    sa.sa_handler = child_ended;
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &sa, NULL);
}

/* Ends the runtime of `sig` itself, once it has cleaned up, so that
 * whoever started it sees why it ended. A signal that dumps core leaves no
 * core of the runtime's: the program's own, if any, is the one to read. */
static void die_of(int sig) {
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigaction(sig, &sa, NULL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, sig);
    sigprocmask(SIG_UNBLOCK, &just, NULL);
    raise(sig);
    _exit(128 + sig);
}

/* Starts <root>/AppRun with argv[1..] (less our own option); -1 when it
 * couldn't, or when a stop came first. `keep_fd` (the run folder's lock, or
 * -1) is left open in the program. The forwarded signals wait while the
 * child is made, so that one that comes meanwhile either stops the start
 * or reaches the program. */
static pid_t start_apprun(const char* root, int argc, char** argv, int keep_fd) {
    char* apprun = NULL;
    if (asprintf(&apprun, "%s/AppRun", root) < 0)
        return -1;
    char** args = calloc((size_t)argc + 1, sizeof *args);
    if (!args) {
        free(apprun);
        return -1;
    }
    int n = 0;
    args[n++] = apprun;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], extract_option) != 0)
            args[n++] = argv[i];
    args[n] = NULL;
    sigset_t forwarded, before;
    forwarded_set(&forwarded);
    sigprocmask(SIG_BLOCK, &forwarded, &before);
    pid_t pid = -1;
    if (!stop_signal) {
        pid = fork();
        if (pid == 0) {
            /* The program starts with the signals as the runtime was
             * started: what was ignored stays ignored, the rest default. */
            struct sigaction sa;
            memset(&sa, 0, sizeof sa);
            for (int s = 1; s < NSIG; ++s) {
                sa.sa_handler = ignored_from_start(s) ? SIG_IGN : SIG_DFL;
                sigaction(s, &sa, NULL);
            }
            sigprocmask(SIG_SETMASK, &before, NULL);
            if (keep_fd >= 0)
                fcntl(keep_fd, F_SETFD, 0);
            execv(apprun, args);
            say("AppRun couldn't start", strerror(errno));
            _exit(127);
        }
        if (pid > 0)
            child_pid = pid;
    }
    sigprocmask(SIG_SETMASK, &before, NULL);
    free(args);
    free(apprun);
    return pid;
}

/* How the runtime ends once its program has ended with the wait status
 * `status` and what it made is gone: with the program's exit status, or of
 * the signal that ended the program. */
static int end_as(int status) {
    if (WIFSIGNALED(status))
        die_of(WTERMSIG(status));
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 1;
}

/* The wait status of a program that ended with `code`. */
static int exited_with(int code) {
    return (code & 0xff) << 8;
}

/* waitpid on the program, with the forwarded signals held while it reaps
 * and child_pid is cleared: once reaped, its pid may be another process's,
 * and a signal handled in between would be passed on to that one. A signal
 * that comes meanwhile waits and then finds no program. Gives what waitpid
 * gave. */
static pid_t reap_child(int* status, int options) {
    sigset_t forwarded, before;
    forwarded_set(&forwarded);
    sigprocmask(SIG_BLOCK, &forwarded, &before);
    pid_t r;
    while ((r = waitpid(child_pid, status, options)) < 0 && errno == EINTR)
        ;
    if (r > 0)
        child_pid = -1;
    sigprocmask(SIG_SETMASK, &before, NULL);
    return r;
}

/* The program's wait status once it has ended; from then on a signal is
 * no longer passed on. It is waited for without reaping, the signals still
 * passed on (its pid stays its own until it is reaped), then reaped. */
static int wait_for_child(void) {
    siginfo_t info;
    while (waitid(P_PID, (id_t)child_pid, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR)
        ;
    int status = 0;
    pid_t r = reap_child(&status, 0);
    child_pid = -1; /* a failed wait too leaves no program to pass signals on to */
    return r < 0 ? exited_with(1) : status;
}

/* --appimage-extract: the image into ./squashfs-root, which it makes; one
 * already there is the user's and is left as it is. */
static int extract_here(const char* image, off_t offset) {
    if (mkdir(extract_here_folder, 0700) != 0) {
        say(errno == EEXIST ? "squashfs-root is here already; move it away first"
                            : "squashfs-root couldn't be made",
            errno == EEXIST ? NULL : strerror(errno));
        return 1;
    }
    int fd = open(extract_here_folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        say("squashfs-root couldn't be opened", strerror(errno));
        rmdir(extract_here_folder);
        return 1;
    }
    mode_t mode = 0755;
    enum copy_out_result r = copy_out(image, offset, fd, extract_here_folder, &stop_signal, &mode);
    if (r == COPY_OUT_DONE && fchmod(fd, mode) != 0)
        r = COPY_OUT_FAILED;
    close(fd);
    if (r == COPY_OUT_DONE)
        return 0;
    remove_folder(AT_FDCWD, extract_here_folder);
    if (r == COPY_OUT_STOPPED)
        die_of(stop_signal);
    return 1;
}

static int extract_and_run(const char* image, off_t offset, int argc, char** argv) {
    int lock_fd = -1;
    char* root = make_run_folder(&lock_fd);
    if (!root)
        return 1;
    int status = exited_with(1), ran = 0;
    if (copy_out(image, offset, lock_fd, root, &stop_signal, NULL) == COPY_OUT_DONE) {
        setenv("APPDIR", root, 1);
        setenv("APPIMAGE_EXTRACT_AND_RUN", "1", 1);
        if (start_apprun(root, argc, argv, lock_fd) > 0) {
            status = wait_for_child();
            ran = 1;
        }
    }
    /* Removed while still locked: no other start takes it meanwhile. */
    remove_folder(AT_FDCWD, root);
    close(lock_fd);
    free(root);
    if (!ran && stop_signal)
        die_of(stop_signal);
    return end_as(status);
}

/* Mounting it. */

static struct fuse_lowlevel_ops mount_ops(void) {
    struct fuse_lowlevel_ops ops;
    memset(&ops, 0, sizeof ops);
    ops.getattr = sqfs_ll_op_getattr;
    ops.opendir = sqfs_ll_op_opendir;
    ops.releasedir = sqfs_ll_op_releasedir;
    ops.readdir = sqfs_ll_op_readdir;
    ops.lookup = sqfs_ll_op_lookup;
    ops.open = sqfs_ll_op_open;
    ops.create = sqfs_ll_op_create;
    ops.release = sqfs_ll_op_release;
    ops.read = sqfs_ll_op_read;
    ops.readlink = sqfs_ll_op_readlink;
    ops.listxattr = sqfs_ll_op_listxattr;
    ops.getxattr = sqfs_ll_op_getxattr;
    ops.forget = sqfs_ll_op_forget;
    ops.statfs = stfs_ll_op_statfs;
    return ops;
}

/* A fresh, empty mount point "<$TMPDIR or /tmp>/.mount_TarnikXXXXXX"; NULL
 * on failure. */
static char* mount_point(void) {
    char* path = NULL;
    if (asprintf(&path, "%s/.mount_TarnikXXXXXX", temp_root()) < 0)
        return NULL;
    if (!mkdtemp(path)) {
        say("a folder couldn't be made", strerror(errno));
        free(path);
        return NULL;
    }
    return path;
}

static int mount_and_run(const char* image, off_t offset, int argc, char** argv) {
    sqfs_ll* ll = sqfs_ll_open(image, (size_t)offset);
    if (!ll) {
        say("the image inside this file can't be read", getenv("APPIMAGE"));
        return 1;
    }
    char* root = mount_point();
    if (!root)
        return 1;
    char* fuse_argv[] = {argv[0], "-o", "ro,nodev,nosuid,subtype=tarnik,fsname=tarnik", NULL};
    struct fuse_args args = FUSE_ARGS_INIT(3, fuse_argv);
    struct fuse_lowlevel_ops ops = mount_ops();
    sqfs_ll_chan ch;
    memset(&ch, 0, sizeof ch);
    if (sqfs_ll_mount(&ch, root, &args, &ops, sizeof ops, ll) != SQFS_OK) {
        say("FUSE couldn't mount the image; without FUSE, start it with", extract_option);
        rmdir(root);
        return 1;
    }
    setenv("APPDIR", root, 1);
    int status = exited_with(1), ran = 0;
    if (start_apprun(root, argc, argv, -1) > 0) {
        ran = 1;
        /* Serve the folder until AppRun has ended: the SIGCHLD handler
         * wakes the loop through the pipe. */
        struct fuse_buf buf;
        memset(&buf, 0, sizeof buf);
        struct pollfd fds[2] = {{fuse_session_fd(ch.session), POLLIN, 0},
                                {wake_pipe[0], POLLIN, 0}};
        for (;;) {
            int done = 0;
            if (reap_child(&status, WNOHANG) > 0)
                break;
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[1].revents & POLLIN) {
                char drain[64];
                ssize_t r = read(wake_pipe[0], drain, sizeof drain);
                (void)r;
            }
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                done = 1;
            else if (fds[0].revents & POLLIN) {
                int r = fuse_session_receive_buf(ch.session, &buf);
                if (r == -EINTR || r == -EAGAIN)
                    continue;
                if (r <= 0)
                    done = 1;
                else
                    fuse_session_process_buf(ch.session, &buf);
            }
            if (done) {
                status = wait_for_child();
                break;
            }
        }
        free(buf.mem);
    }
    sqfs_ll_unmount(&ch, root);
    rmdir(root);
    free(root);
    if (!ran && stop_signal)
        die_of(stop_signal);
    return end_as(status);
}

/* Debian's libsquashfuse is built with every compressor; Tarnik's images
 * use zstd, so these two are never asked for, and the image of another
 * compressor is refused as damaged. */
int LZ4_decompress_safe(const char* src, char* dst, int src_size, int dst_cap) {
    (void)src;
    (void)dst;
    (void)src_size;
    (void)dst_cap;
    return -1;
}
int lzo1x_decompress_safe(const unsigned char* src, unsigned long src_len, unsigned char* dst,
                          unsigned long* dst_len, void* wrk) {
    (void)src;
    (void)src_len;
    (void)dst;
    (void)dst_len;
    (void)wrk;
    return -1;
}

int main(int argc, char** argv) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        say("this file's path isn't known", strerror(errno));
        return 1;
    }
    self[n] = '\0';
    /* The file is opened once, and everything of it is read through that
     * one open file: an update may put another file at this path at any
     * moment, and the program must come from the file named to it. */
    int image_fd = open(self, O_RDONLY | O_CLOEXEC);
    struct stat image_st;
    if (image_fd < 0 || fstat(image_fd, &image_st) != 0) {
        say("this file can't be read", strerror(errno));
        return 1;
    }
    char image[64];
    snprintf(image, sizeof image, "/proc/self/fd/%d", image_fd);
    off_t offset = image_offset(image);
    if (offset <= 0) {
        say("this file isn't an AppImage", self);
        return 1;
    }
    /* What desktop tools ask of an AppImage, as its first argument; the
     * program itself never sees these. */
    const char* command = argc > 1 ? argv[1] : "";
    if (strcmp(command, offset_option) == 0) {
        printf("%lld\n", (long long)offset);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    note_ignored_signals();
    install_handlers();
    if (strcmp(command, extract_here_option) == 0)
        return extract_here(image, offset);

    int extract_mode = 0;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], extract_option) == 0)
            extract_mode = 1;
    const char* env = getenv("APPIMAGE_EXTRACT_AND_RUN");
    if (env && strcmp(env, "1") == 0)
        extract_mode = 1;
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    setenv("APPIMAGE", self, 1);
    setenv("ARGV0", argv[0], 1);
    /* Which file the program runs from, so that a start can tell when an
     * update has put another file at APPIMAGE since it began; with this
     * runtime's pid, the program's parent, so that a value every program
     * started from a Tarnik AppImage inherits speaks for none of them. */
    char file_id[96];
    snprintf(file_id, sizeof file_id, "%llu:%llu:%ld", (unsigned long long)image_st.st_dev,
             (unsigned long long)image_st.st_ino, (long)getpid());
    setenv("TARNIK_APPIMAGE_FILE", file_id, 1);
    clear_left_run_folders(&stop_signal);
    if (stop_signal)
        die_of(stop_signal);
    return extract_mode ? extract_and_run(image, offset, argc, argv)
                        : mount_and_run(image, offset, argc, argv);
}
