/*
 * Answers D-Bus calls with canned replies from a GLib main loop on a worker thread. The
 * constructor starts that thread and blocks until serve() has tried to connect, register the
 * objects and take the bus name, so up() gives a final result as soon as the object exists. From
 * then on GDBus hands method calls to call() and property reads to property(), both of which
 * answer from the StandInAnswers fixed at construction. The test's thread and the worker share the
 * request list and the loop's state under one mutex. The destructor ends the loop and joins the
 * thread.
 */
#pragma once
// A Secret Service of the test's own, for the answers no real keyring gives:
// it owns org.freedesktop.secrets on the session bus (a private one, from
// dbus-run-session or a PrivateBus), opens Diffie-Hellman sessions (or
// turns them down), finds one item for any search, and answers its
// GetSecret with the parameters and value the test chose. It keeps every
// OpenSession it was asked for. It serves on a connection and a thread of
// its own, so that it answers while the test's thread waits on a call.

#include <gio/gio.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarnik::db::test {

// What the stand-in answers.
struct StandInAnswers {
    // GetSecret's parameters (the initialization vector) and value, as raw
    // bytes.
    std::string parameters = std::string(16, 'i');
    // The default is 5 bytes, not a multiple of the 16-byte AES block, so it can't be valid CBC
    // ciphertext, while the 16 parameter bytes above are a vector of the right length.
    std::string value = "short";
    // False: OpenSession turns the Diffie-Hellman algorithm down with
    // NotSupported, as a service that only speaks "plain" does (which it
    // would accept).
    bool diffie_hellman = true;
    // The item and the collection read as locked.
    bool locked = false;
    // Set: Unlock, CreateItem and Delete each ask for a prompt, and calling
    // that prompt runs this once Prompt has been answered. The stand-in
    // never completes a prompt.
    std::function<void()> on_prompt;
};

// One OpenSession the stand-in was asked for.
struct SessionRequest {
    // Recorded as asked, before the answer is chosen, so algorithms that were turned down appear
    // too.
    std::string algorithm;
    std::string sender; // the asking connection's unique name
};

class SecretStandIn {
public:
    static constexpr const char* item_path = "/org/freedesktop/secrets/collection/login/1";
    static constexpr const char* collection_path = "/org/freedesktop/secrets/collection/login";
    static constexpr const char* prompt_path = "/org/freedesktop/secrets/prompt/1";

    // Waits on started_, not on success: a failed connection or a name already taken also ends the
    // wait, and the test must ask up() to tell them apart.
    explicit SecretStandIn(StandInAnswers answers) : answers_(std::move(answers)) {
        // Started in the body and not in the initializer list, because serve() uses the mutex and
        // flags that are declared after thread_ and must be constructed first.
        thread_ = std::thread([this] { serve(); });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return started_; });
    }
    ~SecretStandIn() {
        {
            // The lock keeps serve() from clearing and releasing the loop between the check and
            // the quit. It is dropped before the join, since serve() needs the same mutex to
            // finish.
            std::lock_guard lock(mutex_);
            if (loop_)
                g_main_loop_quit(loop_);
        }
        thread_.join();
    }
    // The worker thread and the registered D-Bus objects hold this object's address, so it can't
    // be copied or moved.
    SecretStandIn(const SecretStandIn&) = delete;
    SecretStandIn& operator=(const SecretStandIn&) = delete;

    // Whether the name was taken on the bus.
    bool up() const { return owned_; }

    // Returns a copy made under the lock, because the worker may append a request at any moment.
    std::vector<SessionRequest> sessions() const {
        std::lock_guard lock(mutex_);
        return sessions_;
    }

