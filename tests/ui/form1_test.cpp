// The main window: its controls at start, the file choices, compute with its
// two checks and the labels it fills, write, notice, finish and the keyboard.

#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "tests/ui/window_fixture.h"
#include "ui/texts.h"

namespace polyfit::ui::testing {
namespace {

// Label1 and Label34 are compared with this whole text, so its 22 leading spaces count as much as
// the word.
const QString kNoFile = QString(22, QLatin1Char(' ')) + QStringLiteral("Κανένα");

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Rows first … last show this coefficient and this deviation.
void ExpectRows(const Form1& f, int first, int last, const std::string& coefficient,
                const std::string& deviation) {
    // Row k has its coefficient in Label k+1 and its deviation in Label k+18: row 1 reads Label2
    // and Label19, row 15 reads Label16 and Label33. Label17 and Label18 lie between the two
    // columns and belong to no row, so callers check them apart.
    for (int k = first; k <= last; ++k) {
        // The checks below are the same two lines for each row; the trace tells which row failed.
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_EQ(Text(f.Label(k + 1)), coefficient);
        EXPECT_EQ(Text(f.Label(k + 18)), deviation);
    }
}

// Label2 … Label33: coefficients, "Variance Factor" and its value, deviations.
std::vector<std::string> ResultTexts(const Form1& f) {
    // The texts are copied out, so a list taken before a click can be compared with one taken
    // after it. The caption in Label17 is in the list too, so a change to it would also show.
    std::vector<std::string> texts;
    for (int n = 2; n <= 33; ++n) {
        texts.push_back(Text(f.Label(n)));
    }
    return texts;
}

using MainWindowAtStart = WindowTest;

// Zeros in both columns mean that nothing has been computed yet. A first run that is refused looks
// different: it leaves the deviations empty.
TEST_F(MainWindowAtStart, shows_no_file_zero_results_and_unticked_boxes) {
    Form1& f = Open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Πολυωνυμική προσαρμογή δεδομένων"));
    EXPECT_EQ(f.Label(1)->text(), kNoFile);
    EXPECT_EQ(f.Label(34)->text(), kNoFile);
    EXPECT_EQ(f.Label(17)->text(), QStringLiteral("Variance Factor"));
    ExpectRows(f, 1, kTermCount, "0", "0");
    // Each box is checked twice, as the widget shows it and as the state stores it, since the two
    // could disagree.
    for (int k = 1; k <= kTermCount; ++k) {
        EXPECT_FALSE(f.Check(k)->isChecked()) << k;
        EXPECT_EQ(state.TermSelection(k), 0) << k;
    }
    EXPECT_EQ(Text(f.Label(18)), "0");
    EXPECT_EQ(f.Check(14)->text(), QStringLiteral("A14 ^Y6"));
    EXPECT_FALSE(state.InputChosen());
    EXPECT_FALSE(state.OutputChosen());
}

TEST_F(MainWindowAtStart, names_every_control_and_has_no_fifth_button) {
    Form1& f = Open();
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command6", "Command7",
                             "Command8", "Command9", "Command10", "Command11", "Command12"}) {
        EXPECT_NE(f.findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;
    }
    EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("Command5")), nullptr);
    // findChildren searches the whole window, so this count also catches a push button with a name
    // outside the list above. PreciseCheck is a check box and does not count.
    EXPECT_EQ(f.findChildren<QPushButton*>().size(), 11);
    for (int k = 1; k <= kTermCount; ++k) {
        // The accessor and the object name must lead to the same widget; a box stored under the
        // wrong number fails here.
        EXPECT_EQ(f.findChild<QCheckBox*>(QStringLiteral("Check%1").arg(k)), f.Check(k));
    }
    for (int n = 1; n <= kLabelCount; ++n) {
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("Label%1").arg(n)), f.Label(n));
    }
}

