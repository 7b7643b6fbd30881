#pragma once
// A D-Bus session bus of the test's own: a dbus-daemon child that lives as
// long as the object. Its address goes into DBUS_SESSION_BUS_ADDRESS, so it
// must be made before anything in the process opens the session bus.

#include <string>

#include <sys/types.h>

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};
