/*
 * Reads and arranges the state of a Secret Service keyring for tests, and can hide the session bus
 * from them. The helpers that talk to the service take their own reference from test_service, work
 * through blocking libsecret calls and give the reference back before they return. Without a
 * service they do nothing more, since test_service has already recorded a failure. Failures are
 * recorded with ADD_FAILURE, so the calling test runs on and has to stop itself if it can't
 * continue. The two macros split the tests between runs with a keyring and runs without one.
 */
#pragma once
// Test helpers that look at and prepare the private keyring that
// with_keyring.sh starts, through libsecret's shared service object. The
// code under test never uses these.

#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db::test {

// D-Bus object paths, the form that plant_item, lock_collection and set_default_alias expect, and
// not the labels of the collections.
inline constexpr const char* kLoginCollection = "/org/freedesktop/secrets/collection/login";
inline constexpr const char* kSessionCollection = "/org/freedesktop/secrets/collection/session";

// True inside with_keyring.sh.
inline bool keyring_session() {
    // Only the variable's presence counts, so an empty value also passes.
    return std::getenv("TARNIK_TEST_KEYRING") != nullptr;
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body or
// SetUp. Inside a helper it would leave only the helper.
#define TARNIK_REQUIRE_KEYRING()                                                                   \
    do {                                                                                           \
        if (!::tarnik::db::test::keyring_session())                                                \
            GTEST_SKIP() << "needs a private Secret Service: run it through "                      \
                            "db/tests/with_keyring.sh";                                            \
    } while (0)

// GLib keeps the process's session-bus connection once made, so a test
// that takes the bus away runs only where no keyring test made it: the
// plain (non-wrapped) run of the same program.
#define TARNIK_REQUIRE_NO_BUS_YET()                                                                \
    do {                                                                                           \
        if (::tarnik::db::test::keyring_session())                                                 \
            GTEST_SKIP() << "runs where no session bus is in use (the run without "                \
                            "with_keyring.sh)";                                                    \
    } while (0)

using Attributes = std::map<std::string, std::string>;

// A plain copy of one item, which stays valid after the libsecret objects it was read from are
// released.
struct KeyringItem {
    std::string path;
    std::string label;
    Attributes attributes;
    bool locked = false;
    // Also empty when the secret of an unlocked item couldn't be read, so look at `locked` to tell
    // the two cases apart.
    std::optional<std::string> secret; // unlocked items only
    std::string content_type;
};

// The caller must test for null and release the result with g_object_unref. A null result has
// already been recorded as a test failure.
inline SecretService* test_service() {
    GError* e = nullptr;
    SecretService* s = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &e);
    if (!s) {
        ADD_FAILURE() << "libsecret: " << (e ? e->message : "no service");
        if (e)
            g_error_free(e);
    }
    return s; // a new reference to the shared object
}

// The table has no destroy functions and borrows the strings of `a`, so the map must outlive it
// and stay unchanged. The const_casts only satisfy GLib's untyped pointers. The caller unrefs the
// table.
inline GHashTable* attribute_table(const Attributes& a) {
    GHashTable* t = g_hash_table_new(g_str_hash, g_str_equal);
    for (const auto& [k, v] : a)
        g_hash_table_insert(t, const_cast<char*>(k.c_str()), const_cast<char*>(v.c_str()));
    return t;
}

// Every item, in any collection, whose attributes include `a`.
inline std::vector<KeyringItem> keyring_items(const Attributes& a) {
    std::vector<KeyringItem> out;
    SecretService* service = test_service();
    if (!service)
        return out;
    GHashTable* table = attribute_table(a);
    // Both lists start as null so that a failed search falls through to the loops and the cleanup,
    // which accept null.
    gchar** unlocked = nullptr;
    gchar** locked = nullptr;
    GError* e = nullptr;
    if (!secret_service_search_for_dbus_paths_sync(service, nullptr, table, nullptr, &unlocked,
                                                   &locked, &e)) {
        ADD_FAILURE() << "search: " << e->message;
        g_error_free(e);
    }
    for (gchar** list : {unlocked, locked}) {
        for (gchar** p = list; p && *p; ++p) {
            KeyringItem item;
            item.path = *p;
            // An item that can't be opened, say because it went away after the search, is left out
            // of the result without a failure. SECRET_ITEM_NONE doesn't load the secret, which is
            // why it is fetched separately below.
            SecretItem* si =
                secret_item_new_for_dbus_path_sync(service, *p, SECRET_ITEM_NONE, nullptr, nullptr);
            if (!si)
                continue;
            gchar* label = secret_item_get_label(si);
            item.label = label ? label : "";
            g_free(label);
            GHashTable* attrs = secret_item_get_attributes(si);
            GHashTableIter it;
            gpointer k, v;
            g_hash_table_iter_init(&it, attrs);
            while (g_hash_table_iter_next(&it, &k, &v))
                item.attributes[static_cast<char*>(k)] = static_cast<char*>(v);
            g_hash_table_unref(attrs);
            item.locked = secret_item_get_locked(si);
            if (!item.locked) {
                SecretValue* value =
                    secret_service_get_secret_for_dbus_path_sync(service, *p, nullptr, nullptr);
                if (value) {
                    gsize n = 0;
                    // The bytes belong to `value`, so they are copied before the unref. Passing
                    // the length keeps a secret that contains zero bytes whole.
                    const gchar* bytes = secret_value_get(value, &n);
                    item.secret = std::string(bytes, n);
                    item.content_type = secret_value_get_content_type(value);
                    secret_value_unref(value);
                }
            }
            g_object_unref(si);
            out.push_back(std::move(item));
        }
    }
    g_strfreev(unlocked);
    g_strfreev(locked);
    g_hash_table_unref(table);
    g_object_unref(service);
    return out;
}