// At 96 DPI a twip is a 15th of a pixel: the window and its controls have
// the sizes they were drawn with.
TEST_F(MainWindowAtStart, has_the_window_and_control_sizes_it_was_drawn_with_at_96_dpi) {
    Form1& f = Open();
    // The pixel sizes below hold only at 96 DPI, so at another resolution the test stops here
    // instead of failing on each size. The width of 736 pixels, for example, is 11040 twips at 15
    // to the pixel.
    ASSERT_EQ(f.logicalDpiX(), 96);
    ASSERT_EQ(f.logicalDpiY(), 96);
    EXPECT_EQ(f.size(), QSize(736, 428));
    EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "the window must not resize";
    // Row 15 of the term table, the narrow standard deviation of row 5, and
    // a button: 16.8 pixels round to 17, 64.8 to 65.
    EXPECT_EQ(f.Check(15)->geometry(), QRect(16, 344, 65, 17));
    EXPECT_EQ(f.Label(23)->geometry(), QRect(248, 104, 161, 17));
    EXPECT_EQ(f.Command7->geometry(), QRect(472, 312, 185, 25));
}

// A default or autoDefault button can be pressed by Enter without being clicked, and an '&' in a
// button's text would give it an Alt shortcut. Each button is checked for all three.
TEST_F(MainWindowAtStart, gives_no_button_the_enter_or_escape_role) {
    Form1& f = Open();
    for (QPushButton* button : f.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->text().contains(QLatin1Char('&')));
    }
}

TEST_F(MainWindowAtStart, moves_the_focus_with_tab_in_the_listed_order) {
    Form1& f = Open();
    // Qt gives keyboard focus to a widget only in the active window; until the window is active,
    // focusWidget() may be null and Tab has nowhere to go.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // «Δεδομένα» comes right after the input button it stands beside.
    std::vector<std::string> expected = {"Command1", "Command11", "Command2"};
    for (int k = 1; k <= kTermCount; ++k) {
        expected.push_back("Check" + std::to_string(k));
    }
    // The plot button comes right after the residuals, the statistics
    // right after the plot.
    expected.insert(expected.end(), {"Command3", "Command4", "Command10", "Command12", "Command6",
                                     "Command7", "Command8", "Command9", "PreciseCheck",
                                     "Command1"});
    std::vector<std::string> seen;
    // The focus is noted before Tab is pressed, so the first entry is the control that has the
    // focus when the window opens. A control added to the tab order must also be added to the
    // expected list at its place.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The next two lines use the focus widget directly, so a null one has to end the test
        // here.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        seen.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
}

using PreciseCheckBox = WindowTest;

// Far from zero the default refuses the fit; the box asks for the precise
// computation, which makes it, and the next window starts ticked as the
// student left it.
TEST_F(PreciseCheckBox, asks_for_the_precise_computation_and_is_remembered) {
    Form1& f = Open();
    EXPECT_FALSE(f.PreciseCheck->isChecked());
    // Eleven points with x from 1000000 to 1000010 and y going 0, 1, 2, 0, 1 and so on. Being so
    // far from zero relative to their spread, the x values make the powers of x nearly dependent
    // on one another.
    std::string text = "Μακριά\n1\n";
    for (int i = 0; i <= 10; ++i)
        text += std::to_string(1000000 + i) + ", " + std::to_string(i % 3) + "\n";
    ChooseInput(WriteFile("far.obs", text + "999, 0\n"));
    Tick({1, 2, 5});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    // PreciseComputation is what the box asks for, PreciseResults is how the results were made.
    // Ticking sets the first at once; the second turns true only after the next compute.
    EXPECT_FALSE(state.PreciseResults);
    QTest::mouseClick(f.PreciseCheck, Qt::LeftButton);
    EXPECT_TRUE(state.PreciseComputation);
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    // Still one message: the second run was accepted and said nothing. Label6 below is the
    // coefficient of row 5, one of the three ticked terms.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(state.PreciseResults);
    EXPECT_NE(f.Label(6)->text(), QStringLiteral("0"));

    // The state is replaced along with the window, so the tick can come back only from something
    // kept outside both. The reference f is not to be used after this line.
    form.reset();
    state = FitState();
    Form1& again = Open();
    EXPECT_TRUE(again.PreciseCheck->isChecked());
    EXPECT_TRUE(state.PreciseComputation);
}

using TermBoxes = WindowTest;

