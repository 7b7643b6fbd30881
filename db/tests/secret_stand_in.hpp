#pragma once
// A Secret Service of the test's own, for the answers no real keyring gives:
// it owns org.freedesktop.secrets on the session bus (a private one, from
// dbus-run-session), opens Diffie-Hellman sessions, finds one unlocked item
// for any search, and answers its GetSecret with the parameters and value
// the test chose. It serves on a connection and a thread of its own, so that
// it answers while the test's thread waits on a call.

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tarnik::db::test {

class SecretStandIn {
public:
    static constexpr const char* item_path = "/org/freedesktop/secrets/collection/login/1";

    // The GetSecret answer: the parameters (the initialization vector) and
    // the value, as raw bytes.
    SecretStandIn(std::string parameters, std::string value)
        : parameters_(std::move(parameters)), value_(std::move(value)) {
        thread_ = std::thread([this] { serve(); });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return started_; });
    }
    ~SecretStandIn() {
        {
            std::lock_guard lock(mutex_);
            if (loop_)
                g_main_loop_quit(loop_);
        }
        thread_.join();
    }
    SecretStandIn(const SecretStandIn&) = delete;
    SecretStandIn& operator=(const SecretStandIn&) = delete;

    // Whether the name was taken on the bus.
    bool up() const { return owned_; }

private:
    static constexpr const char* xml =
        "<node>"
        "<interface name='org.freedesktop.Secret.Service'>"
        "<method name='OpenSession'><arg type='s' direction='in'/><arg type='v' direction='in'/>"
        "<arg type='v' direction='out'/><arg type='o' direction='out'/></method>"
        "<method name='SearchItems'><arg type='a{ss}' direction='in'/>"
        "<arg type='ao' direction='out'/><arg type='ao' direction='out'/></method>"
        "<property name='Collections' type='ao' access='read'/>"
        "</interface>"
        "<interface name='org.freedesktop.Secret.Item'>"
        "<method name='GetSecret'><arg type='o' direction='in'/>"
        "<arg type='(oayays)' direction='out'/></method>"
        "<property name='Locked' type='b' access='read'/>"
        "<property name='Label' type='s' access='read'/>"
        "<property name='Attributes' type='a{ss}' access='read'/>"
        "<property name='Created' type='t' access='read'/>"
        "<property name='Modified' type='t' access='read'/>"
        "</interface>"
        "</node>";

    static GVariant* bytes(const std::string& b) {
        return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, b.data(), b.size(), 1);
    }

    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                     gpointer self_ptr) {
        auto* self = static_cast<SecretStandIn*>(self_ptr);
        const std::string m = method;
        if (m == "OpenSession") {
            // Any member of the group serves: the test never needs a secret
            // that decrypts.
            std::string key(128, '\0');
            key.back() = 2;
            g_dbus_method_invocation_return_value(
                invocation,
                g_variant_new("(vo)", bytes(key), "/org/freedesktop/secrets/session/1"));
        } else if (m == "SearchItems") {
            const gchar* unlocked[] = {item_path, nullptr};
            const gchar* locked[] = {nullptr};
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(^ao^ao)", unlocked, locked));
        } else if (m == "GetSecret") {
            g_dbus_method_invocation_return_value(
                invocation,
                g_variant_new("((o@ay@ays))", "/org/freedesktop/secrets/session/1",
                              bytes(self->parameters_), bytes(self->value_), "text/plain"));
        } else {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        }
    }

    static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* name, GError**, gpointer) {
        const std::string p = name;
        if (p == "Collections") {
            const gchar* none[] = {nullptr};
            return g_variant_new_objv(none, -1);
        }
        if (p == "Locked")
            return g_variant_new_boolean(FALSE);
        if (p == "Label")
            return g_variant_new_string("stand-in");
        if (p == "Attributes") {
            GVariantBuilder b;
            g_variant_builder_init(&b, G_VARIANT_TYPE("a{ss}"));
            g_variant_builder_add(&b, "{ss}", "application", "tarnik");
            return g_variant_builder_end(&b);
        }
        return g_variant_new_uint64(0);
    }

    void serve() {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        GDBusConnection* bus = address ? g_dbus_connection_new_for_address_sync(
                                             address,
                                             static_cast<GDBusConnectionFlags>(
                                                 G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, &error)
                                       : nullptr;
        g_free(address);
        g_clear_error(&error);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
        if (bus) {
            const GDBusInterfaceVTable vtable{call, property, nullptr, {}};
            g_dbus_connection_register_object(bus, "/org/freedesktop/secrets", node->interfaces[0],
                                              &vtable, this, nullptr, nullptr);
            g_dbus_connection_register_object(bus, item_path, node->interfaces[1], &vtable, this,
                                              nullptr, nullptr);
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            if (reply) {
                guint32 answer = 0;
                g_variant_get(reply, "(u)", &answer);
                owned_ = answer == 1; // the primary owner
                g_variant_unref(reply);
            }
        }
        {
            std::lock_guard lock(mutex_);
            loop_ = loop;
            started_ = true;
        }
        ready_.notify_all();
        if (bus)
            g_main_loop_run(loop);
        {
            std::lock_guard lock(mutex_);
            loop_ = nullptr;
        }
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_dbus_node_info_unref(node);
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::string parameters_;
    std::string value_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    GMainLoop* loop_ = nullptr;
    bool started_ = false;
    bool owned_ = false;
};

} // namespace tarnik::db::test
