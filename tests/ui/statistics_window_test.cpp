// The «Στατιστικά» window and what the statistics add to the plot window:
// the button, the numbers against R's for the four points, the prediction
// field, the copy, the meanings as tooltips and for a screen reader, the
// level that the picture's bands follow, a refused run, and a picture that
// keeps every byte while its bands are off.
//
// R's numbers for the four points:
//   x <- 1:4; y <- c(1, 3, 2, 4); f <- lm(y ~ x)
//   coef(summary(f)); confint(f)
//   predict(f, data.frame(x = 2.5), se.fit = TRUE, interval = "confidence")
//   predict(f, data.frame(x = 2.5), interval = "prediction", level = 0.99)

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>

#include "messages/statistics_texts.h"
#include "plot/scene.h"
#include "plot/svg_writer.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace polyfit::ui::testing {
namespace {

namespace texts = statistics_texts;

class StatisticsWindowTest : public WindowTest {
  protected:
    // Needs Open() first, because the clicks go to the fixture's form. The result is null if the
    // click opened no window, so callers assert on it before use.
    StatisticsWindow* FitFourPointsAndShow(std::initializer_list<int> terms = {1, 2}) {
        ComputeFourPoints(terms);
        QTest::mouseClick(form->Command12, Qt::LeftButton);
        return form->statisticsWindow();
    }
    // Reads the model rather than the painted view; the role selects the shown text, the tooltip
    // or the description for a screen reader.
    static QString Cell(QTableView* view, int row, int column, int role = Qt::DisplayRole) {
        return view->model()->index(row, column).data(role).toString();
    }
};

TEST_F(StatisticsWindowTest, its_button_keeps_the_window_layout_and_asks_for_a_fit_first) {
    Form1& f = Open();
    // Twips are 1/1440 inch and the layout is at 96 pixels an inch; adding 720, half the divisor,
    // rounds to nearest. For 372 twips, 372 * 96 = 35712, plus 720 is 36432, and divided by 1440
    // that gives 25, where plain division would cut 24.8 down to 24.
    auto px = [](int twips) { return (twips * 96 + 720) / 1440; };
    EXPECT_EQ(f.Command12->text(), QStringLiteral("Στατιστικά"));
    const QRect place(px(9720), px(3240), px(1215), px(372));
    EXPECT_EQ(f.Command12->geometry(), place);
    // In free room: on no other control.
    for (QWidget* other : f.findChildren<QWidget*>()) {
        // Only direct children of the form are compared, since geometry() is relative to the
        // parent and rectangles under different parents cannot be set against each other.
        if (other != f.Command12 && other->parentWidget() == &f && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(place)) << other->objectName().toStdString();
        }
    }
    // Nothing has been fitted yet, so the click must lead to the message and leave no window
    // behind.
    QTest::mouseClick(f.Command12, Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<std::string>{std::string(texts::kNoFitForStatistics)});
    EXPECT_EQ(f.statisticsWindow(), nullptr);
}

