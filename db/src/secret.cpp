/*
 * Reads, stores and deletes secrets in the desktop keyring over the Secret Service D-Bus
 * interface. Each blocking operation sets up its own OperationContext, bus connection and
 * encrypted session, finds its items by kind and owner or takes the default collection, and leaves
 * nothing open for the next one. The awaitable functions run the blocking ones through
 * rt::spawn_blocking, so a coroutine doesn't sit in a bus call or a prompt. Failures come back as
 * KeyringError texts, while a secret that isn't there is no failure: a fetch gives an empty
 * optional and a delete succeeds.
 */
#include "db/src/secret.hpp"

#include "db/src/secret_bus.hpp"
#include "db/src/secret_cipher.hpp"
#include "rt/src/runtime.hpp"

#include <vector>

namespace tarnik::db {

namespace {

namespace bus = secret_bus;

constexpr const char* kServicePath = "/org/freedesktop/secrets";
constexpr const char* kServiceInterface = "org.freedesktop.Secret.Service";
constexpr const char* kItemInterface = "org.freedesktop.Secret.Item";
constexpr const char* kCollectionInterface = "org.freedesktop.Secret.Collection";

// The only session algorithm this program asks for: secrets never travel
// over the bus unencrypted, and a service that turns it down gets no
// second request for "plain".
constexpr const char* kSessionAlgorithm = "dh-ietf1024-sha256-aes128-cbc-pkcs7";

// These two stand in for a cause where the bus call itself succeeded but its answer rules out
// going on.
constexpr const char* kNoAlias = "SS error: result not returned from SS API";
constexpr const char* kObjectLocked = "SS Error: object locked";

// One operation's bus connection with the Secret Service session opened on
// it; both end when the operation does.
struct KeyringConnection {
    bus::Connection bus;
    // The object path that GetSecret and CreateItem must name. It belongs to this bus connection,
    // and the key fits only secrets sent under this session.
    std::string session;
    SessionKey key;
};

KeyringError failure(std::string text) {
    return KeyringError{std::move(text)};
}
KeyringError failure(std::string_view phrase, const std::string& cause) {
    return KeyringError{std::string(phrase) + cause};
}

// g_variant_new_fixed_array copies the bytes and returns a floating reference. Sinking it gives
// the Variant a reference of its own; otherwise the g_variant_new that the value is later passed
// to would take over the only one.
bus::Variant byte_array(std::string_view bytes) {
    return bus::Variant(g_variant_ref_sink(
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1)));
}

// The bytes are copied, so the result outlives the variant. A null data pointer gives an empty
// string.
std::string bytes_of(GVariant* array) {
    gsize length = 0;
    const void* data = g_variant_get_fixed_array(array, &length, 1);
    return std::string(static_cast<const char*>(data), data ? length : 0);
}

// Every failure in here, one of the key agreement included, starts with the same phrase, so the
// caller passes it on as it is.
KeyringResult<KeyringConnection> connect_keyring() {
    constexpr std::string_view phrase = "no desktop keyring answered: ";
    auto connection = bus::Connection::open();
    if (!connection)
        return err(failure(phrase, connection.error()));
    // gnome-keyring learns of a caller in a step of its main loop that the
    // caller's first call queues from its bus thread, and a pass of that
    // loop already under way (on a busy machine, now and then) takes the
    // call itself before that step. A session asked for in that gap finds
    // no caller, and gnome-keyring aborts. So the first call is a property
    // read, which needs no caller; its answer comes from that main loop, so
    // every later call of this connection is taken after the step.
    auto known = connection->property(kServicePath, kServiceInterface, "Collections");
    if (!known)
        return err(failure(phrase, known.error()));
    auto agreement = KeyAgreement::start();
    if (!agreement)
        return err(failure(phrase, agreement.error()));
    auto ours = byte_array(agreement->public_key());
    // Sends the algorithm's name and our public key; the answer holds the service's public key in
    // a variant and the path of the new session.
    auto reply = connection->call(kServicePath, kServiceInterface, "OpenSession",
                                  g_variant_new("(sv)", kSessionAlgorithm, ours.get()),
                                  G_VARIANT_TYPE("(vo)"));
    if (!reply)
        return err(failure(phrase, reply.error()));
    GVariant* output = nullptr;
    const gchar* session = nullptr;
    // "v" hands over a reference, which theirs takes on, while "&o" only points into the reply, so
    // the session path has to be copied while the reply is alive.
    g_variant_get(reply->get(), "(v&o)", &output, &session);
    bus::Variant theirs(output);
    // The check of the reply against "(vo)" says nothing about what is inside the variant, and
    // bytes_of can only read an array of bytes.
    if (!g_variant_is_of_type(theirs.get(), G_VARIANT_TYPE_BYTESTRING))
        return err(failure(phrase, std::string("OpenSession answered with a value of type ") +
                                       g_variant_get_type_string(theirs.get())));
    auto key = agreement->finish(bytes_of(theirs.get()));
    if (!key)
        return err(failure(phrase, key.error()));
    return KeyringConnection{std::move(*connection), session, std::move(*key)};
}

// Returns a floating reference that the g_variant_new or builder call it is passed to takes over,
// so each result is good for one use. These three attributes identify an item: a change to one of
// them would leave items stored before unfound.
GVariant* attributes_of(SecretKind kind, const std::string& owner) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&b, "{ss}", "application", "tarnik");
    // data() serves as a C string here only because secret_kind_text returns views of whole string
    // literals, which end in a null.
    g_variant_builder_add(&b, "{ss}", "kind", secret_kind_text(kind).data());
    g_variant_builder_add(&b, "{ss}", "owner", owner.c_str());
    return g_variant_builder_end(&b);
}

