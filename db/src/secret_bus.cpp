#include "db/src/secret_bus.hpp"

namespace tarnik::db::secret_bus {

namespace {

constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr const char* kPromptInterface = "org.freedesktop.Secret.Prompt";

// A GError out-parameter that frees itself.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { g_clear_error(&e_); }
    GError** out() {
        g_clear_error(&e_);
        return &e_;
    }
    std::string message() const { return e_ && e_->message ? e_->message : "unknown error"; }

private:
    GError* e_ = nullptr;
};

// What a prompt's wait has seen so far.
struct PromptWait {
    bool completed = false;
    bool closed = false;
    bool dismissed = false;
    Variant result;
    std::string wrong_shape;
};

void on_prompt_completed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
    auto* wait = static_cast<PromptWait*>(data);
    if (wait->completed)
        return;
    wait->completed = true;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bv)"))) {
        wait->wrong_shape = std::string("the keyring's prompt completed with arguments of type ") +
                            g_variant_get_type_string(parameters);
        return;
    }
    gboolean dismissed = FALSE;
    GVariant* result = nullptr;
    g_variant_get(parameters, "(bv)", &dismissed, &result);
    wait->dismissed = dismissed;
    wait->result.reset(result);
}

void on_connection_closed(GDBusConnection*, gboolean, GError*, gpointer data) {
    static_cast<PromptWait*>(data)->closed = true;
}

// The subscription to one prompt's Completed and to its connection's
// closing, both dropped when the wait ends.
class PromptWatch {
public:
    PromptWatch(GDBusConnection* c, const std::string& path, PromptWait* wait) : c_(c) {
        // Only the Secret Service's own signal counts: GDBus follows the
        // owner of the name and drops a Completed sent by any other peer.
        subscription_ = g_dbus_connection_signal_subscribe(
            c, kServiceName, kPromptInterface, "Completed", path.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, on_prompt_completed, wait, nullptr);
        closed_handler_ = g_signal_connect(c, "closed", G_CALLBACK(on_connection_closed), wait);
    }
    ~PromptWatch() {
        g_signal_handler_disconnect(c_, closed_handler_);
        g_dbus_connection_signal_unsubscribe(c_, subscription_);
    }
    PromptWatch(const PromptWatch&) = delete;
    PromptWatch& operator=(const PromptWatch&) = delete;

private:
    GDBusConnection* c_;
    guint subscription_ = 0;
    gulong closed_handler_ = 0;
};

} // namespace

OperationContext::OperationContext() : ctx_(g_main_context_new()) {
    g_main_context_push_thread_default(ctx_);
}

OperationContext::~OperationContext() {
    while (g_main_context_iteration(ctx_, FALSE)) {
    }
    g_main_context_pop_thread_default(ctx_);
    g_main_context_unref(ctx_);
}

void Connection::CloseAndUnref::operator()(GDBusConnection* c) const {
    if (!c)
        return;
    g_dbus_connection_close_sync(c, nullptr, nullptr);
    g_object_unref(c);
}

BusResult<Connection> Connection::open() {
    ErrorSlot error;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out());
    if (!address)
        return tarnik::err(std::string(kNoBus));
    // A connection of its own rather than GLib's shared one: nothing of
    // another operation (a session, a prompt's subscription) is on it, and
    // losing it ends nothing but this operation.
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error.out());
    g_free(address);
    if (!c)
        return tarnik::err(std::string(kNoBus));
    return Connection(c);
}

BusResult<Variant> Connection::call(const std::string& path, const char* interface,
                                    const char* method, GVariant* args,
                                    const GVariantType* reply_type) const {
    ErrorSlot error;
    Variant reply(g_dbus_connection_call_sync(c_.get(), kServiceName, path.c_str(), interface,
                                              method, args, reply_type, G_DBUS_CALL_FLAGS_NONE, -1,
                                              nullptr, error.out()));
    if (!reply)
        return tarnik::err(error.message());
    return reply;
}

BusResult<Variant> Connection::property(const std::string& path, const char* interface,
                                        const char* name) const {
    auto reply = call(path, "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"));
    if (!reply)
        return tarnik::err(std::move(reply).error());
    GVariant* value = nullptr;
    g_variant_get(reply->get(), "(v)", &value);
    return Variant(value);
}

BusResult<bool> Connection::flag(const std::string& path, const char* interface,
                                 const char* name) const {
    auto value = property(path, interface, name);
    if (!value)
        return tarnik::err(std::move(value).error());
    if (!g_variant_is_of_type(value->get(), G_VARIANT_TYPE_BOOLEAN))
        return tarnik::err(std::string("the property ") + name + " is of type " +
                           g_variant_get_type_string(value->get()));
    return g_variant_get_boolean(value->get()) != FALSE;
}

BusResult<Variant> Connection::prompt(const std::string& path) const {
    PromptWait wait;
    PromptWatch watch(c_.get(), path, &wait);
    auto called =
        call(path, kPromptInterface, "Prompt", g_variant_new("(s)", ""), G_VARIANT_TYPE_UNIT);
    // The subscription came first, so a connection that closed during the
    // call closed before Completed could come.
    if (!called && g_dbus_connection_is_closed(c_.get()))
        return tarnik::err(std::string(kPromptConnectionClosed));
    if (!called)
        return tarnik::err(std::move(called).error());
    // No time limit: the prompt is the user's, open as long as they leave it.
    GMainContext* ctx = g_main_context_get_thread_default();
    while (!wait.completed && !wait.closed) {
        if (g_dbus_connection_is_closed(c_.get())) {
            // A Completed that came before the close still counts.
            while (!wait.completed && g_main_context_iteration(ctx, FALSE)) {
            }
            break;
        }
        g_main_context_iteration(ctx, TRUE);
    }
    if (!wait.completed)
        return tarnik::err(std::string(kPromptConnectionClosed));
    if (!wait.wrong_shape.empty())
        return tarnik::err(std::move(wait.wrong_shape));
    if (wait.dismissed)
        return tarnik::err(std::string(kPromptDismissed));
    return std::move(wait.result);
}

} // namespace tarnik::db::secret_bus
