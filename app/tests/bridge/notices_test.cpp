// Transient notices clear 6 seconds after they were shown unless a notice
// of another kind replaced them; the timers run on a clock the test moves.

#include "app/src/bridge/notices.hpp"
#include "app/tests/bridge/bridge_support.hpp"
#include "ui/words/app_global.hpp"

#include <QQmlEngine>
#include <gtest/gtest.h>

using namespace tarnik::app;
using namespace std::chrono_literals;

namespace {

struct Fixture {
    QQmlEngine engine;
    tarnik::ui::App app{&engine};
    std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
    Notices notices{&app, timers};
    int kind() const { return app.toast_kind(); }
};

} // namespace

TEST(Notices, ClearsAfterSixSecondsKeepingTheText) {
    Fixture f;
    f.notices.show(8, "/home/me/setup.tnk");
    EXPECT_EQ(f.kind(), 8);
    EXPECT_EQ(f.app.toast_text(), "/home/me/setup.tnk");
    f.timers->advance(5999ms);
    EXPECT_EQ(f.kind(), 8);
    f.timers->advance(1ms);
    EXPECT_EQ(f.kind(), 0);
    EXPECT_EQ(f.app.toast_text(), "/home/me/setup.tnk");
}

TEST(Notices, AnotherKindReplacesAndOutlivesTheFirstClear) {
    Fixture f;
    f.notices.show(3, "");
    f.timers->advance(2s);
    f.notices.show(4, "");
    EXPECT_EQ(f.kind(), 4);
    f.timers->advance(4s); // 6 s: the first notice's clear finds kind 4
    EXPECT_EQ(f.kind(), 4);
    f.timers->advance(2s); // 8 s
    EXPECT_EQ(f.kind(), 0);
}

TEST(Notices, TheSameKindTwiceClearsAtTheFirstDeadline) {
    Fixture f;
    f.notices.show(1, "10 MB");
    f.timers->advance(2s);
    f.notices.show(1, "20 MB");
    f.timers->advance(4s);
    EXPECT_EQ(f.kind(), 0);
    EXPECT_EQ(f.app.toast_text(), "20 MB");
}
