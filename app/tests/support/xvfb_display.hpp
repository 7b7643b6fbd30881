#pragma once
// An X server of the test's own (Xvfb, from scripts/install-deps), up until
// the object goes. Xvfb picks a free display itself and says which
// (-displayfd), so tests that start one at the same time never share one.

#include "rt/src/child_process.hpp"
#include "rt/src/unique_fd.hpp"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace tarnik::app::test {

class XvfbDisplay {
public:
    XvfbDisplay() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        rt::UniqueFd read_end(ends[0]);
        rt::UniqueFd write_end(ends[1]);
        rt::ChildOptions o;
        o.program = "Xvfb";
        o.search_path = true;
        o.args = {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"};
        o.std_out = rt::ChildStream::from(write_end.get());
        o.std_err = rt::ChildStream::null();
        auto started = rt::start_child(o);
        write_end.reset();
        if (!started)
            return;
        pid_ = *started;
        // The display's number and a line feed, once it accepts clients.
        std::string number;
        for (;;) {
            pollfd p{read_end.get(), POLLIN, 0};
            char c = 0;
            if (::poll(&p, 1, 20000) != 1 || ::read(read_end.get(), &c, 1) != 1)
                break;
            if (c == '\n') {
                name_ = ":" + number;
                return;
            }
            number.push_back(c);
        }
        stop();
    }
    ~XvfbDisplay() { stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool up() const { return pid_ > 0 && !name_.empty(); }
    const std::string& name() const { return name_; }
    // Ends the server, which closes every client's connection to it.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            rt::wait_child(pid_);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace tarnik::app::test
