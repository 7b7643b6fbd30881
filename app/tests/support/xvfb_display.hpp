#pragma once
// An X server of the test's own (Xvfb, from scripts/install-deps) on a free
// display number, up until the object goes.

#include "rt/src/child_process.hpp"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace tarnik::app::test {

class XvfbDisplay {
public:
    XvfbDisplay() {
        for (int n = 90 + (::getpid() % 100); n < 400 && pid_ < 0; ++n) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            rt::ChildOptions o;
            o.program = "Xvfb";
            o.search_path = true;
            o.args = {":" + std::to_string(n), "-nolisten", "tcp", "-screen", "0", "1280x800x24"};
            o.std_out = rt::ChildStream::null();
            o.std_err = rt::ChildStream::null();
            auto started = rt::start_child(o);
            if (!started)
                return;
            const std::string name = ":" + std::to_string(n);
            for (int tries = 0; tries < 200; ++tries) {
                auto* c = xcb_connect(name.c_str(), nullptr);
                const bool ok = !xcb_connection_has_error(c);
                xcb_disconnect(c);
                if (ok) {
                    pid_ = *started;
                    name_ = name;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(*started, SIGTERM);
            rt::wait_child(*started);
        }
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            rt::wait_child(pid_);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool up() const { return pid_ > 0; }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace tarnik::app::test
