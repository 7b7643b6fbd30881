// The edit panel's checks as tables: the port rule, the first problem that
// stops Save, the footer's line and the label column.

#include "ui/servers/edit_rules.hpp"

#include <gtest/gtest.h>

using namespace tarnik::ui;

// The port is refused unless the whole text is a number from 1 to 65535, so a trailing space or
// ".0" counts as much as a letter. One leading plus and any run of leading zeros are accepted:
// "0000000000002302" is still 2302. The twenty-digit text must come back empty too, not cut down
// to some port that fits.
TEST(EditRules, PortTextsAreReadByTheirWholeText) {
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {"2302", 2302},
        {"+2302", 2302},
        {"02302", 2302},
        {"1", 1},
        {"65535", 65535},
        {"0000000000002302", 2302},
        {"0", std::nullopt},
        {"65536", std::nullopt},
        {"-1", std::nullopt},
        {"2302.0", std::nullopt},
        {"2.3e3", std::nullopt},
        {"abc", std::nullopt},
        {" 2302", std::nullopt},
        {"2302 ", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++2302", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"２３０２", std::nullopt}, // full-width digits are not ASCII digits
    };
    for (const auto& [text, port] : cases)
        EXPECT_EQ(port_from_text(QString::fromUtf8(text)), port) << text;
}

TEST(EditRules, TheFirstProblemStopsSave) {
    struct Case {
        const char* address;
        const char* game;
        const char* query;
        const char* problem;
    };
    // The checks run in the order address, game port, query port, and only the first failure is
    // named: the row with no address, game "0" and query "x" reports the address alone. An empty
    // problem lets Save go on. A blank query port is allowed, but a single space there is not
    // blank.
    const Case cases[] = {
        {"h", "2302", "", ""},
        {"h", "2302", "2303", ""},
        {"   ", "2302", "", ""}, // spaces are text here; the store refuses them at Save
        {"", "0", "x", "type an address"},
        {"h", "", "", "fix the game port"},
        {"h", "0", "abc", "fix the game port"},
        {"h", "2302", "0", "fix the query port"},
        {"h", "2302", " ", "fix the query port"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edit_blocking_problem(QString::fromUtf8(c.address), QString::fromUtf8(c.game),
                                        QString::fromUtf8(c.query)),
                  QString::fromUtf8(c.problem))
            << c.address << "|" << c.game << "|" << c.query;
}

TEST(EditRules, FooterLineAndLabelColumn) {
    EXPECT_EQ(edit_status_line(SaveError::None),
              "Anything left on Default follows the group, then your global settings.");
    EXPECT_EQ(edit_status_line(SaveError::AddressTaken),
              "Another saved server has this address and game port.");
    EXPECT_EQ(edit_status_line(SaveError::Other), "Couldn't save. Try again; the log says why.");
    EXPECT_EQ(edit_wipe_days_left(1), "1 day left");
    EXPECT_EQ(edit_wipe_days_left(0), "0 days left");
    EXPECT_EQ(edit_wipe_error("{}"), "Write the date as {}, or leave it blank.");
    // The column is 150 wide up to 1100 and 172 from 1101; a true second argument gives 172 even
    // at 1100.
    EXPECT_EQ(edit_label_width(1100, false), 150);
    EXPECT_EQ(edit_label_width(1101, false), 172);
    EXPECT_EQ(edit_label_width(1100, true), 172);
}