TEST_F(TermBoxes, store_two_when_ticked_and_zero_when_not) {
    Form1& f = Open();
    // Tick clicks the box, so it toggles: the same call ticks at first, unticks the second time
    // and ticks again the third. Tests that change a selection part way rely on this.
    Tick({3});
    EXPECT_EQ(state.TermSelection(3), 2);
    Tick({3});
    EXPECT_EQ(state.TermSelection(3), 0);
    Tick({3});
    EXPECT_TRUE(f.Check(3)->isChecked());
    EXPECT_EQ(state.TermSelection(3), 2) << "three clicks end ticked";
}

TEST_F(TermBoxes, change_no_label_until_the_next_compute) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    const std::string coefficient = Text(f.Label(3));
    // Term 2 was ticked by the first fit, so this unticks it and ticks 5. The selection is now 1
    // and 5, hence the count of two below, while rows 2 and 5 still show the fit of 1 and 2.
    Tick({2, 5});
    EXPECT_EQ(Text(f.Label(3)), coefficient);
    EXPECT_EQ(Text(f.Label(6)), "0");
    EXPECT_EQ(CountSelectedTerms(state), 2);
}

using FileChoice = WindowTest;

TEST_F(FileChoice, offers_all_files_then_text_files_and_knows_input_from_output) {
    Open();
    ChooseInput(PathIn("a.obs"));
    ChooseOutput(PathIn("report.txt"));
    ASSERT_EQ(dialogCalls.size(), 2u);
    const QStringList filters = {QStringLiteral("All Files (*)"),
                                 QStringLiteral("Text Files (*.txt)")};
    // The lists are compared in order, so swapping the two filters fails as well.
    EXPECT_EQ(dialogCalls[0].filters, filters);
    EXPECT_EQ(dialogCalls[1].filters, filters);
    EXPECT_EQ(dialogCalls[0].role, FileRole::Input);
    EXPECT_EQ(dialogCalls[1].role, FileRole::Output);
}

TEST_F(FileChoice, stores_and_shows_each_path_and_replaces_it_on_a_second_choice) {
    Form1& f = Open();
    // Neither input file exists: a choice stores and shows the path without needing the file,
    // which is read later.
    ChooseInput(PathIn("first.obs"));
    ChooseInput(PathIn("second.obs"));
    ChooseOutput(PathIn("report.txt"));
    EXPECT_EQ(QString::fromStdString(state.InputPath), PathIn("second.obs"));
    EXPECT_EQ(f.Label(1)->text(), PathIn("second.obs"));
    EXPECT_EQ(QString::fromStdString(state.OutputPath), PathIn("report.txt"));
    EXPECT_EQ(f.Label(34)->text(), PathIn("report.txt"));
    EXPECT_TRUE(state.InputChosen());
    EXPECT_TRUE(state.OutputChosen());
    EXPECT_FALSE(QFile::exists(PathIn("report.txt"))) << "choosing the output writes nothing";
}

TEST_F(FileChoice, cancelled_keeps_path_label_and_flag) {
    Form1& f = Open();
    // An empty answer stands for a cancelled dialog. It is tried first with nothing chosen and
    // then over an earlier choice, because a cancel could also go wrong by clearing the path it
    // should keep.
    AnswerDialogWith(std::nullopt);
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    QTest::mouseClick(f.Command6, Qt::LeftButton);
    EXPECT_EQ(f.Label(1)->text(), kNoFile);
    EXPECT_EQ(f.Label(34)->text(), kNoFile);
    EXPECT_FALSE(state.InputChosen());
    EXPECT_FALSE(state.OutputChosen());

    ChooseInput(PathIn("kept.obs"));
    AnswerDialogWith(std::nullopt);
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_EQ(f.Label(1)->text(), PathIn("kept.obs"));
    EXPECT_EQ(QString::fromStdString(state.InputPath), PathIn("kept.obs"));
    EXPECT_TRUE(state.InputChosen());
}