private:
    // GDBus checks incoming calls against these signatures, and the replies in call() and
    // property() must match them too. serve() picks the interfaces by position, so their order
    // here matters.
    static constexpr const char* xml =
        "<node>"
        "<interface name='org.freedesktop.Secret.Service'>"
        "<method name='OpenSession'><arg type='s' direction='in'/><arg type='v' direction='in'/>"
        "<arg type='v' direction='out'/><arg type='o' direction='out'/></method>"
        "<method name='SearchItems'><arg type='a{ss}' direction='in'/>"
        "<arg type='ao' direction='out'/><arg type='ao' direction='out'/></method>"
        "<method name='Unlock'><arg type='ao' direction='in'/>"
        "<arg type='ao' direction='out'/><arg type='o' direction='out'/></method>"
        "<method name='ReadAlias'><arg type='s' direction='in'/>"
        "<arg type='o' direction='out'/></method>"
        "<property name='Collections' type='ao' access='read'/>"
        "</interface>"
        "<interface name='org.freedesktop.Secret.Item'>"
        "<method name='GetSecret'><arg type='o' direction='in'/>"
        "<arg type='(oayays)' direction='out'/></method>"
        "<method name='Delete'><arg type='o' direction='out'/></method>"
        "<property name='Locked' type='b' access='read'/>"
        "<property name='Label' type='s' access='read'/>"
        "<property name='Attributes' type='a{ss}' access='read'/>"
        "<property name='Created' type='t' access='read'/>"
        "<property name='Modified' type='t' access='read'/>"
        "</interface>"
        "<interface name='org.freedesktop.Secret.Collection'>"
        "<method name='CreateItem'><arg type='a{sv}' direction='in'/>"
        "<arg type='(oayays)' direction='in'/><arg type='b' direction='in'/>"
        "<arg type='o' direction='out'/><arg type='o' direction='out'/></method>"
        "<property name='Locked' type='b' access='read'/>"
        "</interface>"
        "<interface name='org.freedesktop.Secret.Prompt'>"
        "<method name='Prompt'><arg type='s' direction='in'/></method>"
        "</interface>"
        "</node>";

    // Builds an "ay" value, copying the bytes. The result is a floating reference that the
    // enclosing g_variant_new takes over.
    static GVariant* bytes(const std::string& b) {
        return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, b.data(), b.size(), 1);
    }

    // "/" or the prompt, as the answers say.
    const char* prompt_or_none() const { return answers_.on_prompt ? prompt_path : "/"; }

    // Serves all the registered objects and looks only at the method name, which works because no
    // two interfaces in the XML share one. Each branch has to complete the invocation, or the
    // caller waits until its timeout.
    static void call(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer self_ptr) {
        auto* self = static_cast<SecretStandIn*>(self_ptr);
        const std::string m = method;
        if (m == "OpenSession") {
            const gchar* algorithm = nullptr;
            g_variant_get_child(parameters, 0, "&s", &algorithm);
            {
                std::lock_guard lock(self->mutex_);
                // The sender can be null in GDBus, and building a std::string from null is
                // undefined, hence the empty fallback.
                self->sessions_.push_back({algorithm, sender ? sender : ""});
            }
            const std::string a = algorithm;
            if (a == "dh-ietf1024-sha256-aes128-cbc-pkcs7" && self->answers_.diffie_hellman) {
                // Any member of the group serves: the test never needs a
                // secret that decrypts.
                std::string key(128, '\0');
                // The 128 bytes are a 1024-bit big-endian number, so setting only the last byte
                // gives the public key 2.
                key.back() = 2;
                g_dbus_method_invocation_return_value(
                    invocation,
                    g_variant_new("(vo)", bytes(key), "/org/freedesktop/secrets/session/1"));
            } else if (a == "plain") {
                g_dbus_method_invocation_return_value(
                    invocation, g_variant_new("(vo)", g_variant_new_string(""),
                                              "/org/freedesktop/secrets/session/2"));
            } else {
                g_dbus_method_invocation_return_dbus_error(
                    invocation, "org.freedesktop.DBus.Error.NotSupported",
                    "the stand-in doesn't speak that algorithm");
            }
        } else if (m == "SearchItems") {
            // The reply lists unlocked matches first and locked ones second; the one item goes
            // into the list that fits, and the other stays empty. The search attributes are
            // ignored.
            const gchar* found[] = {item_path, nullptr};
            const gchar* none[] = {nullptr};
            const bool locked = self->answers_.locked;
            g_dbus_method_invocation_return_value(
                invocation,
                g_variant_new("(^ao^ao)", locked ? none : found, locked ? found : none));
        } else if (m == "Unlock") {
            // Nothing is ever reported as unlocked at once. Without on_prompt the caller gets an
            // empty list and "/", which means no prompt is needed.
            const gchar* none[] = {nullptr};
            g_dbus_method_invocation_return_value(
                invocation,
                g_variant_new("(^ao@o)", none, g_variant_new_object_path(self->prompt_or_none())));
        } else if (m == "ReadAlias") {
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(o)", collection_path));
        } else if (m == "CreateItem") {
            // While a prompt is pending there is no item yet, so the item path is "/" and the
            // prompt path is real; otherwise it is the other way round.
            const char* item = self->answers_.on_prompt ? "/" : item_path;
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(oo)", item, self->prompt_or_none()));
        } else if (m == "Delete") {
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(o)", self->prompt_or_none()));
        } else if (m == "GetSecret") {
            // The doubled parentheses are needed: the method has one output, which is itself a
            // struct of session, parameters, value and content type. The value goes out as the
            // test gave it, with no encryption.
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("((o@ay@ays))", "/org/freedesktop/secrets/session/1",
                                          bytes(self->answers_.parameters),
                                          bytes(self->answers_.value), "text/plain"));
        } else if (m == "Prompt" && self->answers_.on_prompt) {
            g_dbus_method_invocation_return_value(invocation, nullptr);
            // Replies are queued, so the flush gets this one onto the bus before the callback
            // runs, whatever the callback then does to the bus or the caller.
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
            self->answers_.on_prompt();
        } else {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        }
    }

    static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* name, GError**, gpointer self_ptr) {
        auto* self = static_cast<SecretStandIn*>(self_ptr);
        const std::string p = name;
        if (p == "Collections") {
            const gchar* none[] = {nullptr};
            // The -1 makes GLib count up to the null terminator, which gives an empty "ao".
            return g_variant_new_objv(none, -1);
        }
        if (p == "Locked")
            return g_variant_new_boolean(self->answers_.locked);
        if (p == "Label")
            return g_variant_new_string("stand-in");
        if (p == "Attributes") {
            GVariantBuilder b;
            g_variant_builder_init(&b, G_VARIANT_TYPE("a{ss}"));
            g_variant_builder_add(&b, "{ss}", "application", "tarnik");
            return g_variant_builder_end(&b);
        }
        // What remains of the declared properties is Created and Modified, both of type "t", so
        // one 64-bit zero serves for both. A new property of another type needs its own branch
        // above.
        return g_variant_new_uint64(0);
    }

    void serve() {
        GMainContext* context = g_main_context_new();
        // GDBus dispatches to the context that is the thread default when an object is registered,
        // so this must come before the registrations for calls to arrive on this thread.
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
            // The numbers are positions of the interfaces in the XML: Service 0, Item 1,
            // Collection 2, Prompt 3.
            const std::pair<const char*, int> objects[] = {
                {"/org/freedesktop/secrets", 0},
                {item_path, 1},
                {collection_path, 2},
                {prompt_path, 3},
            };
            for (const auto& [path, index] : objects)
                g_dbus_connection_register_object(bus, path, node->interfaces[index], &vtable, this,
                                                  nullptr, nullptr);
            // Requested only after the objects are registered, so a client that sees the name
            // finds them in place. Flag 4 is D-Bus's do-not-queue: if another service holds the
            // name, the request is refused instead of waiting in line.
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
            // Published together under the lock, which also makes the earlier write to owned_
            // visible to the constructor's thread.
            std::lock_guard lock(mutex_);
            loop_ = loop;
            started_ = true;
        }
        ready_.notify_all();
        // Without a bus there is nothing to serve, so the thread goes straight to the cleanup.
        if (bus)
            g_main_loop_run(loop);
        {
            std::lock_guard lock(mutex_);
            // Cleared before the loop is released below, so the destructor never quits a freed
            // loop.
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

    // Set before the thread starts and only read afterwards, so it needs no lock.
    StandInAnswers answers_;
    std::thread thread_;
    // Guards loop_, started_ and sessions_; mutable so that the const sessions() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    GMainLoop* loop_ = nullptr;
    bool started_ = false;
    // Written once, before started_ is set under the mutex, which is why up() reads it without
    // locking.
    bool owned_ = false;
    std::vector<SessionRequest> sessions_;
};

} // namespace tarnik::db::test
