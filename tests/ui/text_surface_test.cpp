// Print lines on a window: the cursor, column stops of the average character
// width, clearing.

#include <gtest/gtest.h>

#include "report/print_line.h"
#include "ui/text_surface.h"
#include "ui/twips.h"

namespace polyfit::ui {
namespace {

// A twip is 1/1440 inch, so the expected value is twips * dpi / 1440, rounded.
struct TwipsCase {
    int twips;
    int dpi;
    int pixels;
};

// At 96 dpi one pixel is 15 twips: 7 twips are 0.47 pixels and give 0, 8 are 0.53 and give 1. At
// 120 dpi a pixel is 12 twips, so 372 give 31.
TEST(TwipsToPixels, rounds_to_the_nearest_pixel_at_any_dpi) {
    const TwipsCase cases[] = {
        {1440, 96, 96},  {15, 96, 1},        {7, 96, 0},      {8, 96, 1}, {11040, 96, 736},
        {6420, 96, 428}, {11040, 144, 1104}, {2655, 96, 177}, {0, 96, 0}, {372, 120, 31},
    };
    for (const TwipsCase& c : cases) {
        EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
    }
}

class SurfaceTest : public ::testing::Test {
  protected:
    SurfaceTest() { surface.resize(600, 400); }
    TextSurface surface{'.', true};
};

// The last argument of PrintLine tells whether the line ends: false leaves the cursor behind the
// text, true moves it to the start of the next line.
TEST_F(SurfaceTest, moves_the_cursor_behind_open_text_and_down_at_a_line_end) {
    PrintLine(surface, {std::string("ab")}, false);
    EXPECT_EQ(surface.textCursor(), QPoint(surface.fontMetrics().horizontalAdvance("ab"), 0));
    PrintLine(surface, {std::string("c")}, true);
    EXPECT_EQ(surface.textCursor(), QPoint(0, surface.lineHeight()));
    ASSERT_EQ(surface.drawing().size(), 2u);
    EXPECT_EQ(surface.drawing()[1].at.y(), 0) << "continues the open line";
}

TEST_F(SurfaceTest, tab_goes_to_the_column_edge_or_to_the_next_line_when_past_it) {
    const int column = surface.columnWidth();
    // Columns count from 1, so column 10 begins after 9 column widths.
    PrintLine(surface, {Tab{10}, std::string("x")}, false);
    EXPECT_EQ(surface.drawing().back().at, QPoint(9 * column, 0));
    // The cursor stands behind the "x", past column 3, so the tab moves down a line first.
    PrintLine(surface, {Tab{3}, std::string("y")}, true);
    EXPECT_EQ(surface.drawing().back().at, QPoint(2 * column, surface.lineHeight()));
}

TEST_F(SurfaceTest, tab_to_the_column_the_cursor_stands_at_stays_on_the_line) {
    // The second tab meets the cursor exactly on its column edge, which does not count as past it.
    PrintLine(surface, {Tab{4}, Tab{4}, std::string("z")}, true);
    EXPECT_EQ(surface.drawing().back().at, QPoint(3 * surface.columnWidth(), 0));
}

TEST_F(SurfaceTest, clearing_erases_and_returns_to_the_top_left) {
    PrintLine(surface, {std::string("one")}, true);
    PrintLine(surface, {std::string("two")}, true);
    surface.Clear();
    EXPECT_TRUE(surface.drawing().empty());
    EXPECT_EQ(surface.textCursor(), QPoint(0, 0));
}

TEST_F(SurfaceTest, prints_numbers_with_its_separator) {
    TextSurface comma(',', true);
    comma.resize(600, 400);
    PrintLine(comma, {2.5, 7}, true);
    // Each number is a drawing entry of its own, with its surrounding spaces included.
    ASSERT_EQ(comma.drawing().size(), 2u);
    EXPECT_EQ(comma.drawing()[0].text, QStringLiteral(" 2,5 "));
    EXPECT_EQ(comma.drawing()[1].text, QStringLiteral(" 7 "));
}

}  // namespace
}  // namespace polyfit::ui