TEST_F(FileChoice, suggests_the_report_after_the_input_and_gives_a_bare_name_txt) {
    Form1& f = Open();
    ChooseOutput(PathIn("before-any-input"));
    // Without an input there is no name to build the report's from, so the dialog starts in a
    // folder and not at a file.
    EXPECT_TRUE(QFileInfo(dialogCalls.back().startFolder).isDir()) << "no name to suggest yet";
    EXPECT_EQ(QString::fromStdString(state.OutputPath), PathIn("before-any-input.txt"));

    ChooseInput(PathIn("lab3.obs"));
    // The same kind of bare name that became a .txt as output stays as typed for an input, since
    // it must match a file that is already there.
    ChooseInput(PathIn("data"));
    EXPECT_EQ(QString::fromStdString(state.InputPath), PathIn("data")) << "input names stay";
    ChooseInput(PathIn("lab3.obs"));
    // An ending is added only where there is none. A lone final dot counts as none and is not
    // doubled, so "myreport." gives "myreport.txt", while "report.dat" keeps its own ending.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"myreport", "myreport.txt"},
                 {"myreport.", "myreport.txt"},
                 {"report.dat", "report.dat"},
                 {"lab3-αναφορά.txt", "lab3-αναφορά.txt"}};
    for (const auto& c : cases) {
        ChooseOutput(PathIn(QString::fromUtf8(c.typed)));
        // The suggestion follows the input file each time and not the output chosen in the round
        // before.
        EXPECT_EQ(dialogCalls.back().startFolder, PathIn(QStringLiteral("lab3-αναφορά.txt")));
        EXPECT_EQ(QString::fromStdString(state.OutputPath), PathIn(QString::fromUtf8(c.written)));
        EXPECT_EQ(f.Label(34)->text(), PathIn(QString::fromUtf8(c.written)));
    }
}

TEST_F(FileChoice, shows_a_path_with_markup_characters_as_it_is) {
    Form1& f = Open();
    ChooseInput(PathIn("<b>bold</b> & co.obs"));
    EXPECT_EQ(f.Label(1)->text(), PathIn("<b>bold</b> & co.obs"));
    // A QLabel's text() returns the raw string even when the label draws it as rich text, so the
    // check above would pass with the path shown in bold. The plain format is what keeps the tags
    // visible.
    EXPECT_EQ(f.Label(1)->textFormat(), Qt::PlainText);
}

using ComputeChecks = WindowTest;

// Both conditions fail here, no term and no input, yet one message comes: the check for terms is
// made first and ends the press.
TEST_F(ComputeChecks, ask_for_a_term_first_even_without_an_input_file) {
    Form1& f = Open();
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<std::string>{
                            " Για να λειτουργήσει το πρόγραμμα θα πρέπει να τσεκάρεις μία ή "
                            "περισσότερες παραμέτρους"});
    EXPECT_EQ(messages.front().substr(0, 1), " ");
}

TEST_F(ComputeChecks, then_ask_for_the_input_file_and_leave_the_labels) {
    Form1& f = Open();
    Tick({1});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<std::string>{
                            " Για να λειτουργήσει το πρόγραμμα θα πρέπει να βάλεις το αρχείο "
                            "εισόδου"});
    // The deviations stay "0" and are not emptied: a press stopped by these checks is not a
    // refused run.
    EXPECT_EQ(Text(f.Label(2)), "0");
    EXPECT_EQ(Text(f.Label(19)), "0");
    EXPECT_EQ(Text(f.Label(18)), "0");
}

// The labels under both decimal separators.
class ComputeResults : public WindowTest, public ::testing::WithParamInterface<char> {
  protected:
    // The text as it reads under "." ; the window must show it with the
    // separator in force.
    std::string Local(std::string text) const {
        // Each point is replaced, also one with no digit before it: ".9487" becomes ",9487" and a
        // lone "." becomes ",".
        for (char& c : text) {
            if (c == '.') c = GetParam();
        }
        return text;
    }
};