TEST_F(StatisticsWindowTest, shows_rs_numbers_with_their_meanings) {
    // The argument is the decimal mark of the numbers shown: 0.8 here, 0,8 in the tests that pass
    // a comma.
    Open('.');
    StatisticsWindow* w = FitFourPointsAndShow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Στατιστικά"));
    ASSERT_NE(w->statistics(), nullptr);
    EXPECT_EQ(w->statistics()->n, 4);

    // Seven significant digits of R's, the interval at the remembered 95 %.
    const QStringList a2 = {"A2 X", "0.8", "0.4242641", "1.886", "0.2", "−1.025461", "2.625461"};
    // Row 0 is the constant term, row 1 the slope. With 4 points and 2 terms there are 2 degrees
    // of freedom: t = 0.8 / 0.4242641 = 1.886, and 0.8 ± 4.302653 * 0.4242641 gives −1.025461 and
    // 2.625461. Negative numbers are shown with a true minus sign, not a hyphen.
    for (int c = 0; c < a2.size(); ++c) EXPECT_EQ(Cell(w->Coefficients, 1, c), a2[c]) << c;
    // The residual sum of squares is 1.8, so σ0 = √(1.8 / 2) = 0.9486833, and the constant's
    // deviation is σ0 * √(1/4 + 2.5² / 5) = 1.161895.
    EXPECT_EQ(Cell(w->Coefficients, 0, 2), QStringLiteral("1.161895"));
    EXPECT_EQ(w->Coefficients->model()->headerData(5, Qt::Horizontal).toString(),
              QStringLiteral("κάτω όριο 95 %"));
    // Each number says what it means, to the pointer and to a screen reader.
    EXPECT_EQ(Cell(w->Coefficients, 1, 4, Qt::ToolTipRole), ToQString(texts::kPMeaning));
    EXPECT_EQ(Cell(w->Coefficients, 1, 4, Qt::AccessibleDescriptionRole),
              ToQString(texts::kPMeaning));
    EXPECT_EQ(w->Coefficients->model()->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(),
              ToQString(texts::kPMeaning));
    // R² = 0.64; the fit's numbers are named and explained.
    bool r2 = false;
    // The row is found by its name, so its place in the table may change. The flag is needed
    // because a table without that row would otherwise pass unchecked. The value is 1 − 1.8 / 5 =
    // 0.64.
    for (int row = 0; row < w->FitNumbers->model()->rowCount(); ++row) {
        if (Cell(w->FitNumbers, row, 0) == ToQString(texts::kR2Name)) {
            r2 = true;
            EXPECT_EQ(Cell(w->FitNumbers, row, 1), QStringLiteral("0.64"));
            EXPECT_EQ(Cell(w->FitNumbers, row, 1, Qt::ToolTipRole), ToQString(texts::kR2Meaning));
        }
    }
    EXPECT_TRUE(r2);
    // Without a σ column there is no choice of σ to make.
    EXPECT_FALSE(w->AbsoluteSigma->isEnabled());
    EXPECT_EQ(w->SigmaNote->text(), ToQString(texts::kScaledSigmaNote));
    EXPECT_FALSE(w->ModelChoice->text().isEmpty());
    EXPECT_EQ(w->Marked->text(), ToQString(texts::kNoneMarked));

    // A second click must give the same pointer: the open window is reused, not replaced.
    QTest::mouseClick(form->Command12, Qt::LeftButton);
    EXPECT_EQ(form->statisticsWindow(), w) << "one window, brought to the front";
}

TEST_F(StatisticsWindowTest, predicts_at_the_typed_x_with_both_intervals) {
    Open(',');
    StatisticsWindow* w = FitFourPointsAndShow();
    ASSERT_NE(w, nullptr);
    // The prediction page is the last tab. It has to be the current one before isVisibleTo() is
    // asked, because a tab widget hides its other pages and everything on them would count as not
    // visible.
    w->Tabs->setCurrentIndex(w->Tabs->count() - 1);
    EXPECT_FALSE(w->Y0->isVisibleTo(w));
    EXPECT_FALSE(w->NewSigma->isVisibleTo(w));
    // Either separator is taken.
    for (const char* typed : {"2,5", " 2.5 "}) {
        // Typed key by key, so the field passes through unfinished input such as "2," before the
        // final value is compared.
        w->X0->clear();
        QTest::keyClicks(w->X0, QLatin1String(typed));
        // The line is 0.5 + 0.8x, which gives 2.5 at x = 2.5. That is the mean of the x values, so
        // the standard error is σ0 / √4 = 0.4743416.
        EXPECT_EQ(w->Predicted->text(), QStringLiteral("f(X₀) = 2,5"));
        EXPECT_EQ(w->PredictionSd->text(), QStringLiteral("τυπικό σφάλμα = 0,4743416"));
        // 2.5 ± 4.302653 * 0.4743416, the factor being Student's t for 95 % and 2 degrees of
        // freedom.
        EXPECT_EQ(w->Confidence->text(),
                  QStringLiteral("διάστημα εμπιστοσύνης της μέσης τιμής 95 %: από 0,4590726 έως "
                                 "4,540927"));
        // A new measurement adds its own variance: √(0.9 + 0.225) = 1.060660, and 4.302653 times
        // that is 4.563652 on either side of 2.5.
        EXPECT_EQ(w->Prediction->text(),
                  QStringLiteral("διάστημα πρόβλεψης νέας μέτρησης 95 %: από −2,063652 έως "
                                 "7,063652"));
        EXPECT_FALSE(w->PredictionProblem->isVisibleTo(w));
    }
    EXPECT_EQ(w->Confidence->toolTip(), ToQString(texts::kConfidenceMeaning));
    EXPECT_EQ(w->Prediction->accessibleDescription(), ToQString(texts::kPredictionMeaning));

    // The level changes every interval at once.
    w->Level->setCurrentIndex(w->Level->findData(0.99));
    // Nothing is typed again: the new level alone redoes the text. For 99 % the factor is
    // 9.924843, so the half width is 9.924843 * 1.060660 = 10.52689.
    EXPECT_EQ(w->Prediction->text(),
              QStringLiteral("διάστημα πρόβλεψης νέας μέτρησης 99 %: από −8,026886 έως 13,02689"));

    // What is no number says so, naming the field and what was typed.
    w->X0->setText(QStringLiteral("δύο"));
    EXPECT_TRUE(w->PredictionProblem->isVisibleTo(w));
    EXPECT_EQ(w->PredictionProblem->text(), QStringLiteral("Το X₀ δεν είναι αριθμός: «δύο»."));
    EXPECT_TRUE(w->Predicted->text().isEmpty());
    // A number too large for a double, the spellings of values that are not finite, two separators
    // and an empty field must all leave the result blank, with no earlier prediction still
    // standing.
    for (const char* bad : {"1e999", "nan", "inf", "2,5,1", ""}) {
        w->X0->setText(QLatin1String(bad));
        EXPECT_TRUE(w->Predicted->text().isEmpty()) << bad;
    }
}

