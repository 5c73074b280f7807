/*
 * Checks how a list of items becomes printed text and how Tab places what follows it. PrintLine
 * writes into a FileTarget, which keeps the text and the current column, counted from 1; the
 * column survives between calls, so a later call can continue an unfinished line.
 */
#include "report/print_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polyfit {
namespace {

std::string Printed(const std::vector<PrintItem>& items, bool endLine = true,
                    char separator = '.') {
    FileTarget target(separator);
    PrintLine(target, items, endLine);
    return target.text();
}

struct LineCase {
    const char* what;
    std::vector<PrintItem> items;
    std::string line;  // without its CR LF
};

TEST(PrintLineTest, term_and_residual_lines_match_the_examples) {
    // In the first case " 1 " fills three columns, Tab{8} adds four spaces, " 2.5 " ends at column
    // 12 and Tab{30} adds seventeen. A string, unlike a number, gets no sign position or trailing
    // space.
    const std::vector<LineCase> cases = {
        {"a real deviation",
         {1, Tab{8}, 2.5, Tab{30}, SlotValue::Real(1.25)},
         " 1      2.5                   1.25 "},
        {"the integer 0 in a slot",
         {12, Tab{8}, 0.0, Tab{30}, SlotValue::IntegerZero()},
         " 12     0                     0 "},
        {"an empty slot keeps the spaces of its Tab",
         {1, Tab{8}, 0.0, Tab{30}, SlotValue::Nothing()},
         " 1      0" + std::string(20, ' ')},
        {"a residual line", {7, Tab{10}, std::string("-1.2346")}, " 7       -1.2346"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(Printed(c.items), c.line + "\r\n") << c.what;
    }
}

TEST(PrintLineTest, an_open_line_continues_at_its_column) {
    // " 7 " leaves column 4 and needs six spaces to reach column 10; " 123 " leaves column 6 and
    // needs four.
    for (int number : {7, 123}) {
        FileTarget target('.');
        PrintLine(target, {number}, false);
        PrintLine(target, {Tab{10}, std::string("0.0000")}, true);
        const std::string text = target.text();
        // The residual stands at column 10 whatever the number before it.
        EXPECT_EQ(text.find("0.0000"), 9u) << text;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        EXPECT_EQ(target.column(), 1);
    }
}

TEST(PrintLineTest, tab_to_the_current_column_writes_nothing) {
    // " 12 " ends at column 4, so the next character lands at column 5.
    EXPECT_EQ(Printed({12, Tab{5}, std::string("x")}), " 12 x\r\n");
    EXPECT_EQ(Printed({Tab{1}, std::string("x")}), "x\r\n");
}

TEST(PrintLineTest, tab_to_a_passed_column_ends_the_line_and_writes_n_minus_one_spaces) {
    // Six letters leave column 7, already past 3, so x lands at column 3 of a new line.
    EXPECT_EQ(Printed({std::string("abcdef"), Tab{3}, std::string("x")}), "abcdef\r\n  x\r\n");
    // The spaces stay even when nothing follows them.
    EXPECT_EQ(Printed({std::string("abcdef"), Tab{3}}, false), "abcdef\r\n  ");
}

TEST(PrintLineTest, greek_letters_count_one_column_each) {
    FileTarget target('.');
    // The four letters take eight bytes in UTF-8; counted as bytes they would pass column 8, and
    // Tab would break the line.
    PrintLine(target, {std::string("Τιμή"), Tab{8}, std::string("|")}, true);
    EXPECT_EQ(target.text(), "Τιμή   |\r\n");
}

TEST(PrintLineTest, items_follow_each_other_without_separators) {
    // The two spaces in the middle are the trailing one of 1 and the sign position of 2.5.
    EXPECT_EQ(Printed({std::string("a"), 1, 2.5, SlotValue::Nothing(), std::string("b")}, false),
              "a 1  2.5 b");
}

TEST(PrintLineTest, reals_and_slots_use_the_targets_separator) {
    EXPECT_EQ(Printed({2.5, SlotValue::Real(-0.125)}, false, ','), " 2,5 -0,125 ");
}

}  // namespace
}  // namespace polyfit