TEST_P(ComputeResults, fill_every_row_after_a_complete_fit) {
    Form1& f = Open(GetParam());
    ComputeFourPoints({1, 2});
    EXPECT_TRUE(messages.empty());
    // The points are (1,1), (2,3), (3,2), (4,4). Both means are 2.5, the products of the
    // deviations sum to 4 and the squares in x to 5, so the slope is 4/5 = 0.8 and the constant
    // 2.5 - 0.8 * 2.5 = 0.5.
    EXPECT_EQ(Text(f.Label(2)), Local("0.5"));
    EXPECT_EQ(Text(f.Label(3)), Local("0.8"));
    // sqrt(0.9 * 1.5) and sqrt(0.9 * 0.2); the last digits are the solver's.
    EXPECT_EQ(Text(f.Label(19)).substr(0, 13), Local("1.16189500386"));
    EXPECT_EQ(Text(f.Label(20)).substr(0, 13), Local("0.42426406871"));
    ExpectRows(f, 3, kTermCount, "0", "0");
    // The squared residuals sum to 1.8, which over 4 - 2 = 2 degrees of freedom gives 0.9. The
    // label shows its square root, 0.9487, to four decimals and without the leading zero.
    EXPECT_EQ(Text(f.Label(18)), Local(".9487"));
}

TEST_P(ComputeResults, show_zeros_and_empty_deviations_when_the_first_run_is_refused) {
    Form1& f = Open(GetParam());
    ComputeFourPoints({1, 3});  // A3 is a term in Y, the file has one variable
    ASSERT_EQ(messages.size(), 1u) << "the run shows its own message";
    // With no earlier fit to fall back on, the deviations are empty and the variance value is a
    // separator without digits. A window that has not computed shows "0" in these places.
    ExpectRows(f, 1, kTermCount, "0", "");
    EXPECT_EQ(Text(f.Label(18)), Local("."));
}

TEST_P(ComputeResults, show_the_earlier_fit_again_after_a_refused_run) {
    Form1& f = Open(GetParam());
    ComputeFourPoints({1, 2});
    const std::vector<std::string> before = ResultTexts(f);

    // Terms 1 and 2 stay ticked and A3 joins them. The file has no Y, so the run is refused as a
    // whole, and the whole earlier set of labels must stand.
    Tick({3});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ResultTexts(f), before);
}

// y = 1 + x + … + x⁵ at x = 0 … 20, fitted with all six terms: the results
// keep about 8 of their 15 digits.
std::string FifthDegree() {
    std::string text = "Πέμπτου βαθμού\n1\n";
    for (int x = 0; x <= 20; ++x) {
        long y = 0;
        // Six rounds of y * x + 1 build the sum from the highest power down: for x = 2 they give
        // 1, 3, 7, 15, 31, 63, which is 1 + 2 + 4 + 8 + 16 + 32. The largest value, 3368421 at x =
        // 20, fits a 32-bit long.
        for (int p = 0; p <= 5; ++p) y = y * x + 1;
        text += std::to_string(x) + ", " + std::to_string(y) + "\n";
    }
    return text + "999, 0\n";
}

TEST_P(ComputeResults, warn_of_lost_digits_once_the_labels_show_the_results) {
    Form1& f = Open(GetParam());
    ChooseInput(WriteFile("fifth.obs", FifthDegree()));
    Tick({1, 2, 5, 7, 9, 11});
    std::vector<std::string> labelsWhenWarned;
    std::vector<std::string> warnings;
    {
        // A warning, in its own box, and plain words first.
        ScopedWarningHook watch([&](const std::string& text) {
            warnings.push_back(text);
            labelsWhenWarned = ResultTexts(f);
        });
        QTest::mouseClick(f.Command3, Qt::LeftButton);
    }
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 can match only at the start, so this asks that the warning begin with
    // these words; what follows them is left free.
    EXPECT_EQ(warnings[0].rfind("Από τα 15 ψηφία των αποτελεσμάτων μόνο τα πρώτα 8 περίπου είναι "
                                "αξιόπιστα",
                                0),
              0u)
        << warnings[0];
    EXPECT_EQ(labelsWhenWarned, ResultTexts(f));
    // The comparison above would also hold for labels that were never filled; a coefficient other
    // than "0" rules that out.
    EXPECT_NE(Text(f.Label(2)), "0");
}

