// What a screen reader finds, read through the toolkit's accessibility
// interface: the painted lines of the help and residuals windows, the names
// of the result labels and the value of σ0 in full, and a description of
// the picture.

#include <string>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "engine/terms.h"
#include "report/number_text.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"
#include "ui/texts.h"

namespace polyfit::ui::testing {
namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The window's read-only text among its accessible children.
QAccessibleInterface* TextOf(QWidget* window) {
    QAccessibleInterface* iface = Accessible(window);
    if (iface == nullptr) return nullptr;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child != nullptr && child->role() == QAccessible::EditableText) {
            EXPECT_EQ(iface->indexOfChild(child), i);
            EXPECT_EQ(child->parent(), iface);
            return child;
        }
    }
    return nullptr;
}

// What that text holds, read through its text interface, "" when there is
// none. Its name is short, the window's title, never the whole listing.
QString ShownText(QWidget* window) {
    QAccessibleInterface* text = TextOf(window);
    if (text == nullptr) return {};
    EXPECT_TRUE(text->state().readOnly);
    EXPECT_EQ(text->text(QAccessible::Name), window->windowTitle());
    QAccessibleTextInterface* lines = text->textInterface();
    if (lines == nullptr) return QStringLiteral("(no text interface)");
    return lines->text(0, lines->characterCount());
}

using ScreenReader = WindowTest;

TEST_F(ScreenReader, reads_the_help_lines_as_they_are_shown_beside_the_return_button) {
    Form1& f = Open();
    f.ShowHelp();
    QStringList lines;
    for (std::string_view line : kHelpLines) lines << ToQString(line);
    for (std::string_view line : kSigmaHelpLines) lines << ToQString(line);
    const QString text = ShownText(f.helpWindow());
    EXPECT_EQ(text, lines.join(QLatin1Char('\n')));
    EXPECT_EQ(Accessible(f.helpWindow()->Command1)->text(QAccessible::Name),
              QStringLiteral("Επιστροφή"));
    EXPECT_EQ(Accessible(f.helpWindow()->Command1)->parent()->object(), f.helpWindow());

    // A second copy is read whole, the part scrolled away as well.
    f.ShowHelp();
    const QStringList twice = ShownText(f.helpWindow()).split(QLatin1Char('\n'));
    ASSERT_EQ(twice.size(), 2 * lines.size());
    EXPECT_EQ(twice.mid(0, lines.size()), lines);
    EXPECT_EQ(twice.mid(lines.size()), lines);
}

TEST_F(ScreenReader, reads_the_residual_lines_with_their_column_and_nothing_once_hidden) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    f.ListResiduals();
    EXPECT_EQ(
        ShownText(f.residualsWindow()),
        QStringLiteral(" 1       -0.3000\n 2       0.9000\n 3       -0.9000\n 4       0.3000"));
    // The click hides the window, and its text must then be empty even though the residuals were
    // listed before.
    f.residualsWindow()->Command1->click();
    EXPECT_EQ(ShownText(f.residualsWindow()), QString());
}

// A screen reader walks the listing a line at a time with the caret: Down
// moves it to the next line's start, Up back, End to the line's end.
TEST_F(ScreenReader, walks_the_residuals_line_by_line) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    f.ListResiduals();
    QAccessibleInterface* text = TextOf(f.residualsWindow());
    ASSERT_NE(text, nullptr);
    QAccessibleTextInterface* lines = text->textInterface();
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(f.residualsWindow()->focusPolicy() & Qt::TabFocus);
    auto lineAtCaret = [lines] {
        int start = 0, end = 0;
        return lines->textAtOffset(lines->cursorPosition(), QAccessible::LineBoundary, &start, &end)
            .trimmed();
    };
    EXPECT_EQ(lineAtCaret(), QStringLiteral("1       -0.3000"));
    QTest::keyClick(f.residualsWindow(), Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(), QStringLiteral("2       0.9000"));
    QTest::keyClick(f.residualsWindow(), Qt::Key_Down);
    QTest::keyClick(f.residualsWindow(), Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(), QStringLiteral("4       0.3000"));
    QTest::keyClick(f.residualsWindow(), Qt::Key_Down);  // the last line stays
    EXPECT_EQ(lineAtCaret(), QStringLiteral("4       0.3000"));
    QTest::keyClick(f.residualsWindow(), Qt::Key_Up);
    EXPECT_EQ(lineAtCaret(), QStringLiteral("3       -0.9000"));
    QTest::keyClick(f.residualsWindow(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(lines->cursorPosition(), 0);
}

TEST_F(ScreenReader, names_each_result_after_its_term_and_reads_its_number) {
    Form1& f = Open(',');
    ComputeFourPoints({1, 2});
    for (int k = 1; k <= kTermCount; ++k) {
        const QString caption = ToQString(TermCatalogue()(k).caption);
        for (const auto& [label, quantity] :
             {std::pair{f.Label(k + 1), QStringLiteral(", συντελεστής")},
              std::pair{f.Label(k + 18), QStringLiteral(", τυπική απόκλιση")}}) {
            QAccessibleInterface* iface = Accessible(label);
            EXPECT_EQ(iface->text(QAccessible::Name), caption + quantity + ": " + label->text());
            EXPECT_EQ(iface->text(QAccessible::Description), label->text());
        }
    }
    EXPECT_EQ(Accessible(f.Label(3))->text(QAccessible::Name),
              QStringLiteral("A2 X, συντελεστής: 0,8"));
    EXPECT_EQ(Accessible(f.Label(3))->text(QAccessible::Description), QStringLiteral("0,8"));
    EXPECT_EQ(Accessible(f.Label(18))->text(QAccessible::Name),
              QStringLiteral("Variance Factor, σ0: ") + ToQString(NumberText(state.Sigma0, ',')));
}

// After a compute the focus stays on the button: the summary reaches a
// screen reader as a notification, which it speaks as it appears.
TEST_F(ScreenReader, hears_a_summary_of_each_fit_and_of_each_write) {
    Form1& f = Open(',');
    ComputeFourPoints({1, 2});
    QAccessibleInterface* status = Accessible(f.Status);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->role(), QAccessible::Notification);
    EXPECT_EQ(status->text(QAccessible::Name),
              QStringLiteral("Υπολογίστηκαν 2 συντελεστές· σ0 = 0,9487"));
    EXPECT_TRUE(f.Status->isVisible());
    QTest::mouseClick(f.Check(2), Qt::LeftButton);
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    EXPECT_TRUE(status->text(QAccessible::Name)
                    .startsWith(QStringLiteral("Υπολογίστηκε 1 συντελεστής· σ0 = ")))
        << status->text(QAccessible::Name).toStdString();
    ChooseOutput(PathIn("report.txt"));
    QTest::mouseClick(f.Command9, Qt::LeftButton);
    EXPECT_TRUE(status->text(QAccessible::Name)
                    .startsWith(QStringLiteral("Η αναφορά γράφτηκε στο report.txt")));
}

