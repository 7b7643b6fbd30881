#include "app/tests/support/launch_side.hpp"

#include "app/src/launch/command.hpp"
#include "app/src/launch/news.hpp"
#include "app/src/launch/service.hpp"
#include "app/src/list/launch_news.hpp"
#include "app/src/list_inbox/send_command.hpp"
#include "rt/src/watch.hpp"

#include <gtest/gtest.h>

namespace tarnik::app::test {

struct LaunchSide::Parts {
    std::pair<rt::Sender<LaunchCommand>, rt::Receiver<LaunchCommand>> channel =
        rt::channel<LaunchCommand>();
    rt::WatchSender<LaunchView> watch{LaunchView{}};
    rt::WatchReceiver<LaunchView> reader = watch.subscribe();
    rt::Sender<ListCommand> list;
    // The launch's news as the list follows them.
    rt::NewsSender<LaunchNews> news;
    rt::Receiver<LaunchNews> news_reader = news.follow();
    // What the start-up's watches show the service: the services (a copy
    // a test may change, published before each pump) and the settings.
    std::optional<SharedServices> services;
    rt::WatchSender<SharedServicesValue> services_watch{SharedServicesValue()};
    rt::WatchSender<SettingsValue> settings_watch{SettingsValue()};
    LaunchServiceState state;
};

LaunchSide::LaunchSide(rt::Sender<ListCommand> list, rt::Executor executor)
    : parts_(std::make_unique<Parts>()) {
    parts_->list = list;
    LaunchServiceInit init;
    init.own_sender = parts_->channel.first;
    init.news = parts_->news;
    init.task_executor = std::move(executor);
    init.services = parts_->services_watch.subscribe();
    init.settings = parts_->settings_watch.subscribe();
    // No view of its own: pump() writes the watch after each command.
    parts_->state = make_launch_service_state(std::move(init));
}

LaunchSide::~LaunchSide() = default;

std::shared_ptr<LaunchLink> LaunchSide::link() const {
    return std::make_shared<LaunchLink>(LaunchLink{parts_->channel.first});
}

namespace {

// What the list's follower of the news does with each item come so far.
void pass_launch_news(rt::Receiver<LaunchNews>& news, const rt::Sender<ListCommand>& list) {
    while (auto item = news.try_receive())
        for (auto& command : list_commands_of(*item))
            (void)send_list_command(list, std::move(command));
}

} // namespace

std::size_t LaunchSide::pump(std::size_t most) {
    std::size_t handled = 0;
    // What the launch's tasks told since the last pump.
    pass_launch_news(parts_->news_reader, parts_->list);
    if (parts_->services)
        parts_->services_watch.send(std::make_shared<const SharedServices>(*parts_->services));
    while (handled < most) {
        auto command = parts_->channel.second.try_receive();
        if (!command)
            break;
        launch_dispatch(parts_->state, std::move(*command));
        ++handled;
        pass_launch_news(parts_->news_reader, parts_->list);
        // What the list's subscription does with each new value.
        const auto view = launch_view_of(parts_->state.launch);
        if (parts_->watch.send_if_changed(view))
            (void)send_list_command(parts_->list,
                                    list_follows_launch(parts_->reader.borrow_and_mark_seen()));
    }
    return handled;
}

const LaunchState& LaunchSide::launch() const {
    return parts_->state.launch;
}

LaunchView LaunchSide::view() const {
    return launch_view_of(parts_->state.launch);
}

SharedServices& LaunchSide::services() {
    EXPECT_TRUE(parts_->services) << "no services were handed to the launch";
    if (!parts_->services)
        parts_->services.emplace();
    return *parts_->services;
}

void LaunchSide::hand_over(SharedServices services, SettingsValue settings) {
    parts_->services = std::move(services);
    parts_->services_watch.send(std::make_shared<const SharedServices>(*parts_->services));
    if (settings)
        parts_->settings_watch.send(std::move(settings));
}

} // namespace tarnik::app::test
