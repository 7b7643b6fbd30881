#pragma once
// The desktop's FileChooser portal as a stand-in on the session bus, for
// the tests that go through PortalFileDialogs: it answers every request
// with the file it is given, as a desktop would once the user chose, and
// writes down what it was asked. Its messages are served on the thread that
// made it, so that thread must run Qt's events while a dialog waits
// (pump_until).

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace tarnik::app::test {

// What a request asked for.
struct Asked {
    QString method;
    QString title;
    QVariantMap options;
};

class StandInChooser : public QDBusVirtualObject {
public:
    StandInChooser();
    ~StandInChooser() override;

    // The answer to give: a response code and the chosen URI. Answers
    // queued with `then` are given first, one a request.
    std::uint32_t code = 0;
    QString uri;
    // An impostor on the bus answers first with another file.
    bool impostor = false;
    void then(std::uint32_t answer_code, QString answer_uri);

    std::vector<Asked> asked();

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection bus_;
    std::mutex mutex_;
    std::vector<Asked> asked_;
    std::deque<std::pair<std::uint32_t, QString>> queued_;
};

// The file:// URI of a path, as the portal answers it.
QString file_uri(const std::string& path);

// The filters option as the chooser received it: (name, [(kind, pattern)]).
std::vector<std::pair<QString, std::vector<std::pair<uint, QString>>>>
filters(const QVariantMap& options);

// Runs Qt's events on this thread until `done` holds or `limit` has passed;
// whether it held.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace tarnik::app::test