std::vector<std::string> paths_in(GVariant* list) {
    std::vector<std::string> out;
    GVariantIter it;
    g_variant_iter_init(&it, list);
    const gchar* path = nullptr;
    // "&o" lends a pointer into the list without copying, and emplace_back makes the copy that
    // outlives it.
    while (g_variant_iter_next(&it, "&o", &path))
        out.emplace_back(path);
    return out;
}

// Item paths as SearchItems sorts them, so that a reader can prefer an item that needs no
// unlocking.
struct Matches {
    std::vector<std::string> unlocked;
    std::vector<std::string> locked;
};

// SearchItems with our three attributes; the cause text on failure.
KeyringResult<Matches> search(const KeyringConnection& kc, SecretKind kind,
                              const std::string& owner) {
    auto reply = kc.bus.call(kServicePath, kServiceInterface, "SearchItems",
                             g_variant_new("(@a{ss})", attributes_of(kind, owner)),
                             G_VARIANT_TYPE("(aoao)"));
    if (!reply)
        return err(failure(reply.error()));
    bus::Variant unlocked(g_variant_get_child_value(reply->get(), 0));
    bus::Variant locked(g_variant_get_child_value(reply->get(), 1));
    return Matches{paths_in(unlocked.get()), paths_in(locked.get())};
}

// Unlocks one object (an item or a collection), through the keyring's own
// prompt when it wants the user's consent. The cause text on failure.
KeyringResult<void> unlock_object(const KeyringConnection& kc, const std::string& path) {
    // "^ao" reads a C array of paths up to a null pointer, so the last element must stay.
    const gchar* paths[] = {path.c_str(), nullptr};
    auto reply = kc.bus.call(kServicePath, kServiceInterface, "Unlock",
                             g_variant_new("(^ao)", paths), G_VARIANT_TYPE("(aoo)"));
    if (!reply)
        return err(failure(reply.error()));
    bus::Variant unlocked(g_variant_get_child_value(reply->get(), 0));
    // Only one object was asked for, so any entry in the first list means it is unlocked already
    // and no prompt is needed. An empty list means the second value is the path of a prompt to
    // run.
    if (g_variant_n_children(unlocked.get()) > 0)
        return {};
    const gchar* prompt = nullptr;
    g_variant_get_child(reply->get(), 1, "&o", &prompt);
    auto outcome = kc.bus.prompt(prompt);
    if (!outcome)
        return err(failure(outcome.error()));
    return {};
}

