/*
 * Forks a dbus-daemon, reads the address it prints through a pipe and exports that address to the
 * process. The destructor ends the child and then reaps it, so it leaves no zombie.
 */
#include "private_bus.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateBus::PrivateBus() {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The daemon goes with the test, even when the test aborts.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl ran, no death signal would come, so the child checks for
        // that itself.
        if (getppid() != parent)
            _exit(1);
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
               "--print-address", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held a write end, a daemon that exits without printing would leave the read
    // below waiting for ever.
    close(out[1]);
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        address_ += c;
    close(out[0]);
    if (address_.empty())
        throw std::runtime_error("dbus-daemon couldn't be started");
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateBus::~PrivateBus() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}