// Puts an item straight into a collection, with any attributes.
inline void plant_item(const char* collection, const Attributes& a, const std::string& label,
                       const std::string& secret) {
    SecretService* service = test_service();
    if (!service)
        return;
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{ss}"));
    for (const auto& [k, v] : a)
        g_variant_builder_add(&b, "{ss}", k.c_str(), v.c_str());
    // The table owns its values but not its keys, which are literals. Each value is floating when
    // made, and g_variant_ref_sink turns that into the reference the table later drops.
    GHashTable* props = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr,
                                              reinterpret_cast<GDestroyNotify>(g_variant_unref));
    g_hash_table_insert(props, const_cast<char*>("org.freedesktop.Secret.Item.Label"),
                        g_variant_ref_sink(g_variant_new_string(label.c_str())));
    g_hash_table_insert(props, const_cast<char*>("org.freedesktop.Secret.Item.Attributes"),
                        g_variant_ref_sink(g_variant_builder_end(&b)));
    SecretValue* value =
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* e = nullptr;
    // CREATE_NONE doesn't ask to replace an item with equal attributes, so a test can plant
    // duplicates. A null path without an error means that a prompt was dismissed.
    gchar* path = secret_service_create_item_dbus_path_sync(service, collection, props, value,
                                                            SECRET_ITEM_CREATE_NONE, nullptr, &e);
    if (!path) {
        ADD_FAILURE() << "planting an item: " << (e ? e->message : "dismissed");
        if (e)
            g_error_free(e);
    }
    g_free(path);
    secret_value_unref(value);
    g_hash_table_unref(props);
    g_object_unref(service);
}

// Deletes every unlocked item whose attributes include `a`.
inline void clear_items(const Attributes& a) {
    SecretService* service = test_service();
    if (!service)
        return;
    // keyring_items returns a finished list, so deleting doesn't disturb the loop. The outcome of
    // a deletion isn't looked at; a test that depends on it can call keyring_items again.
    for (const auto& item : keyring_items(a))
        if (!item.locked)
            secret_service_delete_item_dbus_path_sync(service, item.path.c_str(), nullptr, nullptr);
    g_object_unref(service);
}

inline void lock_collection(const char* path) {
    SecretService* service = test_service();
    if (!service)
        return;
    const gchar* paths[] = {path, nullptr};
    GError* e = nullptr;
    gchar** locked = nullptr;
    // The call gives the number of locked objects, or -1 on an error. A count of 0 passes here, so
    // the state is checked separately below.
    if (secret_service_lock_dbus_paths_sync(service, paths, nullptr, &locked, &e) < 0 || e)
        ADD_FAILURE() << "locking " << path << ": " << (e ? e->message : "refused");
    g_strfreev(locked);
    if (e)
        g_error_free(e);
    // A newly made proxy reads the collection's present state from the service.
    SecretCollection* c = secret_collection_new_for_dbus_path_sync(
        service, path, SECRET_COLLECTION_NONE, nullptr, nullptr);
    if (!c || !secret_collection_get_locked(c))
        ADD_FAILURE() << "the collection " << path << " did not lock";
    if (c)
        g_object_unref(c);
    g_object_unref(service);
}

// Points the alias "default" at a collection, or at none for "/".
// gnome-keyring answers every new connection from the file that names the
// default keyring, and the alias of "/" only empties it, which it reads as
// "login"; so no default is a file naming a keyring that doesn't exist.
inline void set_default_alias(const char* collection) {
    SecretService* service = test_service();
    if (!service)
        return;
    GError* e = nullptr;
    if (!secret_service_set_alias_to_dbus_path_sync(service, "default", collection, nullptr, &e))
        ADD_FAILURE() << "setting the default alias: " << (e ? e->message : "?");
    if (e)
        g_error_free(e);
    g_object_unref(service);
    // This has to come after the alias call, which empties the same file and would wipe the name
    // written here.
    if (std::string_view(collection) == "/") {
        const char* data = std::getenv("XDG_DATA_HOME");
        std::ofstream file(std::string(data ? data : "") + "/keyrings/default", std::ios::trunc);
        file << "tarnik-test-no-such-keyring";
        if (!data || !file)
            ADD_FAILURE() << "the default keyring's file couldn't be written";
    }
}

// Points the session bus address at nothing while it lives.
class NoSessionBus {
public:
    // The change covers the whole process but affects only connections made later, so it goes
    // together with TARNIK_REQUIRE_NO_BUS_YET.
    NoSessionBus() {
        if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            saved_ = v;
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnik-test-bus", 1);
    }
    ~NoSessionBus() {
        if (saved_)
            setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    NoSessionBus(const NoSessionBus&) = delete;
    NoSessionBus& operator=(const NoSessionBus&) = delete;

private:
    // Empty means the variable wasn't set, and the destructor then removes it instead of leaving
    // it as an empty string.
    std::optional<std::string> saved_;
};

} // namespace tarnik::db::test