TEST_F(StatisticsWindowTest, copies_the_table_shown_at_full_precision) {
    Open(',');
    StatisticsWindow* w = FitFourPointsAndShow();
    ASSERT_NE(w, nullptr);
    // Cleared so that text left from before cannot satisfy the checks.
    QApplication::clipboard()->clear();
    QTest::mouseClick(w->CopyButton, Qt::LeftButton);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("όρος\tτιμή\tτυπική απόκλιση\tt\tp\tκάτω όριο 95 %\tάνω "
                                       "όριο 95 %"));
    // R's 0.424264068711928 to the last digit or two.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("A2 X\t0,8\t0,4242640687119")))
        << lines[2].toStdString();

    // One selected row of the observations, with Ctrl+C.
    w->Tabs->setCurrentIndex(4);
    // Confirms which table tab 4 stands for, as the copy below relies on it.
    ASSERT_EQ(w->CurrentTable(), w->Observations);
    w->Observations->selectRow(2);
    QTest::keyClick(w->Observations, Qt::Key_C, Qt::ControlModifier);
    const QStringList rows = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 3);  // heads, the row, and the end of the last line
    // Row 2 counted from 0 is the third observation: its number 3, then x = 3 and y = 2.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("3\t3\t2\t"))) << rows[1].toStdString();

    // The prediction, as one row.
    w->Tabs->setCurrentIndex(w->Tabs->count() - 1);
    w->X0->setText(QStringLiteral("2,5"));
    QTest::mouseClick(w->CopyButton, Qt::LeftButton);
    const QStringList prediction = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_GE(prediction.size(), 2);
    EXPECT_EQ(prediction[0], QStringLiteral("X₀\tf\tse\tκάτω όριο εμπιστοσύνης 95 %\tάνω όριο "
                                            "εμπιστοσύνης 95 %\tκάτω όριο πρόβλεψης 95 %\tάνω "
                                            "όριο πρόβλεψης 95 %"));
    // Only a prefix is compared: the digits are those of σ0 / 2 = 0.47434164902..., and the last
    // ones may differ by rounding.
    EXPECT_TRUE(prediction[1].startsWith(QStringLiteral("2,5\t2,5\t0,4743416490252")))
        << prediction[1].toStdString();
}

