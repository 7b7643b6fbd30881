/*
 * Shows the desktop's own file choosers by calling the FileChooser portal over D-Bus. Each public
 * method packs its wishes into an options map and passes it to ask, which sends the request and
 * waits in a local event loop for the Response signal. The result separates a cancel from a portal
 * that couldn't be asked, and only the second leads to the fallback dialogs. The filter types
 * carry D-Bus operators, so they have to be registered with Qt before a request is sent.
 */
#include "app/src/desktop/portal/portal_file_dialogs.hpp"

#include "rt/src/log.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace tarnik::app::portal_detail {

// One pattern of a chooser filter: kind 0 is a glob, 1 a MIME type.
struct FilterRule {
    quint32 kind = 0;
    QString pattern;
};

struct Filter {
    QString name;
    QList<FilterRule> rules;
};

// The order of the fields is the wire format: a number and a string, signature (us). The reading
// operator has to follow the same order.
QDBusArgument& operator<<(QDBusArgument& a, const FilterRule& r) {
    a.beginStructure();
    a << r.kind << r.pattern;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, FilterRule& r) {
    a.beginStructure();
    a >> r.kind >> r.pattern;
    a.endStructure();
    return a;
}

// Goes out as (sa(us)): the name, then the array of rules, each written by the operator above.
QDBusArgument& operator<<(QDBusArgument& a, const Filter& f) {
    a.beginStructure();
    a << f.name << f.rules;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, Filter& f) {
    a.beginStructure();
    a >> f.name >> f.rules;
    a.endStructure();
    return a;
}

// Waits, in the asking thread's own event loop, for the portal's answer to
// one request.
class ResponseWaiter : public QObject {
    Q_OBJECT

public:
    QEventLoop loop;
    bool answered = false;
    // Starts as nonzero, so that a wait which ends without an answer reads as no choice.
    quint32 response = 2;
    QVariantMap results;

public slots:
    // Keeps the values before it ends the loop, because ask reads them once exec returns.
    void on_response(uint code, const QVariantMap& values) {
        answered = true;
        response = code;
        results = values;
        loop.quit();
    }
};

} // namespace tarnik::app::portal_detail

// The macro has to stand outside any namespace, and before the types are first used in a QVariant
// or registered.
Q_DECLARE_METATYPE(tarnik::app::portal_detail::FilterRule)
Q_DECLARE_METATYPE(tarnik::app::portal_detail::Filter)

namespace tarnik::app {

namespace fs = std::filesystem;
using portal_detail::Filter;
using portal_detail::FilterRule;
using portal_detail::ResponseWaiter;

namespace {

const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString chooser_interface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString request_interface = QStringLiteral("org.freedesktop.portal.Request");
// Qt looks the slot up by this text at run time, so a change to on_response's name or parameters
// has to be repeated here; the compiler won't notice a mismatch.
const char* response_slot = SLOT(on_response(uint, QVariantMap));

const std::shared_ptr<spdlog::logger>& portal_file_dialogs_log() {
    static const auto log = tarnik::log::get("tarnik::desktop::file_chooser");
    return log;
}

// Dialogs may be asked for from several pool threads, so the registration runs once under a
// once_flag. The list types are registered as well, since they travel as arrays of their own.
void register_types() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<FilterRule>();
        qDBusRegisterMetaType<QList<FilterRule>>();
        qDBusRegisterMetaType<Filter>();
        qDBusRegisterMetaType<QList<Filter>>();
    });
}

// The extensions come without a dot: "tnk" becomes the glob "*.tnk".
Filter filter_for(const std::string& name, const std::vector<std::string>& extensions) {
    Filter f{QString::fromStdString(name), {}};
    for (const auto& extension : extensions)
        f.rules.push_back(FilterRule{0, QStringLiteral("*.") + QString::fromStdString(extension)});
    return f;
}

void add_filter(QVariantMap& options, const std::string& name,
                const std::vector<std::string>& extensions) {
    // The same filter goes in twice, as the only one on offer and as the one selected at the
    // start.
    const Filter f = filter_for(name, extensions);
    options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<Filter>{f}));
    options.insert(QStringLiteral("current_filter"), QVariant::fromValue(f));
}

// The request's object path as the portal makes it from our bus name and
// the token, so the answer can be awaited before the call is made.
QString predicted_handle(const QDBusConnection& bus, const QString& token) {
    // A bus name of ":1.42" and the token "tarnik7" give the path ending in
    // "request/1_42/tarnik7": the leading colon goes and dots become underscores.
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') +
           token;
}

// What one request came to: a place, a cancel, or no portal to ask
// (`unavailable` says why).
struct PortalAnswer {
    std::optional<fs::path> chosen;
    std::optional<std::string> unavailable;
};

// Setting `unavailable` is what sends chosen_or_fallback to the other dialogs; an answer with both
// fields empty means that nothing was chosen.
PortalAnswer not_there(std::string why) {
    return PortalAnswer{std::nullopt, std::move(why)};
}

