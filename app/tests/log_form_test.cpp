/*
 * Checks the text form that log lines use for records, variants, lists and optional values. Each
 * case compares the whole string, so a change in spacing, brackets or escaping shows up here.
 */
#include "rt/src/log_form.hpp"

#include <gtest/gtest.h>

using namespace tarnik::log;

namespace demo {
// Two records as the launch code would log them.
struct ModLine {
    std::string name;
};
// Has to stand in the namespace of ModLine: the list case below finds it through the type of its
// elements.
inline std::string debug_form(const ModLine& m) {
    return debug_tuple("ModLine", m.name);
}
} // namespace demo

TEST(LogForm, VariantsPrintInTheirFixedForm) {
    // A variant without fields keeps its empty brackets.
    EXPECT_EQ(debug_tuple("Crashed"), "Crashed()");
    EXPECT_EQ(debug_struct("Crashed", {{"quit_early", debug_form(true)}}),
              "Crashed { quit_early: true }");
    EXPECT_EQ(debug_struct("Full", {{"players", debug_form(60u)},
                                    {"max", debug_form(60u)},
                                    {"queue", debug_form(std::int32_t{-1})}}),
              "Full { players: 60, max: 60, queue: -1 }");
    // Quotes, backslashes and line breaks are escaped, so one value can't spread over several log
    // lines.
    EXPECT_EQ(debug_tuple("NotAServer", std::string("a \"b\"\n\\")),
              "NotAServer(\"a \\\"b\\\"\\n\\\\\")");
    EXPECT_EQ(debug_tuple("DidNotStart", std::string_view("TimedOut")),
              "DidNotStart(\"TimedOut\")");
    std::vector<demo::ModLine> mods{{"CF"}, {"Dabs"}};
    EXPECT_EQ(debug_struct("Ask", {{"mods", debug_form(mods)}}),
              "Ask { mods: [ModLine(\"CF\"), ModLine(\"Dabs\")] }");
    EXPECT_EQ(debug_form(std::optional<int>()), "None");
    EXPECT_EQ(debug_form(std::optional<std::string>("x")), "Some(\"x\")");
    // A control character is written as its code in hexadecimal.
    EXPECT_EQ(debug_form(std::string("\x01")), "\"\\u{1}\"");
}
