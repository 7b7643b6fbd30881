#include "db/src/secret.hpp"

#include "rt/src/runtime.hpp"

#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <memory>
#include <vector>

namespace tarnik::db {

namespace {

// The only session algorithm this program accepts: secrets never travel
// over the bus unencrypted.
constexpr std::string_view kSessionAlgorithm = "dh-ietf1024-sha256-aes128-cbc-pkcs7";

constexpr const char* kNoBus = "no secret service provider or dbus session found";
constexpr const char* kNoAlias = "SS error: result not returned from SS API";
constexpr const char* kDismissed = "SS error: prompt dismissed";
constexpr const char* kObjectLocked = "SS Error: object locked";
constexpr const char* kDecryptFailed = "Crypto error: message decryption failed";
constexpr const char* kBadIv = "Crypto error: secret has an invalid initialization vector";

struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct StrvDeleter {
    void operator()(gchar** p) const { g_strfreev(p); }
};
using StrvPtr = std::unique_ptr<gchar*, StrvDeleter>;

struct HashTableUnref {
    void operator()(GHashTable* t) const {
        if (t)
            g_hash_table_unref(t);
    }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableUnref>;

struct ValueUnref {
    void operator()(SecretValue* v) const {
        if (v)
            secret_value_unref(v);
    }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

// A GError out-parameter that frees itself.
class GErrorSlot {
public:
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot&) = delete;
    GErrorSlot& operator=(const GErrorSlot&) = delete;
    ~GErrorSlot() { clear(); }
    GError** out() {
        clear();
        return &e_;
    }
    explicit operator bool() const { return e_ != nullptr; }
    const GError* get() const { return e_; }
    std::string message() const { return e_ && e_->message ? e_->message : "unknown error"; }

private:
    void clear() {
        if (e_)
            g_error_free(e_);
        e_ = nullptr;
    }
    GError* e_ = nullptr;
};

// Every GLib source that the bus objects attach while one operation runs
// goes to this thread-default context instead of the process's global one,
// and is dispatched or dropped before the operation returns.
class OperationContext {
public:
    OperationContext() : ctx_(g_main_context_new()) { g_main_context_push_thread_default(ctx_); }
    ~OperationContext() {
        while (g_main_context_iteration(ctx_, FALSE)) {
        }
        g_main_context_pop_thread_default(ctx_);
        g_main_context_unref(ctx_);
    }
    OperationContext(const OperationContext&) = delete;
    OperationContext& operator=(const OperationContext&) = delete;

private:
    GMainContext* ctx_;
};

// One operation's Secret Service proxy with its own encrypted session.
struct KeyringConnection {
    GObjectPtr<SecretService> service;
};

KeyringError failure(std::string text) {
    return KeyringError{std::move(text)};
}
KeyringError failure(std::string_view phrase, const std::string& cause) {
    return KeyringError{std::string(phrase) + cause};
}

KeyringResult<KeyringConnection> connect_keyring() {
    constexpr std::string_view phrase = "no desktop keyring answered: ";
    GErrorSlot error;
    // libsecret binds its service objects to GLib's shared session-bus
    // connection. Losing the bus must not end the program, which GLib
    // does by default for that connection.
    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!bus)
        return err(failure(phrase, kNoBus));
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    // A new proxy, and a new session opened for this operation alone.
    GObjectPtr<SecretService> service(secret_service_open_sync(
        SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
    if (!service)
        return err(failure(phrase, error.message()));
    // libsecret falls back to an unencrypted session when the service turns
    // the Diffie-Hellman one down; such a session is never used.
    const gchar* algorithm = secret_service_get_session_algorithms(service.get());
    if (!algorithm || std::string_view(algorithm) != kSessionAlgorithm)
        return err(failure(phrase, "the Secret Service refused the session algorithm " +
                                       std::string(kSessionAlgorithm)));
    return KeyringConnection{std::move(service)};
}

HashTablePtr attributes_of(SecretKind kind, const std::string& owner) {
    // Keys and values are borrowed: the table lives shorter than `owner`.
    HashTablePtr t(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(t.get(), const_cast<gchar*>("application"), const_cast<gchar*>("tarnik"));
    g_hash_table_insert(t.get(), const_cast<gchar*>("kind"),
                        const_cast<gchar*>(secret_kind_text(kind).data()));
    g_hash_table_insert(t.get(), const_cast<gchar*>("owner"), const_cast<gchar*>(owner.c_str()));
    return t;
}

struct Matches {
    StrvPtr unlocked;
    StrvPtr locked;
};

KeyringResult<Matches> search(SecretService* service, SecretKind kind, const std::string& owner) {
    auto attributes = attributes_of(kind, owner);
    gchar** unlocked = nullptr;
    gchar** locked = nullptr;
    GErrorSlot error;
    if (!secret_service_search_for_dbus_paths_sync(service, nullptr, attributes.get(), nullptr,
                                                   &unlocked, &locked, error.out()))
        return err(failure(error.message()));
    return Matches{StrvPtr(unlocked), StrvPtr(locked)};
}

std::vector<std::string> paths_of(const StrvPtr& v) {
    std::vector<std::string> out;
    for (gchar** p = v.get(); p && *p; ++p)
        out.emplace_back(*p);
    return out;
}

// Unlocks one object (an item or a collection); the keyring runs its own
// prompt when it wants the user's consent. The cause text on failure.
KeyringResult<void> unlock_object(SecretService* service, const std::string& path) {
    const gchar* paths[] = {path.c_str(), nullptr};
    gchar** unlocked = nullptr;
    GErrorSlot error;
    gint count =
        secret_service_unlock_dbus_paths_sync(service, paths, nullptr, &unlocked, error.out());
    StrvPtr hold(unlocked);
    if (error)
        return err(failure(error.message()));
    // Nothing unlocked and no error: the prompt was dismissed.
    if (count <= 0)
        return err(failure(kDismissed));
    return {};
}

KeyringResult<GObjectPtr<SecretItem>> item_at(SecretService* service, const std::string& path) {
    GErrorSlot error;
    GObjectPtr<SecretItem> item(secret_item_new_for_dbus_path_sync(
        service, path.c_str(), SECRET_ITEM_NONE, nullptr, error.out()));
    if (!item)
        return err(failure(error.message()));
    return item;
}

struct VariantUnref {
    void operator()(GVariant* v) const {
        if (v)
            g_variant_unref(v);
    }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// GetSecret on the item, asked here rather than through libsecret, which
// reports a secret with parameters of the wrong length and one that doesn't
// decrypt as one and the same protocol error. The secret's bytes, or the
// cause text.
KeyringResult<std::string> get_secret(SecretService* service, const std::string& path) {
    GDBusProxy* proxy = G_DBUS_PROXY(service);
    const gchar* session = secret_service_get_session_dbus_path(service);
    if (!session)
        return err(failure(std::string("the keyring session has gone")));
    GErrorSlot error;
    VariantPtr reply(g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), path.c_str(),
        "org.freedesktop.Secret.Item", "GetSecret", g_variant_new("(o)", session),
        G_VARIANT_TYPE("((oayays))"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error.out()));
    if (!reply)
        return err(failure(error.message()));
    VariantPtr secret(g_variant_get_child_value(reply.get(), 0));
    VariantPtr parameters(g_variant_get_child_value(secret.get(), 1));
    // The initialization vector of the session's AES-128-CBC.
    if (g_variant_n_children(parameters.get()) != 16)
        return err(failure(kBadIv));
    ValuePtr value(secret_service_decode_dbus_secret(service, secret.get()));
    if (!value)
        return err(failure(kDecryptFailed));
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::string(bytes ? bytes : "", bytes ? length : 0);
}

} // namespace

std::string_view secret_kind_text(SecretKind kind) {
    switch (kind) {
    case SecretKind::ServerPassword:
        return "server_password";
    case SecretKind::DiscoverToken:
        return "discover_token";
    }
    return "server_password";
}

KeyringResult<std::optional<std::string>> fetch_keyring_secret_blocking(SecretKind kind,
                                                                        const std::string& owner) {
    auto item = fetch_keyring_item_blocking(kind, owner);
    if (!item)
        return err(std::move(item).error());
    if (!*item)
        return std::optional<std::string>();
    return std::optional<std::string>(std::move((*item)->secret));
}

KeyringResult<std::optional<KeyringSecret>> fetch_keyring_item_blocking(SecretKind kind,
                                                                        const std::string& owner) {
    OperationContext context;
    auto kc = connect_keyring();
    if (!kc)
        return err(std::move(kc).error());
    SecretService* service = kc->service.get();
    auto matches = search(service, kind, owner);
    if (!matches)
        return err(std::move(matches).error());
    auto unlocked = paths_of(matches->unlocked);
    auto locked = paths_of(matches->locked);
    std::string path;
    if (!unlocked.empty())
        path = unlocked.front();
    else if (!locked.empty())
        path = locked.front();
    else
        return std::optional<KeyringSecret>();

    auto item = item_at(service, path);
    if (!item)
        return err(std::move(item).error());
    if (secret_item_get_locked(item->get())) {
        if (auto u = unlock_object(service, path); !u)
            return err(failure("the keyring stayed locked: ", u.error().text));
    }
    auto secret = get_secret(service, path);
    if (!secret)
        return err(std::move(secret).error());
    GCharPtr label(secret_item_get_label(item->get()));
    return std::optional<KeyringSecret>(
        KeyringSecret{label ? std::string(label.get()) : std::string(), std::move(*secret)});
}

KeyringResult<void> store_keyring_item_blocking(SecretKind kind, const std::string& owner,
                                                const std::string& label,
                                                const std::string& secret) {
    OperationContext context;
    auto kc = connect_keyring();
    if (!kc)
        return err(std::move(kc).error());
    SecretService* service = kc->service.get();

    constexpr std::string_view no_collection = "the keyring has no default collection: ";
    GErrorSlot error;
    GCharPtr collection_path(
        secret_service_read_alias_dbus_path_sync(service, "default", nullptr, error.out()));
    if (!collection_path)
        return err(failure(no_collection, error ? error.message() : std::string(kNoAlias)));
    GObjectPtr<SecretCollection> collection(secret_collection_new_for_dbus_path_sync(
        service, collection_path.get(), SECRET_COLLECTION_NONE, nullptr, error.out()));
    if (!collection)
        return err(failure(no_collection, error.message()));
    if (secret_collection_get_locked(collection.get())) {
        if (auto u = unlock_object(service, collection_path.get()); !u)
            return err(failure("the keyring stayed locked: ", u.error().text));
    }

    GVariantBuilder attributes;
    g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&attributes, "{ss}", "application", "tarnik");
    g_variant_builder_add(&attributes, "{ss}", "kind", secret_kind_text(kind).data());
    g_variant_builder_add(&attributes, "{ss}", "owner", owner.c_str());
    HashTablePtr properties(g_hash_table_new_full(
        g_str_hash, g_str_equal, nullptr, reinterpret_cast<GDestroyNotify>(g_variant_unref)));
    g_hash_table_insert(properties.get(), const_cast<gchar*>("org.freedesktop.Secret.Item.Label"),
                        g_variant_ref_sink(g_variant_new_string(label.c_str())));
    g_hash_table_insert(properties.get(),
                        const_cast<gchar*>("org.freedesktop.Secret.Item.Attributes"),
                        g_variant_ref_sink(g_variant_builder_end(&attributes)));
    // The value is encrypted for the session by libsecret on the way out.
    ValuePtr value(
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    // An item path of "/" in CreateItem's reply makes libsecret run the
    // keyring's prompt; a dismissed prompt gives no path and no error.
    GCharPtr item_path(secret_service_create_item_dbus_path_sync(
        service, collection_path.get(), properties.get(), value.get(), SECRET_ITEM_CREATE_REPLACE,
        nullptr, error.out()));
    if (!item_path)
        return err(failure("the keyring refused the item: ",
                           error ? error.message() : std::string(kDismissed)));
    return {};
}

KeyringResult<void> delete_keyring_items_blocking(SecretKind kind, const std::string& owner) {
    OperationContext context;
    auto kc = connect_keyring();
    if (!kc)
        return err(std::move(kc).error());
    SecretService* service = kc->service.get();
    auto matches = search(service, kind, owner);
    if (!matches)
        return err(std::move(matches).error());
    auto paths = paths_of(matches->unlocked);
    for (auto& p : paths_of(matches->locked))
        paths.push_back(std::move(p));
    for (const auto& path : paths) {
        auto item = item_at(service, path);
        if (!item)
            return err(std::move(item).error());
        // Deleting never unlocks: that is left to reading and storing.
        if (secret_item_get_locked(item->get()))
            return err(failure(kObjectLocked));
        GErrorSlot error;
        if (!secret_service_delete_item_dbus_path_sync(service, path.c_str(), nullptr, error.out()))
            return err(failure(error ? error.message() : std::string(kDismissed)));
    }
    return {};
}

namespace {
KeyringError unexpected() {
    return failure("the keyring call failed unexpectedly");
}
} // namespace

boost::asio::awaitable<KeyringResult<std::optional<std::string>>>
fetch_keyring_secret(SecretKind kind, std::string owner) {
    auto work = [kind, owner = std::move(owner)] {
        return fetch_keyring_secret_blocking(kind, owner);
    };
    auto r = co_await rt::spawn_blocking(std::move(work));
    if (!r)
        co_return err(unexpected());
    co_return std::move(*r);
}

boost::asio::awaitable<KeyringResult<std::optional<KeyringSecret>>>
fetch_keyring_item(SecretKind kind, std::string owner) {
    auto work = [kind, owner = std::move(owner)] {
        return fetch_keyring_item_blocking(kind, owner);
    };
    auto r = co_await rt::spawn_blocking(std::move(work));
    if (!r)
        co_return err(unexpected());
    co_return std::move(*r);
}

boost::asio::awaitable<KeyringResult<void>>
store_keyring_item(SecretKind kind, std::string owner, std::string label, std::string secret) {
    auto work = [kind, owner = std::move(owner), label = std::move(label),
                 secret = std::move(secret)] {
        return store_keyring_item_blocking(kind, owner, label, secret);
    };
    auto r = co_await rt::spawn_blocking(std::move(work));
    if (!r)
        co_return err(unexpected());
    co_return std::move(*r);
}

boost::asio::awaitable<KeyringResult<void>> delete_keyring_items(SecretKind kind,
                                                                 std::string owner) {
    auto work = [kind, owner = std::move(owner)] {
        return delete_keyring_items_blocking(kind, owner);
    };
    auto r = co_await rt::spawn_blocking(std::move(work));
    if (!r)
        co_return err(unexpected());
    co_return std::move(*r);
}

} // namespace tarnik::db
