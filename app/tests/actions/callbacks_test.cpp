// The other screens' callbacks turned into their services' messages.
#include "app/src/list/callbacks.hpp"

#include <gtest/gtest.h>

namespace tarnik::app {
namespace {

// Each callback must have queued its message by the time it returns, since try_receive doesn't
// wait for one. Messages are matched with calls by position, so a new call belongs at the matching
// place below.
TEST(InterfaceCallbacks, CarryTheirArgumentsInOrder) {
    auto [tx, rx] = rt::channel<ui_msg::BackupMessage>();
    // Three flags fill the first three of six parts, and the rest come out false. A null pointer
    // gives six times false.
    const std::vector<bool> three = {true, false, true};
    callbacks::backup::confirm_import(tx, &three);
    callbacks::backup::confirm_import(tx, nullptr);
    callbacks::backup::export_setup(tx, true);

    auto first = rx.try_receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(std::get<ui_msg::backup::ImportSetup>(*first).parts,
              (std::array<bool, 6>{true, false, true, false, false, false}));
    auto second = rx.try_receive();
    ASSERT_TRUE(second);
    EXPECT_EQ(std::get<ui_msg::backup::ImportSetup>(*second).parts, (std::array<bool, 6>{}));
    auto third = rx.try_receive();
    ASSERT_TRUE(third);
    EXPECT_TRUE(std::get<ui_msg::backup::PickExportFile>(*third).with_credentials);

    auto [otx, orx] = rt::channel<ui_msg::OverlayMessage>();
    // 2147483647 is the largest signed 32-bit number; the owner's id must arrive unchanged in its
    // 64-bit field.
    callbacks::overlay::open_overlay_editor(otx, 7, 2147483647);
    callbacks::overlay::set_overlay_colour(otx, 1, "a0b1c2");
    auto open = orx.try_receive();
    ASSERT_TRUE(open);
    const auto& o = std::get<ui_msg::overlay::OpenOverlayEditor>(*open);
    EXPECT_EQ(o.owner_kind, 7) << "the service decides what kind 7 means";
    EXPECT_EQ(o.owner_id, std::int64_t{2147483647});
    auto colour = orx.try_receive();
    ASSERT_TRUE(colour);
    EXPECT_EQ(std::get<ui_msg::overlay::SetOverlayColour>(*colour).hex_digits, "a0b1c2");
}

} // namespace
} // namespace tarnik::app
