/*
 * Runs one server thread that stores each frame under a mutex, while the test's thread reads
 * copies of what came. The socket listens before the thread starts, so a client can connect as
 * soon as the object exists. The thread serves one client at a time, until that client leaves or
 * is dropped; closing wakes the thread, joins it and removes the socket file.
 */
#pragma once
// A stand-in for the Discord client: a UNIX socket server that answers
// every IPC frame and keeps what it was sent.

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarnik::app::test {

// Returns the listening descriptor, which the caller owns, or -1 when bind or listen fails. A path
// longer than sun_path is cut, and the zeroed struct keeps it terminated.
inline int listen_at(const std::filesystem::path& p) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One frame: its opcode and its payload.
struct Frame {
    std::uint32_t opcode = 0;
    nlohmann::json payload;
};

class StandInDiscord {
public:
    explicit StandInDiscord(std::filesystem::path socket) : path_(std::move(socket)) {
        listener_ = listen_at(path_);
        thread_ = std::thread([this] { serve(); });
    }
    ~StandInDiscord() { close(); }
    // Shutting the listener down wakes a blocked accept and dropping the client wakes a blocked
    // recv; without both, join could wait forever. A second call, such as the destructor's,
    // returns at the negative listener_.
    void close() {
        if (listener_ < 0)
            return;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        listener_ = -1;
        drop_client();
        thread_.join();
        std::filesystem::remove(path_);
    }
    // Ends the current connection (as a Discord that quits).
    void drop_client() {
        // Only shuts down: serve() sees its recv end and closes the descriptor itself, under this
        // same lock, so the number can't be closed and reused in between.
        std::lock_guard lock(mutex_);
        if (client_ >= 0)
            ::shutdown(client_, SHUT_RDWR);
    }
    std::vector<Frame> frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    std::vector<nlohmann::json> activities() {
        std::vector<nlohmann::json> out;
        for (const auto& f : frames())
            if (f.opcode == 1)
                out.push_back(f.payload);
        return out;
    }
    int connections() const { return connections_; }
    // The next reply is this many bytes long.
    std::atomic<std::uint32_t> reply_size{2};

private:
    void serve() {
        for (;;) {
            const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                return;
            ++connections_;
            {
                std::lock_guard lock(mutex_);
                client_ = c;
            }
            for (;;) {
                char header[8];
                if (::recv(c, header, 8, MSG_WAITALL) != 8)
                    break;
                std::uint32_t op = 0, len = 0;
                // The header is the opcode, then the payload's length, both in host byte order.
                std::memcpy(&op, header, 4);
                std::memcpy(&len, header + 4, 4);
                std::string body(len, '\0');
                if (len && ::recv(c, body.data(), len, MSG_WAITALL) != static_cast<ssize_t>(len))
                    break;
                {
                    std::lock_guard lock(mutex_);
                    frames_.push_back({op, nlohmann::json::parse(body)});
                }
                // Read once, so that the announced length and the bytes sent come from one value.
                // At 2 the reply is 10 bytes ending in "{}"; at 1000 the header says 1000 but only
                // 64 spaces follow.
                const std::uint32_t size = reply_size;
                std::string reply(8 + std::min<std::uint32_t>(size, 64), ' ');
                const std::uint32_t one = 1;
                std::memcpy(reply.data(), &one, 4);
                std::memcpy(reply.data() + 4, &size, 4);
                if (size == 2)
                    reply.replace(8, 2, "{}");
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            std::lock_guard lock(mutex_);
            ::close(c);
            client_ = -1;
        }
    }

    std::filesystem::path path_;
    int listener_ = -1;
    int client_ = -1;
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<Frame> frames_;
    std::thread thread_;
};

} // namespace tarnik::app::test