// GetSecret on the item, decrypted with the session's key; the content type
// that comes with it is not looked at. The cause text on failure.
KeyringResult<std::string> get_secret(const KeyringConnection& kc, const std::string& path) {
    // The reply is a tuple around one struct of session, parameters, value and content type. Child
    // 1 is what decryption needs besides the key, and child 2 is the encrypted secret.
    auto reply =
        kc.bus.call(path, kItemInterface, "GetSecret", g_variant_new("(o)", kc.session.c_str()),
                    G_VARIANT_TYPE("((oayays))"));
    if (!reply)
        return err(failure(reply.error()));
    bus::Variant secret(g_variant_get_child_value(reply->get(), 0));
    bus::Variant parameters(g_variant_get_child_value(secret.get(), 1));
    bus::Variant value(g_variant_get_child_value(secret.get(), 2));
    auto plain = kc.key.decrypt(bytes_of(parameters.get()), bytes_of(value.get()));
    if (!plain)
        return err(failure(plain.error()));
    return std::move(*plain);
}

} // namespace

// The texts are written into the items' attributes and searched for later, so they must not change
// for a kind already in use.
std::string_view secret_kind_text(SecretKind kind) {
    switch (kind) {
    case SecretKind::ServerPassword:
        return "server_password";
    case SecretKind::DiscoverToken:
        return "discover_token";
    }
    // Reached only by a value that is none of the enumerators.
    return "server_password";
}

// Fetches the whole item and drops the label, so a label that can't be read makes this fail too.
KeyringResult<std::optional<std::string>> fetch_keyring_secret_blocking(SecretKind kind,
                                                                        const std::string& owner) {
    auto item = fetch_keyring_item_blocking(kind, owner);
    if (!item)
        return err(std::move(item).error());
    if (!*item)
        return std::optional<std::string>();
    return std::optional<std::string>(std::move((*item)->secret));
}

// Takes the first unlocked match and turns to a locked one only if there is none, which spares the
// user a prompt. With two locked matches and one unlocked, the unlocked one is read.
KeyringResult<std::optional<KeyringSecret>> fetch_keyring_item_blocking(SecretKind kind,
                                                                        const std::string& owner) {
    bus::OperationContext context;
    auto kc = connect_keyring();
    if (!kc)
        return err(std::move(kc).error());
    auto matches = search(*kc, kind, owner);
    if (!matches)
        return err(std::move(matches).error());
    std::string path;
    if (!matches->unlocked.empty())
        path = matches->unlocked.front();
    else if (!matches->locked.empty())
        path = matches->locked.front();
    else
        return std::optional<KeyringSecret>();

    // The item is asked for its state again, whichever list it came from, since it may have
    // changed after the search.
    auto locked = kc->bus.flag(path, kItemInterface, "Locked");
    if (!locked)
        return err(failure(locked.error()));
    if (*locked) {
        if (auto u = unlock_object(*kc, path); !u)
            return err(failure("the keyring stayed locked: ", u.error().text));
    }
    auto secret = get_secret(*kc, path);
    if (!secret)
        return err(std::move(secret).error());
    auto label = kc->bus.property(path, kItemInterface, "Label");
    if (!label)
        return err(failure(label.error()));
    // A label of another type becomes an empty text, because g_variant_get_string accepts only
    // string types; the secret is still returned.
    const gchar* text = g_variant_is_of_type(label->get(), G_VARIANT_TYPE_STRING)
                            ? g_variant_get_string(label->get(), nullptr)
                            : "";
    return std::optional<KeyringSecret>(KeyringSecret{text, std::move(*secret)});
}