TEST_F(StatisticsWindowTest,
       offers_absolute_sigma_and_a_new_measurements_sigma_with_a_sigma_column) {
    Form1& f = Open('.');
    // The second line gives the number of variables and announces the σ column, so each row reads
    // x, y, σ. The line with 999 ends the data.
    ChooseInput(WriteFile("sigma.obs",
                          "Με σ\n1, σ\n1, 1.1, 0.1\n2, 1.9, 0.1\n3, 3.2, 0.2\n"
                          "4, 3.9, 0.2\n999, 0, 0\n"));
    Tick({1, 2});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    QTest::mouseClick(f.Command12, Qt::LeftButton);
    StatisticsWindow* w = f.statisticsWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->AbsoluteSigma->isEnabled());
    // Both values are read before the box is ticked, since ticking it replaces the numbers in the
    // table.
    const double scaled = Cell(w->Coefficients, 1, 2).toDouble();
    const double sigma0 = *w->statistics()->sigma0;
    w->AbsoluteSigma->setChecked(true);
    // Ticking the box is enough: the statistics are redone for the fit already made, without
    // another run.
    EXPECT_EQ(w->statistics()->sigmaKind, stats::SigmaKind::Absolute);
    EXPECT_EQ(w->SigmaNote->text(), ToQString(texts::kAbsoluteSigmaNote));
    // √(N⁻¹)ₖₖ, the scaled one without σ0, and a z in place of t.
    EXPECT_NEAR(Cell(w->Coefficients, 1, 2).toDouble(), scaled / sigma0, 1e-6 * scaled / sigma0);
    // With σ taken as known the ratio is compared with the normal distribution, so the head of the
    // column changes along with the numbers.
    EXPECT_EQ(w->Coefficients->model()->headerData(3, Qt::Horizontal).toString(),
              QStringLiteral("z"));
    EXPECT_EQ(Cell(w->Coefficients, 1, 2, Qt::ToolTipRole), ToQString(texts::kSdAbsoluteMeaning));
    EXPECT_TRUE(RememberedStatisticsSettings().absoluteSigma);

    // The σ of a new measurement widens the prediction interval only.
    w->Tabs->setCurrentIndex(w->Tabs->count() - 1);
    EXPECT_TRUE(w->NewSigma->isVisibleTo(w));
    EXPECT_FALSE(w->NewSigma->placeholderText().isEmpty());
    w->X0->setText(QStringLiteral("2.5"));
    // Kept before σ is entered, so that the two intervals can be compared with themselves
    // afterwards.
    const QString confidence = w->Confidence->text();
    const QString prediction = w->Prediction->text();
    w->NewSigma->setText(QStringLiteral("1"));
    EXPECT_EQ(w->Confidence->text(), confidence);
    EXPECT_NE(w->Prediction->text(), prediction);
    // −1 is a number, so it gets past the parsing and has to be refused for its sign, with the
    // typed text quoted as it stands.
    w->NewSigma->setText(QStringLiteral("-1"));
    EXPECT_EQ(w->PredictionProblem->text(),
              QStringLiteral("Το σ νέας μέτρησης πρέπει να είναι θετικός αριθμός: «-1»."));
}

TEST_F(StatisticsWindowTest, asks_for_y0_with_two_variables_and_draws_no_bands_for_them) {
    Form1& f = Open('.');
    // Two variables, so each row reads x, y and the measured value; six rows for three terms leave
    // 3 degrees of freedom.
    ChooseInput(WriteFile("plane.obs",
                          "Επίπεδο\n2\n0, 0, 1.1\n1, 0, 2.9\n0, 1, 0.1\n"
                          "1, 1, 2.2\n2, 1, 3.8\n1, 2, 1.0\n999, 0, 0\n"));
    Tick({1, 2, 3});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    QTest::mouseClick(f.Command12, Qt::LeftButton);
    StatisticsWindow* w = f.statisticsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->AbsoluteSigma->isEnabled());
    w->Tabs->setCurrentIndex(w->Tabs->count() - 1);
    EXPECT_TRUE(w->Y0->isVisibleTo(w));
    w->X0->setText(QStringLiteral("1"));
    // One coordinate is not enough to evaluate a function of two variables, so the result stays
    // blank until Y₀ is there too.
    EXPECT_TRUE(w->Predicted->text().isEmpty()) << "no Y₀ yet";
    w->Y0->setText(QStringLiteral("1"));
    EXPECT_TRUE(w->Predicted->text().startsWith(QStringLiteral("f(X₀, Y₀) = ")));
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    ASSERT_NE(f.plotWindow(), nullptr);
    // Bands are drawn along a curve over one variable. Marking observations does not depend on
    // that, so its box stays enabled.
    EXPECT_FALSE(f.plotWindow()->Bands->isEnabled());
    EXPECT_TRUE(f.plotWindow()->Marks->isEnabled());
}

// A pendulum's periods against its lengths with one period misread:
// rstandard gives 3.44 and cooks.distance 0.606 > 4/15 for row 10.
constexpr const char* kPendulum =
    "Εκκρεμές\n1\n0.20, 0.93\n0.30, 1.12\n0.40, 1.27\n0.50, 1.44\n0.60, 1.55\n0.70, 1.70\n"
    "0.80, 1.79\n0.90, 1.93\n1.00, 2.01\n1.10, 2.62\n1.20, 2.21\n1.30, 2.30\n1.40, 2.38\n"
    "1.50, 2.47\n1.60, 2.53\n999, 0\n";