// Makes one portal request and blocks the calling thread until it is answered. It subscribes to
// the answer first, then calls the method, then waits; a failure up to the method's reply is
// reported as unavailable, while anything after it counts as the user's answer.
PortalAnswer ask(const QString& service, const QString& method, const QString& title,
                 QVariantMap options) {
    if (!QCoreApplication::instance())
        return not_there("there is no application");
    // Has to come before the call, since Qt can't marshal the filters without their registration.
    register_types();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return not_there("there is no session bus");
    // Shared by the threads that ask, so that requests running at the same time get different
    // tokens and so different paths.
    static std::atomic<std::uint64_t> requests{0};
    const QString token = QStringLiteral("tarnik") + QString::number(++requests);
    options.insert(QStringLiteral("handle_token"), token);

    // Created in this thread, so its slot and its event loop run here and not in the main thread.
    ResponseWaiter waiter;
    // Answers are taken only from the portal: the bus matches the sender
    // against the name's owner.
    QString handle = predicted_handle(bus, token);
    bus.connect(service, handle, request_interface, QStringLiteral("Response"), &waiter,
                response_slot);

    QDBusMessage call =
        QDBusMessage::createMethodCall(service, portal_path, chooser_interface, method);
    // The empty string is the parent window: the dialog isn't tied to one.
    call << QString() << title << options;
    // Returns once the portal has accepted the request; the user's choice comes later, as the
    // signal.
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        bus.disconnect(service, handle, request_interface, QStringLiteral("Response"), &waiter,
                       response_slot);
        return not_there(reply.errorMessage().toStdString());
    }
    const QString given = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!given.isEmpty() && given != handle) {
        // An older portal chose its own path.
        bus.disconnect(service, handle, request_interface, QStringLiteral("Response"), &waiter,
                       response_slot);
        handle = given;
        bus.connect(service, handle, request_interface, QStringLiteral("Response"), &waiter,
                    response_slot);
    }
    // A quit before exec has no effect, so the wait is skipped when the answer is already in.
    if (!waiter.answered)
        waiter.loop.exec();
    bus.disconnect(service, handle, request_interface, QStringLiteral("Response"), &waiter,
                   response_slot);

    if (waiter.response != 0)
        return {}; // cancelled, or ended some other way
    // Only the first place is used.
    const QStringList uris = waiter.results.value(QStringLiteral("uris")).toStringList();
    if (uris.isEmpty())
        return {};
    const QUrl url(uris.constFirst());
    if (!url.isLocalFile()) {
        portal_file_dialogs_log()->warn("the file chooser gave a place that isn't a local file: {}",
                                        url.scheme().toStdString());
        return {};
    }
    return {fs::path(url.toLocalFile().toStdString()), std::nullopt};
}

// The portal's answer, or the fallback's where no portal answers.
template <class Ask>
std::optional<fs::path> chosen_or_fallback(PortalAnswer answer, FileDialogs* fallback,
                                           Ask&& ask_fallback) {
    // A cancel comes through here as none, so the user isn't shown a second dialog after closing
    // the first.
    if (!answer.unavailable)
        return std::move(answer.chosen);
    if (!fallback) {
        portal_file_dialogs_log()->warn("the desktop's file chooser isn't available: {}",
                                        *answer.unavailable);
        return std::nullopt;
    }
    portal_file_dialogs_log()->info(
        "the desktop's file chooser isn't available ({}): Qt's own file dialog is shown",
        *answer.unavailable);
    // The callback runs only at this point, so the fallback's dialog can't open while the portal's
    // is still up.
    return ask_fallback(*fallback);
}

} // namespace

// The fallback may be null; an unavailable portal then gives none and a warning.
PortalFileDialogs::PortalFileDialogs(QString service, std::shared_ptr<FileDialogs> fallback)
    : service_(std::move(service)), fallback_(std::move(fallback)) {}

std::optional<fs::path> PortalFileDialogs::open_file(const std::string& filter_name,
                                                     const std::vector<std::string>& extensions) {
    QVariantMap options;
    add_filter(options, filter_name, extensions);
    // The callback repeats the caller's own arguments, so the fallback filters by the same name
    // and extensions.
    return chosen_or_fallback(
        ask(service_, QStringLiteral("OpenFile"), QString(), std::move(options)), fallback_.get(),
        [&](FileDialogs& f) { return f.open_file(filter_name, extensions); });
}

std::optional<fs::path> PortalFileDialogs::save_file(const std::string& filter_name,
                                                     const std::string& extension,
                                                     const std::string& proposed_name) {
    QVariantMap options;
    add_filter(options, filter_name, {extension});
    options.insert(QStringLiteral("current_name"), QString::fromStdString(proposed_name));
    return chosen_or_fallback(
        ask(service_, QStringLiteral("SaveFile"), QString(), std::move(options)), fallback_.get(),
        [&](FileDialogs& f) { return f.save_file(filter_name, extension, proposed_name); });
}

std::optional<fs::path> PortalFileDialogs::pick_folder(const std::string& title,
                                                       const std::optional<fs::path>& start) {
    QVariantMap options;
    // The portal picks folders through OpenFile as well; this option switches the chooser from
    // files to folders.
    options.insert(QStringLiteral("directory"), true);
    if (start) {
        // A file name as bytes, ending in a zero byte.
        QByteArray bytes(start->c_str(), static_cast<qsizetype>(start->native().size()));
        bytes.append('\0');
        options.insert(QStringLiteral("current_folder"), bytes);
    }
    return chosen_or_fallback(ask(service_, QStringLiteral("OpenFile"),
                                  QString::fromStdString(title), std::move(options)),
                              fallback_.get(),
                              [&](FileDialogs& f) { return f.pick_folder(title, start); });
}

} // namespace tarnik::app

#include "portal_file_dialogs.moc"