// Stores into the default collection. The search attributes are kind and owner, not the label, so
// storing the same pair under a new label replaces the item.
KeyringResult<void> store_keyring_item_blocking(SecretKind kind, const std::string& owner,
                                                const std::string& label,
                                                const std::string& secret) {
    bus::OperationContext context;
    auto kc = connect_keyring();
    if (!kc)
        return err(std::move(kc).error());

    constexpr std::string_view no_collection = "the keyring has no default collection: ";
    auto alias = kc->bus.call(kServicePath, kServiceInterface, "ReadAlias",
                              g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"));
    if (!alias)
        return err(failure(no_collection, alias.error()));
    const gchar* alias_path = nullptr;
    g_variant_get(alias->get(), "(&o)", &alias_path);
    const std::string collection = alias_path;
    // The service answers "/" when no collection has the alias; that is a valid reply, so it needs
    // a check of its own.
    if (collection == "/")
        return err(failure(no_collection, kNoAlias));

    auto locked = kc->bus.flag(collection, kCollectionInterface, "Locked");
    if (!locked)
        return err(failure(locked.error()));
    // The collection has to be unlocked before CreateItem can add to it.
    if (*locked) {
        if (auto u = unlock_object(*kc, collection); !u)
            return err(failure("the keyring stayed locked: ", u.error().text));
    }

    constexpr std::string_view refused = "the keyring refused the item: ";
    auto encrypted = kc->key.encrypt(secret);
    if (!encrypted)
        return err(failure(refused, encrypted.error()));
    // The g_variant_new below ends this builder and frees what it holds. A return added between
    // here and that call would have to clear it first.
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Item.Label",
                          g_variant_new_string(label.c_str()));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Item.Attributes",
                          attributes_of(kind, owner));
    auto iv = byte_array(encrypted->iv);
    auto value = byte_array(encrypted->value);
    // The arguments are the properties, the secret as a struct of session, iv, value and content
    // type, and TRUE to replace an item with the same attributes.
    auto created =
        kc->bus.call(collection, kCollectionInterface, "CreateItem",
                     g_variant_new("(a{sv}(o@ay@ays)b)", &properties, kc->session.c_str(), iv.get(),
                                   value.get(), "text/plain", TRUE),
                     G_VARIANT_TYPE("(oo)"));
    if (!created)
        return err(failure(refused, created.error()));
    const gchar* item = nullptr;
    const gchar* prompt = nullptr;
    g_variant_get(created->get(), "(&o&o)", &item, &prompt);
    // An item path of "/": the keyring wants the user's consent first.
    if (std::string_view(item) == "/") {
        auto outcome = kc->bus.prompt(prompt);
        if (!outcome)
            return err(failure(refused, outcome.error()));
    }
    return {};
}

// Deletes all matches, the unlocked ones first, and stops at the first failure without undoing
// anything. With two unlocked items and a locked one, both unlocked items are deleted before the
// locked one ends the call with kObjectLocked.
KeyringResult<void> delete_keyring_items_blocking(SecretKind kind, const std::string& owner) {
    bus::OperationContext context;
    auto kc = connect_keyring();
    if (!kc)
        return err(std::move(kc).error());
    auto matches = search(*kc, kind, owner);
    if (!matches)
        return err(std::move(matches).error());
    auto paths = std::move(matches->unlocked);
    for (auto& p : matches->locked)
        paths.push_back(std::move(p));
    for (const auto& path : paths) {
        auto locked = kc->bus.flag(path, kItemInterface, "Locked");
        if (!locked)
            return err(failure(locked.error()));
        // Deleting never unlocks: that is left to reading and storing.
        if (*locked)
            return err(failure(kObjectLocked));
        auto deleted = kc->bus.call(path, kItemInterface, "Delete", nullptr, G_VARIANT_TYPE("(o)"));
        if (!deleted)
            return err(failure(deleted.error()));
        const gchar* prompt = nullptr;
        g_variant_get(deleted->get(), "(&o)", &prompt);
        // A prompt path of "/" means that the item is already deleted; with any other path the
        // deletion waits for the user's consent.
        if (std::string_view(prompt) != "/") {
            auto outcome = kc->bus.prompt(prompt);
            if (!outcome)
                return err(failure(outcome.error()));
        }
    }
    return {};
}

namespace {
// For when spawn_blocking itself brings back no result. A failure reported by the keyring arrives
// inside the result and keeps its own text.
KeyringError unexpected() {
    return failure("the keyring call failed unexpectedly");
}
} // namespace

boost::asio::awaitable<KeyringResult<std::optional<std::string>>>
fetch_keyring_secret(SecretKind kind, std::string owner) {
    // The closure owns its copy of the owner, so the work doesn't depend on the caller's string
    // while the coroutine is suspended.
    auto work = [kind, owner = std::move(owner)] {
        return fetch_keyring_secret_blocking(kind, owner);
    };
    auto r = co_await rt::spawn_blocking(std::move(work));
    if (!r)
        co_return err(unexpected());
    // Unwraps the outer result of spawn_blocking; the inner one, a value or a keyring failure,
    // goes to the caller unchanged.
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
    // The secret is moved through the parameter into the closure, which avoids a further copy of
    // it in memory here.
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