TEST_F(StatisticsWindowTest, names_the_outlier_in_every_place_it_is_shown) {
    Form1& f = Open('.');
    ChooseInput(WriteFile("pendulum.obs", kPendulum));
    Tick({1, 2, 5});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    QTest::mouseClick(f.Command12, Qt::LeftButton);
    StatisticsWindow* w = f.statisticsWindow();
    ASSERT_NE(w, nullptr);
    // The statistics count rows from 0, the texts and the picture from 1: index 9 here is
    // observation 10 everywhere below.
    ASSERT_EQ(w->statistics()->marked, std::vector<int>{9});
    EXPECT_EQ(w->Marked->text(), QStringLiteral("Σημειωμένες παρατηρήσεις: 10 (|τυποποιημένο "
                                                "υπόλοιπο| > 3, απόσταση Cook > 4/n)."));
    // The neighbouring row is checked as well, so a background given to the whole table would
    // fail.
    EXPECT_TRUE(w->Observations->model()->index(9, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(w->Observations->model()->index(8, 0).data(Qt::BackgroundRole).isValid());
    // Both limits are passed, 3.440742 > 3 and 0.6058682 > 4/15 = 0.267, which is why the texts
    // name both reasons.
    EXPECT_EQ(Cell(w->Observations, 9, 6), QStringLiteral("3.440742"));
    EXPECT_EQ(Cell(w->Observations, 9, 7), QStringLiteral("0.6058682"));

    QTest::mouseClick(f.Command10, Qt::LeftButton);
    PlotWindow* plot = f.plotWindow();
    ASSERT_NE(plot, nullptr);
    // Gathers the observation numbers from every marker set with the role "marked". An empty
    // result means that the picture singles out no point.
    const auto markedIn = [](const plot::Scene& scene) {
        std::vector<int> rows;
        for (const plot::MarkerSet& set : scene.markers) {
            if (set.role != "marked") continue;
            for (const plot::Marker& m : set.markers) rows.push_back(m.observation);
        }
        return rows;
    };
    EXPECT_TRUE(markedIn(plot->View->CurrentScene()).empty()) << "only on request";
    // The plot's table follows the same box as the picture, so it too has no coloured row yet.
    EXPECT_FALSE(plot->Table->model()->index(9, 0).data(Qt::BackgroundRole).isValid());
    plot->Marks->setChecked(true);
    EXPECT_EQ(markedIn(plot->View->CurrentScene()), std::vector<int>{10});
    EXPECT_TRUE(plot->Table->model()->index(9, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(plot->Table->model()->index(9, 1).data(Qt::ToolTipRole).toString(),
              QStringLiteral("|τυποποιημένο υπόλοιπο| > 3, απόσταση Cook > 4/n"));
    // The views of the residuals always name it.
    EXPECT_EQ(markedIn(plot->Quantiles->CurrentScene()), std::vector<int>{10});
    // Checked while the box is ticked; what these two views show does not come from that box in
    // the main picture.
    EXPECT_EQ(markedIn(plot->AgainstFitted->CurrentScene()), std::vector<int>{10});
    plot->Marks->setChecked(false);
    EXPECT_FALSE(plot->Table->model()->index(9, 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(StatisticsWindowTest, comes_from_the_precise_computation_when_it_made_the_fit) {
    Form1& f = Open('.');
    // Has to be ticked before the fit, because the statistics are taken from whichever computation
    // made it.
    f.PreciseCheck->setChecked(true);
    StatisticsWindow* w = FitFourPointsAndShow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->statistics()->precise);
    // The note on precision is added after the one about σ, so only the end of the text is
    // compared.
    EXPECT_TRUE(w->SigmaNote->text().endsWith(ToQString(texts::kPreciseNote)));
    // The same numbers as R's, from the precise fit's own form.
    EXPECT_EQ(Cell(w->Coefficients, 1, 2), QStringLiteral("0.4242641"));
    w->Tabs->setCurrentIndex(w->Tabs->count() - 1);
    w->X0->setText(QStringLiteral("2.5"));
    EXPECT_EQ(w->Predicted->text(), QStringLiteral("f(X₀) = 2.5"));
    EXPECT_EQ(w->PredictionSd->text(), QStringLiteral("τυπικό σφάλμα = 0.4743416"));
    // And the picture's bands with it.
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    ASSERT_NE(f.plotWindow(), nullptr);
    f.plotWindow()->Bands->setChecked(true);
    EXPECT_EQ(f.plotWindow()->View->CurrentScene().areas.size(), 1u);
}

TEST_F(StatisticsWindowTest, follows_the_next_fit_and_keeps_the_last_after_a_refusal) {
    Form1& f = Open();
    StatisticsWindow* w = FitFourPointsAndShow();
    ASSERT_NE(w, nullptr);
    // Adds to the terms already ticked, so {1, 2} becomes three terms and u, their number, is
    // expected to be 3.
    Tick({5});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    // The button for the statistics was not clicked again: the window that is already open takes
    // over the new fit by itself.
    EXPECT_EQ(w->statistics()->u, 3);
    // Y terms refused for a one-variable file: the last fit stays, with a note.
    Tick({3});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    // Still 3: a refused run must not clear or replace the statistics on show. The note checked
    // next tells the reader that they belong to the earlier fit.
    EXPECT_EQ(w->statistics()->u, 3);
    EXPECT_TRUE(w->Note->isVisibleTo(w));
}

TEST_F(StatisticsWindowTest, the_plot_draws_bands_at_its_level_and_keeps_its_bytes_without) {
    Open('.');
    StatisticsWindow* s = FitFourPointsAndShow();
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(form->Command10, Qt::LeftButton);
    PlotWindow* w = form->plotWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Bands->isEnabled());
    ASSERT_FALSE(w->Bands->isChecked());
    const QString path = PathIn(QStringLiteral("picture.svg"));
    // Saves through the window and reads the file back, so the comparison covers the bytes on
    // disk. Each call writes to the same path and so replaces the picture before it.
    const auto saved = [&] {
        EXPECT_TRUE(w->SavePictureAs(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    // The expected picture is built straight from the fit, without the window and with no bands.
    // The decimal mark has to match the one given to Open(), or the labels would differ.
    const std::string plain = plot::RenderSvg(
        plot::BuildScene(*w->fit(), plot::kPictureWidth, plot::kPictureHeight, '.'));
    EXPECT_EQ(saved(), plain);

    w->Bands->setChecked(true);
    std::string banded = saved();
    EXPECT_NE(banded.find("<polygon class=\"confidence\""), std::string::npos);
    EXPECT_NE(banded.find("ζώνη πρόβλεψης 95 %"), std::string::npos);
    // The level chosen in «Στατιστικά» reaches the picture.
    s->Level->setCurrentIndex(s->Level->findData(0.90));
    // Saved again without touching the box for the bands: the change of level alone must redraw
    // them.
    banded = saved();
    EXPECT_NE(banded.find("ζώνη πρόβλεψης 90 %"), std::string::npos);
    bool legend = false;
    // The legend is also looked for in the scene on screen, not just in the saved file, so both
    // are known to follow the level.
    for (const plot::Text& t : w->View->CurrentScene().texts) {
        legend = legend || t.text == "ζώνη εμπιστοσύνης 90 %";
    }
    EXPECT_TRUE(legend);
    w->Bands->setChecked(false);
    // Byte for byte the same as before the bands were switched on, although the level is now 90 %:
    // with the bands off it leaves no trace in the picture.
    EXPECT_EQ(saved(), plain);

    // The views of the residuals, and the picture saved from the one shown.
    EXPECT_TRUE(w->Tabs->isTabEnabled(w->Tabs->indexOf(w->Quantiles)));
    w->Tabs->setCurrentWidget(w->Quantiles);
    // What is saved depends on the current tab, so the same helper now gives the quantile view.
    EXPECT_NE(saved().find("quantile-line"), std::string::npos);
    // One marker for each of the four observations.
    EXPECT_EQ(w->Quantiles->CurrentScene().markers[0].markers.size(), 4u);
    w->Tabs->setCurrentWidget(w->AgainstFitted);
    EXPECT_NE(saved().find("class=\"zero\""), std::string::npos);

    // A later window remembers the level and the choice of bands.
    EXPECT_EQ(RememberedStatisticsSettings().level, 0.90);
}

}  // namespace
}  // namespace polyfit::ui::testing