// Voice control and switch access tick a box through its toggle action,
// which never clicks it: the selection follows the box all the same.
TEST_F(ScreenReader, a_box_ticked_through_its_action_is_a_selected_term) {
    Form1& f = Open();
    ChooseInput(WriteFile("four.obs", kFourPoints));
    for (int k : {1, 2}) {
        QAccessibleActionInterface* actions = Accessible(f.Check(k))->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        actions->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(f.Check(k)->isChecked());
    }
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(f.Label(3)->text(), QStringLiteral("0.8"));
}

// A screen reader tells a window from the controls inside it by its role.
TEST_F(ScreenReader, meets_each_window_as_a_window_and_the_plot_table_by_its_name) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    f.ShowPlot();
    f.ShowHelp();
    f.ListResiduals();
    for (QWidget* window :
         std::initializer_list<QWidget*>{&f, f.plotWindow(), f.helpWindow(), f.residualsWindow()}) {
        EXPECT_EQ(Accessible(window)->role(), QAccessible::Window)
            << window->objectName().toStdString();
        EXPECT_EQ(Accessible(window)->text(QAccessible::Name), window->windowTitle());
    }
    EXPECT_EQ(Accessible(f.plotWindow()->Table)->text(QAccessible::Name),
              QStringLiteral("Πίνακας παρατηρήσεων και υπολοίπων"));
}

// Points a hair off a line: σ0 ≈ 6·10⁻⁶, below what the label's mask shows.
constexpr const char* kAlmostALine =
    "Σχεδόν ευθεία\n1\n1, 1\n2, 2.00001\n3, 3\n4, 4.00001\n999, 0\n";

TEST_F(ScreenReader, and_the_pointer_get_sigma0_in_full_where_its_label_shows_only_the_mask) {
    Form1& f = Open(',');
    // Before any computation the tool tip already gives a value, a plain 0.
    EXPECT_EQ(f.Label(18)->toolTip(), QStringLiteral("σ0 = 0"));
    ChooseInput(WriteFile("line.obs", kAlmostALine));
    Tick({1, 2});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    // The second and fourth points lie 0.00001 above the line y = x. The fit leaves a sum of
    // squares of 0.8·10⁻¹⁰, which over 4 - 2 = 2 degrees of freedom gives σ0 ≈ 6.3·10⁻⁶. The two
    // bounds make sure the case is the intended one: not zero, yet zero when rounded to four
    // decimals.
    ASSERT_GT(state.Sigma0, 0.0);
    ASSERT_LT(state.Sigma0, 0.00005);
    // The mask drops the zeros too, so the separator is all that is left on the label.
    EXPECT_EQ(f.Label(18)->text(), QStringLiteral(","));
    const QString whole = QStringLiteral("σ0 = ") + ToQString(NumberText(state.Sigma0, ','));
    EXPECT_TRUE(whole.contains(QStringLiteral("E-06"))) << whole.toStdString();
    EXPECT_EQ(f.Label(18)->toolTip(), whole);
    EXPECT_EQ(Accessible(f.Label(18))->text(QAccessible::Description), whole);
}

TEST_F(ScreenReader, hears_what_the_picture_plots_with_n_and_sigma0) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    f.ShowPlot();
    ASSERT_NE(f.plotWindow(), nullptr);
    QAccessibleInterface* picture = Accessible(f.plotWindow()->View);
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("Γράφημα"));
    const QString description = picture->text(QAccessible::Description);
    // The residuals of these points are -0.3, 0.9, -0.9 and 0.3. Their squares add up to 1.8, and
    // over 4 - 2 = 2 degrees of freedom that is 0.9, whose root is 0.949. Each part is looked for
    // separately, so the order and the words between them are left open.
    for (const char* part : {"Τέσσερα σημεία", "dx = ", "n = 4", "σ0 = 0.949", "υπόλοιπα"}) {
        EXPECT_TRUE(description.contains(QString::fromUtf8(part)))
            << part << " in " << description.toStdString();
    }
}

}  // namespace
}  // namespace polyfit::ui::testing
