#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/bridge/help_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <charconv>

// The Help page's part of a snapshot run: `help:<query>` shows the page
// after a search for the query (the matches, or no match), and
// `help-topic:<n>` topic n opened, both through the help code as the page's
// own field and cards would. The reset puts the page back on its home with
// an empty field.

namespace tarnik::app {

void help_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    auto* h = main.global<ui::HelpBridge>();
    if (!h)
        return;
    h->set_query(QString());
    h->set_mode(ui::HelpMode::Home);
}

bool help_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    const std::string_view t = token;
    constexpr std::string_view search = "help:";
    constexpr std::string_view topic = "help-topic:";
    const bool is_search = t.starts_with(search);
    if (!is_search && !t.starts_with(topic))
        return false;
    main.go_to_page(static_cast<int>(ui::Page::Help));
    auto* h = main.global<ui::HelpBridge>();
    if (!h)
        return true;
    if (is_search) {
        h->set_query(QString::fromStdString(std::string(t.substr(search.size()))));
        h->search(h->query());
        return true;
    }
    const auto n = t.substr(topic.size());
    int index = 0;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), index);
    if (ec == std::errc() && end == n.data() + n.size())
        h->open_topic(index);
    return true;
}

} // namespace tarnik::app
