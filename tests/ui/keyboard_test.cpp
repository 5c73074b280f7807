// Return and Enter press the focused button in every window, and nothing
// else; the focus is drawn from the moment a window opens.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include "tests/ui/window_fixture.h"

namespace polyfit::ui::testing {
namespace {

using Keyboard = WindowTest;

// Gives `button` the keyboard focus in its active window.
void Focus(QPushButton* button) {
    // The window has to be active first: focusWidget() answers only for the active window, so
    // without the wait the last check could find no widget at all.
    QWidget* window = button->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    button->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), button);
}

TEST_F(Keyboard, return_and_enter_press_the_focused_button_of_each_window) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        // Each key starts with a form of its own; the end of the pass resets `form` and lets
        // closed windows go before the next one opens.
        Form1& f = Open();
        messages.clear();
        Focus(f.Command9);
        // Qt marks the keypad's Enter with KeypadModifier, so that one modifier must not stop the
        // press. The later clicks send Enter without it, and both ways have to work.
        QTest::keyClick(QApplication::focusWidget(), key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(messages, std::vector<std::string>{"Βάλε πρώτα το αρχείο εξόδου"});

        f.ShowHelp();
        Focus(f.helpWindow()->Command1);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_FALSE(f.helpWindow()->isVisible());

        f.ListResiduals();
        Focus(f.residualsWindow()->Command1);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_FALSE(f.residualsWindow()->isVisible());

        ComputeFourPoints({1, 2});
        f.ShowPlot();
        // Closing destroys this window instead of hiding it. The QPointer turns null when that
        // happens, where a plain pointer would be left dangling.
        QPointer<PlotWindow> plot = f.plotWindow();
        ASSERT_NE(plot, nullptr);
        Focus(plot->Command4);
        QTest::keyClick(QApplication::focusWidget(), key);
        SettleClosedWindows();
        EXPECT_TRUE(plot.isNull()) << "the close button closes the window";
        form.reset();
        SettleClosedWindows();
    }
}

TEST_F(Keyboard, return_elsewhere_held_or_with_a_modifier_presses_nothing) {
    Form1& f = Open();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.Check(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.Check(1), Qt::Key_Return);
    EXPECT_FALSE(f.Check(1)->isChecked());

    f.Command3->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.Command3, Qt::Key_Return, Qt::ControlModifier);
    // keyClick sends a fresh press and release, never an auto-repeat, so the event of a held key
    // is built by hand.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/true);
    QApplication::sendEvent(f.Command3, &held);
    EXPECT_TRUE(messages.empty());
}

// What the button looks like on screen.
QImage Look(QWidget* widget) { return widget->grab().toImage(); }

TEST_F(Keyboard, the_first_focus_is_drawn_as_after_tab) {
    Form1& f = Open();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_EQ(QApplication::focusWidget(), f.Command1);
    // Grabbed before any key is sent: Qt styles may hold back the focus frame until the keyboard
    // has moved the focus, and this picture must already have it.
    const QImage atStart = Look(f.Command1);
    QTest::keyClick(f.Command1, Qt::Key_Tab);
    const QImage unfocused = Look(f.Command1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), f.Command1);
    EXPECT_EQ(atStart, Look(f.Command1));
    // Without this check a button that never draws its focus would pass the comparison above.
    EXPECT_NE(atStart, unfocused) << "the focus shows";
}

}  // namespace
}  // namespace polyfit::ui::testing
