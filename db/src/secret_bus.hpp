#pragma once
// The Secret Service on the D-Bus session bus, as the keyring operations
// speak to it: a bus connection of one operation's own, method calls and
// property reads on the service's objects, and the service's prompts.
//
// Everything here blocks, and runs on the blocking pool. Failures are the
// cause texts that the operations put behind their phrases.

#include "rt/src/result.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace tarnik::db::secret_bus {

struct VariantUnref {
    void operator()(GVariant* v) const {
        if (v)
            g_variant_unref(v);
    }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

template <class T>
using BusResult = tarnik::Result<T, std::string>;

// The cause of a session bus that can't be reached.
inline constexpr const char* kNoBus = "no secret service provider or dbus session found";
// A prompt's signal stream ended (its connection closed) before Completed.
inline constexpr const char* kPromptConnectionClosed =
    "SS error: connection closed before prompt completed";
inline constexpr const char* kPromptDismissed = "SS error: prompt dismissed";

// Every GLib source that one operation's bus objects attach (the
// connection's own signals, the prompt's Completed) goes to this
// thread-default context, which only that operation runs; what is left is
// dispatched or dropped before the operation returns.
class OperationContext {
public:
    OperationContext();
    ~OperationContext();
    OperationContext(const OperationContext&) = delete;
    OperationContext& operator=(const OperationContext&) = delete;
    GMainContext* get() const { return ctx_; }

private:
    GMainContext* ctx_;
};

// One operation's own connection to the session bus, never shared with
// another operation or with the rest of the program, and closed when it
// goes: the Secret Service session opened on it ends with it. Made while
// the operation's OperationContext is pushed.
class Connection {
public:
    // kNoBus when no session bus answers.
    static BusResult<Connection> open();

    // A method of one of the Secret Service's objects; the reply, checked
    // to be of `reply_type`. Takes `args` (a floating GVariant).
    BusResult<Variant> call(const std::string& path, const char* interface, const char* method,
                            GVariant* args, const GVariantType* reply_type) const;
    // The value of a property of one of the service's objects.
    BusResult<Variant> property(const std::string& path, const char* interface,
                                const char* name) const;
    // A boolean property ("Locked").
    BusResult<bool> flag(const std::string& path, const char* interface, const char* name) const;
    // Runs the prompt at `path`: subscribes to its Completed first, calls
    // Prompt with no window id, and waits as long as the prompt stays open.
    // The prompt's result; kPromptDismissed when the user dismissed it,
    // kPromptConnectionClosed when the connection closed first.
    BusResult<Variant> prompt(const std::string& path) const;

private:
    struct CloseAndUnref {
        void operator()(GDBusConnection* c) const;
    };
    explicit Connection(GDBusConnection* c) : c_(c) {}
    std::unique_ptr<GDBusConnection, CloseAndUnref> c_;
};

} // namespace tarnik::db::secret_bus