// The names are spelled out because GoogleTest accepts only letters, digits and underscores in
// them, not the '.' and ',' themselves.
INSTANTIATE_TEST_SUITE_P(DecimalSeparators, ComputeResults, ::testing::Values('.', ','),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return info.param == ',' ? std::string("comma") : std::string("point");
                         });

using WriteButton = WindowTest;

TEST_F(WriteButton, asks_for_the_output_file_and_touches_nothing) {
    Form1& f = Open();
    QTest::mouseClick(f.Command9, Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<std::string>{"Βάλε πρώτα το αρχείο εξόδου"});
    EXPECT_TRUE(QDir(PathIn("")).entryList(QDir::Files).isEmpty());
}

TEST_F(WriteButton, writes_the_report_of_the_last_fit_to_the_chosen_file) {
    Form1& f = Open();
    ChooseInput(WriteFile("four.obs", kFourPoints));
    ChooseOutput(PathIn("report.txt"));
    Tick({1, 2});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    QTest::mouseClick(f.Command9, Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    QFile report(PathIn("report.txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.startsWith("Τέσσερα σημεία\r\n"));
    // The fourth residual: the fit gives 0.5 + 0.8 * 4 = 3.7 at x = 4, and the observation is 4,
    // which leaves 0.3. The report ends its lines with CR LF on every platform.
    EXPECT_TRUE(text.contains("\r\n 4       0.3000\r\n"));
}

// The same report written again replaces its file without a word; any
// other file is replaced only when the user says so, and the line under the
// output file tells what the press did.
TEST_F(WriteButton, asks_before_replacing_a_file_that_is_not_a_report_of_these_results) {
    Form1& f = Open();
    const std::string other = "Άλλες μετρήσεις\n1\n1, 5\n2, 6\n999, 0\n";
    const QString four = WriteFile("four.obs", kFourPoints);
    const QString five = WriteFile("other.obs", other);
    // A file that cannot be opened reads as empty text, so a missing file fails the comparisons
    // below instead of stopping the test.
    auto read = [this](const char* name) {
        QFile file(PathIn(QString::fromUtf8(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    auto write = [&f] { QTest::mouseClick(f.Command9, Qt::LeftButton); };
    ChooseInput(four);
    Tick({1, 2});
    QTest::mouseClick(f.Command3, Qt::LeftButton);

    // A name the dialog never asked about: "kept" became "kept.txt", which
    // holds the observations of another day.
    WriteFile("kept.txt", other);
    ChooseOutput(PathIn("kept"));
    write();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.back(),
              "Το αρχείο εξόδου υπάρχει ήδη και δεν είναι αναφορά αυτών των αποτελεσμάτων:\n" +
                  PathIn("kept.txt").toStdString() +
                  "\nΑν γραφτεί η αναφορά, ό,τι έχει τώρα το αρχείο θα χαθεί. Να αντικατασταθεί;");
    // The question is answered no until answerQuestions is set, so the file must still hold its
    // old content and the status line must say that nothing was written.
    EXPECT_EQ(read("kept.txt"), other);
    EXPECT_EQ(f.Status->text(), QStringLiteral("Η αναφορά δεν γράφτηκε."));
    answerQuestions = true;
    write();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(read("kept.txt").rfind("Τέσσερα σημεία\r\n", 0), 0u);
    EXPECT_TRUE(
        f.Status->text().startsWith(QStringLiteral("Η αναφορά γράφτηκε στο kept.txt (")))
        << f.Status->text().toStdString();
    answerQuestions = false;

    // Its own report again, after another fit of the same file: no question.
    Tick({2});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    write();
    EXPECT_EQ(questions.size(), 2u);

    // Another file's results over that report: asked, and kept.
    const std::string fourReport = read("kept.txt");
    ChooseInput(five);
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    write();
    EXPECT_EQ(questions.size(), 3u);
    // The answer is no again, so the report of the four points must be unchanged to the last
    // character.
    EXPECT_EQ(read("kept.txt"), fourReport);

    // A file the dialog asked about and the user chose to replace: no
    // second question. A report of the same title from an earlier day
    // neither.
    ChooseOutput(four);
    ASSERT_TRUE(f.CommonDialog1.ReplacementConfirmed());
    // An input is chosen between the confirmation and the write, and the confirmation for the
    // output must survive it. If it were lost, the question would come, be answered no, and
    // four.obs would keep its observations.
    ChooseInput(five);
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    write();
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(read("four.obs").rfind("Άλλες μετρήσεις\r\n", 0), 0u);
    // The new window carries no confirmation over from the old one. The reference f went with that
    // window, so the rest of the test reaches the controls through form.
    form.reset();
    Open();
    ChooseInput(five);
    Tick({1});
    ChooseOutput(PathIn("four"));  // four.txt: never asked about, never written
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // The file appears only after its name was chosen, so no confirmation in the dialog can
    // explain the silence that follows. What allows the replacement is the content: a report with
    // the title of the current results.
    WriteFile("four.txt", read("four.obs"));
    QTest::mouseClick(form->Command9, Qt::LeftButton);
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// After another input file is chosen, or one is refused, the results
// shown are still those of the last fit: the line under them names its file.
TEST_F(WriteButton, the_results_name_their_file_while_another_input_is_shown) {
    Form1& f = Open();
    // isHidden tells whether the line itself was hidden, whatever the state of the window around
    // it. It stays hidden both before any fit and while the input shown is the one that was
    // fitted.
    EXPECT_TRUE(f.ResultsOf->isHidden());
    ComputeFourPoints({1, 2});
    EXPECT_TRUE(f.ResultsOf->isHidden());
    ChooseInput(WriteFile("broken.obs", "Χαλασμένο\n1\n1, x\n999, 0\n"));
    // Choosing another input is enough to bring the line up; no compute has been tried on the new
    // file yet.
    EXPECT_FALSE(f.ResultsOf->isHidden());
    EXPECT_EQ(f.ResultsOf->text(), QStringLiteral("Τα αποτελέσματα είναι του αρχείου four.obs"));
    EXPECT_EQ(f.ResultsOf->toolTip(), PathIn("four.obs"));
    QTest::mouseClick(f.Command3, Qt::LeftButton);  // refused
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(f.ResultsOf->isHidden());
    // Going back to the fitted file hides the line without a new compute, since the results again
    // belong to the input shown.
    ChooseInput(PathIn("four.obs"));
    EXPECT_TRUE(f.ResultsOf->isHidden());
}

TEST_F(WriteButton, before_any_compute_writes_the_initial_values) {
    Form1& f = Open();
    ChooseOutput(PathIn("empty.txt"));
    QTest::mouseClick(f.Command9, Qt::LeftButton);
    QFile report(PathIn("empty.txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The report ends at the heading of the residuals: with no fit made there are no rows to put
    // under it.
    EXPECT_TRUE(report.readAll().endsWith("       Υπόλοιπα\r\n"));
}

using OtherButtons = WindowTest;

TEST_F(OtherButtons, information_names_the_authors_the_licence_and_the_address) {
    Form1& f = Open();
    QTest::mouseClick(f.Command7, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    const QString notice = QString::fromStdString(messages.front());
    // The size counts UTF-16 units, so a Greek letter is one here and two in the UTF-8 of the
    // message. The bounds leave room for small changes of wording but not for a lost or doubled
    // part.
    EXPECT_GT(notice.size(), 560);
    EXPECT_LT(notice.size(), 720);
    EXPECT_TRUE(notice.contains(QStringLiteral("MIT")));
    EXPECT_TRUE(notice.contains(QStringLiteral("The polyfit authors, 2026")));
    EXPECT_TRUE(notice.endsWith(QStringLiteral(": " POLYFIT_CONTACT))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QLatin1Char('\n')));
}

TEST_F(OtherButtons, finish_and_closing_the_main_window_both_end_the_program) {
    Form1& f = Open();
    int finished = 0;
    // The callback only counts and leaves the window open, so that one window can be ended both
    // ways, first by the button and then by closing it.
    f.SetFinish([&finished] { ++finished; });
    // The help is opened first, so finishing is tried after another window has been asked for.
    f.ShowHelp();
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_EQ(finished, 1);
    f.close();
    EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace polyfit::ui::testing
