// The help window keeps its drawing and appends; the residuals window is
// drawn anew each time; frame closes discard a window, Return only hides it.

#include <string>

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"
#include "ui/texts.h"
#include "ui/twips.h"

namespace polyfit::ui::testing {
namespace {

// Checks the help and residuals windows through the list of text pieces each one holds, comparing
// text and pixel position with expected values instead of rendered images. Each test opens the
// main window first, makes it show a child window by a button click or a direct call, then fetches
// that child from the main window, which returns null while none exists. The expected positions
// are multiples of the child's own line height and column width, so they hold for whatever font is
// in use. The residuals tests depend on the shared fit state, filled by a computation or by hand
// before the listing is requested.
constexpr int kHelpLineCount = 21 + 7;  // its own, then the σ column's

using HelpWindow = WindowTest;

TEST_F(HelpWindow, opens_light_yellow_with_the_help_text_from_the_top) {
    Form1& f = Open();
    EXPECT_EQ(f.helpWindow(), nullptr) << "created on first use only";
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    Form2* help = f.helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Βοήθεια"));
    EXPECT_EQ(help->palette().color(QPalette::Window), QColor(255, 255, 192));
    EXPECT_EQ(help->Command1->text(), QStringLiteral("Επιστροφή"));

    const auto& drawn = help->drawing();
    ASSERT_GE(drawn.size(), 1u);
    EXPECT_EQ(drawn.front().at, QPoint(0, 0));
    EXPECT_EQ(drawn.front().text,
              QStringLiteral(" Το πρόγραμμα αυτό προσαρμόζει δεδομένα σε πολυώνυμο"));
    // The text cursor rests one line below the last piece, where the next copy would begin: 28
    // lines down after one copy.
    EXPECT_EQ(help->textCursor(), QPoint(0, kHelpLineCount * help->lineHeight()));
    // Each help line is one piece, so a piece's index is also its line number, counted from zero.
    // The test for a second copy relies on this when it indexes by line count.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].at, QPoint(0, static_cast<int>(i) * help->lineHeight())) << i;
    }
    // Lines 10 and 21: seven spaces before the data, and the separator again.
    ASSERT_GE(drawn.size(), 21u);
    EXPECT_EQ(drawn[9].text, QStringLiteral("       X1, dx1"));
    EXPECT_EQ(drawn[20].text, QStringLiteral(" ") + QString(42, QLatin1Char('=')));
}

// The model line, the widest, once ran 39 pixels past the window's edge at
// 96 DPI and hid "A15X^7". Fonts snap to whole pixels, so each scale is
// measured on its own: 96 DPI, and 1.5 and 2 times that.
TEST_F(HelpWindow, every_help_line_fits_the_window_width_at_each_scale) {
    Form1& f = Open();
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    Form2* help = f.helpWindow();
    ASSERT_NE(help, nullptr);
    // There are 1440 twips to the inch, so 9135 twips at 96 DPI make 609 pixels.
    ASSERT_EQ(help->width(), TwipsToPixels(9135, 96));
    // This pass measures what the live window drew with its own metrics; the next measures the
    // source lines, so it can cover scales the display does not have.
    for (const auto& piece : help->drawing()) {
        EXPECT_LE(piece.at.x() + help->fontMetrics().horizontalAdvance(piece.text), help->width())
            << piece.text.toStdString();
    }
    for (const int dpi : {96, 144, 192}) {
        QImage screen(1, 1, QImage::Format_RGB32);
        // QImage stores its resolution in dots per metre, and an inch is 0.0254 m: 96 DPI gives
        // 3779.5, rounded to 3780. The one-pixel image is never drawn on; it just carries the
        // resolution to the font metrics.
        screen.setDotsPerMeterX(qRound(dpi / 0.0254));
        screen.setDotsPerMeterY(qRound(dpi / 0.0254));
        const QFontMetrics metrics(help->font(), &screen);
        // The braced list needs a single element type, so both line tables are copied into vectors
        // of the same type.
        for (const auto& lines :
             {std::vector<std::string_view>(kHelpLines.begin(), kHelpLines.end()),
              std::vector<std::string_view>(kSigmaHelpLines.begin(), kSigmaHelpLines.end())}) {
            for (std::string_view line : lines) {
                EXPECT_LE(metrics.horizontalAdvance(ToQString(line)), TwipsToPixels(9135, dpi))
                    << dpi << " DPI: " << line;
            }
        }
    }
}

TEST_F(HelpWindow, pressed_twice_appends_a_second_copy_below_the_first) {
    Form1& f = Open();
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    Form2* help = f.helpWindow();
    ASSERT_NE(help, nullptr);
    const int line = help->lineHeight();
    EXPECT_EQ(help->textCursor(), QPoint(0, 2 * kHelpLineCount * line));
    // The second copy starts right under the first one's closing separator,
    // and what does not fit the window is scrolled to: the bar reaches the
    // last line.
    ASSERT_EQ(help->drawing().size(), static_cast<std::size_t>(2 * kHelpLineCount));
    // Index 28 is the 29th piece, the first of the second copy, because the first copy occupies
    // indexes 0 to 27.
    const auto& second = help->drawing()[kHelpLineCount];
    EXPECT_EQ(second.at, QPoint(0, kHelpLineCount * line));
    EXPECT_EQ(second.text, help->drawing().front().text);
    EXPECT_TRUE(help->scrollBar()->isVisible());
    // Scrolling is counted in pixels: the maximum is the height of the text, 56 lines here, less
    // the height of the window, which puts the last line at the bottom edge.
    EXPECT_EQ(help->scrollBar()->maximum(), 2 * kHelpLineCount * line - help->height());
    // One wheel notch is 120 units, so this turns 100 notches down at once, meant to overshoot the
    // text and show that scrolling stops at the maximum. sendEvent delivers before it returns, so
    // the position can be read right after.
    QWheelEvent down(QPointF(10, 10), help->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120 * 100), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(help, &down);
    EXPECT_EQ(help->scrolled(), help->scrollBar()->maximum());
}

// A first copy fits the window: no scroll bar. Nor does a short listing.
TEST_F(HelpWindow, shows_no_scroll_bar_while_everything_fits) {
    Form1& f = Open();
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    EXPECT_FALSE(f.helpWindow()->scrollBar()->isVisible());
}

TEST_F(HelpWindow, return_hides_it_and_the_next_help_appends_all_the_same) {
    Form1& f = Open();
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    Form2* help = f.helpWindow();
    QTest::mouseClick(help->Command1, Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(help->drawing().size(), static_cast<std::size_t>(kHelpLineCount))
        << "a hidden help window keeps its drawing";
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    // The same pointer shows that the hidden window was reused, which is why its earlier lines are
    // still there to append to.
    EXPECT_EQ(f.helpWindow(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->textCursor(), QPoint(0, 2 * kHelpLineCount * help->lineHeight()));
}

TEST_F(HelpWindow, closed_through_its_frame_starts_again_at_the_top) {
    Form1& f = Open();
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    // No local pointer to the window is kept here, because closing discards it; the window is
    // fetched anew after each step.
    f.helpWindow()->close();
    SettleClosedWindows();
    EXPECT_EQ(f.helpWindow(), nullptr);
    QTest::mouseClick(f.Command8, Qt::LeftButton);
    ASSERT_NE(f.helpWindow(), nullptr);
    // One copy's height, not three: the two copies drawn before the close went with the old
    // window.
    EXPECT_EQ(f.helpWindow()->textCursor(),
              QPoint(0, kHelpLineCount * f.helpWindow()->lineHeight()));
    EXPECT_EQ(f.helpWindow()->drawing().front().at, QPoint(0, 0));
}

using ResidualsWindow = WindowTest;

TEST_F(ResidualsWindow, lists_each_residual_at_column_ten_under_its_number) {
    // The decimal separator chosen here is what puts commas in the expected residuals below.
    Form1& f = Open(',');
    ComputeFourPoints({1, 2});
    QTest::mouseClick(f.Command4, Qt::LeftButton);
    Form3* list = f.residualsWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Υπόλοιπα"));
    const int line = list->lineHeight();
    // Columns count from one, so column ten starts nine column widths from the left edge.
    const int column10 = 9 * list->columnWidth();
    const std::vector<QString> residuals = {"-0,3000", "0,9000", "-0,9000", "0,3000"};
    // Each row is two pieces, the number at an even index and the residual at the next odd one.
    // Row 2, for example, is pieces 2 and 3, both one line down.
    ASSERT_EQ(list->drawing().size(), 2 * residuals.size());
    for (std::size_t i = 0; i < residuals.size(); ++i) {
        SCOPED_TRACE(i);
        const int top = static_cast<int>(i) * line;
        EXPECT_EQ(list->drawing()[2 * i].at, QPoint(0, top));
        EXPECT_EQ(list->drawing()[2 * i].text, QStringLiteral(" %1 ").arg(i + 1));
        EXPECT_EQ(list->drawing()[2 * i + 1].at, QPoint(column10, top));
        EXPECT_EQ(list->drawing()[2 * i + 1].text, residuals[i]);
    }
}

TEST_F(ResidualsWindow, pressed_twice_draws_the_listing_once_from_the_top) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    QTest::mouseClick(f.Command4, Qt::LeftButton);
    const auto first = f.residualsWindow()->drawing().size();
    QTest::mouseClick(f.Command4, Qt::LeftButton);
    // An appended listing would have doubled the count.
    EXPECT_EQ(f.residualsWindow()->drawing().size(), first);
    EXPECT_EQ(f.residualsWindow()->drawing().front().at, QPoint(0, 0));
}

TEST_F(ResidualsWindow, before_any_run_is_empty_but_for_its_button) {
    Form1& f = Open();
    QTest::mouseClick(f.Command4, Qt::LeftButton);
    ASSERT_NE(f.residualsWindow(), nullptr);
    EXPECT_TRUE(f.residualsWindow()->drawing().empty());
    EXPECT_TRUE(f.residualsWindow()->Command1->isVisible());
}

TEST_F(ResidualsWindow, never_lists_more_than_the_residuals_held) {
    Form1& f = Open();
    // The count claims five observations while two residuals are held, so the listing must stop at
    // the shorter of the two: two rows of two pieces, four in all.
    state.ObservationCount = 5;  // as a refused run may leave it
    state.Residuals = OneBasedVector<double>(2, 1.5);
    f.ListResiduals();
    EXPECT_EQ(f.residualsWindow()->drawing().size(), 4u);
}

// A listing longer than the window is kept whole and scrolled to; the
// caret of a screen reader brings its line into sight.
TEST_F(ResidualsWindow, keeps_a_long_listing_whole_and_scrolls_to_the_caret) {
    Form1& f = Open();
    state.ObservationCount = 200;
    state.Residuals = OneBasedVector<double>(200, 0.25);
    f.ListResiduals();
    Form3* list = f.residualsWindow();
    EXPECT_EQ(list->drawing().size(), 400u);
    EXPECT_TRUE(list->scrollBar()->isVisible());
    EXPECT_EQ(list->scrolled(), 0);
    // The text's full length is the caret position after its last character, which lies on the
    // last line and so forces a scroll to the very end.
    list->SetCaret(static_cast<int>(list->shownText().size()));
    EXPECT_EQ(list->scrolled(), list->scrollBar()->maximum());
    list->SetCaret(0);
    EXPECT_EQ(list->scrolled(), 0);
}

TEST_F(ResidualsWindow, return_hides_it_and_shows_the_input_path_again) {
    Form1& f = Open();
    QTest::mouseClick(f.Command4, Qt::LeftButton);
    QTest::mouseClick(f.residualsWindow()->Command1, Qt::LeftButton);
    EXPECT_FALSE(f.residualsWindow()->isVisible());
    EXPECT_EQ(f.Label(1)->text(), QString()) << "no input chosen yet: the caption empties";

    ChooseInput(PathIn("data.obs"));
    // The caption is overwritten first, so that finding the path there afterwards proves Return
    // wrote it back.
    f.Label(1)->setText(QStringLiteral("something else"));
    QTest::mouseClick(f.Command4, Qt::LeftButton);
    QTest::mouseClick(f.residualsWindow()->Command1, Qt::LeftButton);
    EXPECT_EQ(f.Label(1)->text(), PathIn("data.obs"));
}

TEST_F(ResidualsWindow, hidden_keeps_nothing_of_its_drawing) {
    Form1& f = Open();
    ComputeFourPoints({1});
    f.ListResiduals();
    // Without this check the one after hide() would also pass for a listing that had never been
    // drawn.
    ASSERT_FALSE(f.residualsWindow()->drawing().empty());
    f.residualsWindow()->hide();
    EXPECT_TRUE(f.residualsWindow()->drawing().empty());
}

// Opened from a main window near the screen's bottom right corner, the
// help and the residuals still open wholly inside the screen's free area.
TEST_F(ResidualsWindow, and_the_help_open_inside_the_screen_wherever_the_main_window_is) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    const QRect area = f.screen()->availableGeometry();
    // The main window's top left corner lands about 100 pixels from the area's bottom right one,
    // so a child placed relative to it without correction would run off the screen.
    f.move(area.right() - 100, area.bottom() - 100);
    f.ListResiduals();
    f.ShowHelp();
    for (QWidget* window :
         {static_cast<QWidget*>(f.residualsWindow()), static_cast<QWidget*>(f.helpWindow())}) {
        EXPECT_TRUE(area.contains(window->geometry()))
            << window->objectName().toStdString() << " at " << window->geometry().x() << ","
            << window->geometry().y();
    }
}

}  // namespace
}  // namespace polyfit::ui::testing
