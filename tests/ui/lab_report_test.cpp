// The lab report PDF, read back the way a teacher's tools read it: its text
// through pdftotext, its fonts through pdffonts, its pages drawn by pdftoppm.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QFile>
#include <QImage>
#include <QTest>

#include "numbers/rounded_text.h"
#include "plot/table_text.h"
#include "engine/adjustment.h"
#include "report/number_text.h"
#include "stats/fit_statistics.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/lab_report.h"
#include "ui/texts.h"

namespace polyfit::ui::testing {
namespace {

namespace fs = std::filesystem;

// What the command printed on its standard output.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

class LabReport : public ::testing::Test {
  protected:
    // The report of `file` fitted with `terms`, written into the test's folder.
    fs::path Write(const std::string& file, std::initializer_list<int> terms) {
        const auto fit = polyfit::testing::FitOf(file, terms, "pendulum.txt");
        EXPECT_TRUE(fit);
        if (!fit) return {};
        fit_ = *fit;
        const std::string bytes = LabReportPdf(*fit, {"24/12/2026", "9.9", student}, ',');
        const fs::path pdf = dir.path() / "report.pdf";
        std::ofstream(pdf, std::ios::binary) << bytes;
        return pdf;
    }
    std::string Text(const fs::path& pdf) {
        return Output("pdftotext -layout '" + pdf.string() + "' -");
    }
    int Pages(const fs::path& pdf) {
        const std::string info = Output("pdfinfo '" + pdf.string() + "'");
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
    }

    polyfit::testing::TempDir dir;
    plot::FitSnapshot fit_;
    std::string student;
};

// The worked one-variable example: A1 ≈ 1.15 ± 0.248, A2 ≈ 1.94 ± 0.0906,
// σ0 ≈ 0.202485.
TEST_F(LabReport, gives_the_facts_the_model_rounded_and_the_fit_without_sigma) {
    const fs::path pdf = Write("Ευθεία\n1\n1, 3.1\n2, 4.9\n3, 7.2\n4, 8.8\n999, 0\n", {1, 2});
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(Pages(pdf), 2) << "the picture fills the first page, the table starts the next";
    const std::string text = Text(pdf);
    for (const char* piece :
         {"Αναφορά εργαστηρίου", "Ευθεία", "Ημερομηνία: 24/12/2026",
          "Αρχείο δεδομένων: pendulum.txt", "Πρόγραμμα: polyfit 9.9", "A1 = 1,15 ± 0,25",
          "A2 = 1,940 ± 0,091", "Variance Factor σ0 = 0,2025", "n = 4 · όροι u = 2",
          "r = n − u = 2", "Σελίδα 2 από 2", "υπόλοιπο"}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
    EXPECT_EQ(text.find("χ²/ν"), std::string::npos) << "no σ, no χ²";
    EXPECT_EQ(text.find("Φοιτητής"), std::string::npos) << "no name given, no line";
    EXPECT_EQ(text.find("πολλαπλασιασμένες με"), std::string::npos) << "no σ, nothing scaled";
}

// The student's name and group, when given, stand among the facts; every
// minus of the table is U+2212, and the residuals have the digits σ0
// supports (σ0 ≈ 0.2025: two decimals, "−0,16"), not fifteen.
TEST_F(LabReport, names_the_student_and_rounds_the_table_with_true_minus_signs) {
    student = "Μαρία Π., τμήμα Β2";
    const fs::path pdf = Write("Ευθεία\n1\n1, 3.1\n2, 4.9\n3, 7.2\n4, 8.8\n999, 0\n", {1, 2});
    ASSERT_FALSE(pdf.empty());
    const std::string text = Text(pdf);
    EXPECT_NE(text.find("Φοιτητής/τμήμα: Μαρία Π., τμήμα Β2"), std::string::npos) << text;
    const std::string table = text.substr(text.find("Πίνακας παρατηρήσεων"));
    EXPECT_EQ(table.find('-'), std::string::npos) << table;
    for (std::size_t r = 0; r < fit_.size(); ++r) {
        const std::string residual = plot::LabTableCell(fit_, r, 4, ',');
        EXPECT_EQ(residual, RoundedText(fit_.residual[r], -2, ',')) << r;
        EXPECT_NE(table.find(residual), std::string::npos) << residual << "\n" << table;
    }
    EXPECT_NE(table.find("\u22120,"), std::string::npos) << table;
}

// What the report says beside its numbers: with σ, that the deviations are
// scaled by σ0; under a model line that needs more digits than the list
// (data far from zero), that it does; under a table cut at its first rows,
// where all of them are.
TEST(LabReportContent,
     says_how_the_deviations_are_scaled_why_the_model_has_digits_and_where_rows_are) {
    auto notes = [](const std::string& file, std::initializer_list<int> terms) {
        const auto fit = polyfit::testing::FitOf(file, terms, "data.txt");
        EXPECT_TRUE(fit);
        std::string all;
        if (!fit) return all;
        const LabReportContent content = ComposeLabReport(*fit, {"1/1/2027", "9.9", ""}, ',');
        for (const LabReportLine& line : content.lines) all += line.text + "\n";
        return all + content.tableCut;
    };
    const std::string withSigma = notes(
        "Με σ\n1, σ\n1, 3.1, 0.1\n2, 4.9, 0.1\n3, 7.2, 0.2\n4, 8.8, 0.1\n999, 0, 0\n", {1, 2});
    EXPECT_NE(withSigma.find("πολλαπλασιασμένες με το σ0"), std::string::npos) << withSigma;

    std::string far = "Μακριά από το μηδέν\n1\n";
    for (int i = 0; i <= 10; ++i) {
        far += std::to_string(1000000 + i) + ", " + std::to_string(0.1 * i + 0.01 * ((i * 7) % 5)) +
               "\n";
    }
    const std::string model = notes(far + "999, 0\n", {1, 2});
    EXPECT_NE(model.find("περισσότερα ψηφία απ' όσα στη λίστα"), std::string::npos) << model;
    EXPECT_EQ(withSigma.find("περισσότερα ψηφία"), std::string::npos) << withSigma;

    std::string many = "Πολλές\n1\n";
    for (int i = 0; i < 1500; ++i)
        many += std::to_string(0.5 * i) + ", " + std::to_string(i % 7) + "\n";
    const std::string cut = notes(many + "999, 0\n", {1, 2});
    EXPECT_NE(cut.find("Ο πίνακας δείχνει τις πρώτες 1000 από τις 1500 παρατηρήσεις"),
              std::string::npos)
        << cut.substr(cut.size() - 300);
    EXPECT_EQ(withSigma.find("Ο πίνακας δείχνει"), std::string::npos);
}

// With the statistics of its fit the report carries them beside the rest.
TEST_F(LabReport, carries_the_statistics_it_is_given) {
    FitState state;
    state.InputPath = polyfit::testing::DataPath("stats/pendulum.obs");
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, k == 1 || k == 2 || k == 5);
    ASSERT_TRUE(RunAdjustment(state, 3).ok());
    const auto fit = plot::TakeSnapshot(state);
    ASSERT_TRUE(fit);
    const stats::FitStatistics statistics = stats::StatisticsOf(state);
    const fs::path pdf = dir.path() / "statistics.pdf";
    std::ofstream(pdf, std::ios::binary)
        << LabReportPdf(*fit, {"24/12/2026", "9.9", ""}, ',', &statistics);
    const std::string text = Text(pdf);
    for (const char* piece : {"A2 = 4,034 ± 0,066 (95 %: 3,864 … 4,204)", "R² = 0,999936",
                              "Ποιο μοντέλο να κρατήσεις", "Σημειωμένες παρατηρήσεις: 8"}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
}

// 150 observations with σ: the table runs over pages under its header, and
// χ² stands with what it says.
TEST_F(LabReport, continues_the_table_under_its_header_and_gives_chi_square_with_sigma) {
    std::string file = "Εκκρεμές\n1, σ\n";
    for (int i = 0; i < 150; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%d, %.3f, 0.1\n", i,
                      0.5 * i + 1 + 0.1 * ((i * 7) % 5 - 2));
        file += line;
    }
    const fs::path pdf = Write(file + "999, 0, 0\n", {1, 2});
    ASSERT_FALSE(pdf.empty());
    const int pages = Pages(pdf);
    ASSERT_GE(pages, 3);
    const std::string text = Text(pdf);
    // pdftotext ends every page with a form feed.
    EXPECT_EQ(Count(text, "\f"), static_cast<std::size_t>(pages));
    EXPECT_EQ(Count(text, "υπόλοιπο/σ"), static_cast<std::size_t>(pages - 1))
        << "the header on every page of the table";
    EXPECT_NE(text.find("Σελίδα " + std::to_string(pages) + " από " + std::to_string(pages)),
              std::string::npos);
    ASSERT_TRUE(fit_.chiSquare);
    EXPECT_NE(text.find("ν = 148"), std::string::npos) << text.substr(0, 3000);
    EXPECT_NE(text.find("χ²/ν = "), std::string::npos);
    EXPECT_NE(text.find("A1 = 0,996 ± 0,023"), std::string::npos);
    EXPECT_NE(text.find("A2 = 0,50005 ± 0,00027"), std::string::npos);
    // The last observation's row, its residual to the digits σ0·σ supports.
    EXPECT_NE(text.find(plot::LabTableCell(fit_, 149, 5, ',')), std::string::npos);
    EXPECT_NE(text.find("Πίνακας παρατηρήσεων (συνέχεια)"), std::string::npos);

    // Every font inside the file: pdffonts's "emb" column says yes for each.
    const std::string fonts = Output("pdffonts '" + pdf.string() + "'");
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    std::size_t listed = 0;
    for (std::size_t at = fonts.find("Identity-H"); at != std::string::npos;
         at = fonts.find("Identity-H", at + 1)) {
        ++listed;
        EXPECT_EQ(fonts.compare(fonts.find_first_not_of(' ', at + 10), 3, "yes"), 0) << fonts;
    }
    EXPECT_GE(listed, 1u) << fonts;
    // The picture is drawn, not pasted: no image in the whole file.
    const std::string images = Output("pdfimages -list '" + pdf.string() + "'");
    EXPECT_EQ(Count(images, "\n"), 2u) << images;

    // The picture's page drawn: ink in its red curve and blue markers.
    const std::size_t picture = Count(text.substr(0, text.find("Γράφημα")), "\f") + 1;
    const std::string number = std::to_string(picture);
    const fs::path png = dir.path() / "page";
    Output("pdftoppm -r 60 -f " + number + " -l " + number + " -png '" + pdf.string() + "' '" +
           png.string() + "'");
    QImage page(QString::fromStdString(png.string() + "-" + number + ".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width() / static_cast<double>(page.height()), 210.0 / 297.0, 0.01) << "A4";
    int red = 0, blue = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
            blue += c.blue() > 120 && c.red() < 90;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
}

using LabReportButton = WindowTest;

// The plot window's button asks for a PDF name and writes the report there;
// the observations themselves are never overwritten.
TEST_F(LabReportButton, writes_the_report_where_the_dialog_says_and_never_over_the_input) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    PlotWindow* plot = f.plotWindow();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->Command5->text(), QStringLiteral("Αναφορά εργαστηρίου (PDF)…"));
    EXPECT_FALSE(plot->Meaning->isVisible()) << "no σ, nothing to say of them";
    const QString path = PathIn(QStringLiteral("αναφορά.pdf"));
    QStringList filters;
    QString suggested;
    plot->CommonDialog1.SetChooser([&](QWidget*, const QStringList& f, const QString& start,
                                       FileRole role) -> std::optional<QString> {
        EXPECT_EQ(role, FileRole::Output);
        filters = f;
        suggested = start;
        return path;
    });
    QTest::mouseClick(plot->Command5, Qt::LeftButton);
    EXPECT_EQ(filters, QStringList{QStringLiteral("Έγγραφο PDF (*.pdf)")});
    // Never the name of the picture saved as PDF, "four.pdf".
    EXPECT_EQ(suggested, PathIn(QStringLiteral("four-αναφορά.pdf")));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    EXPECT_TRUE(messages.empty());

    const QString input = QString::fromStdString(state.InputPath);
    QFile before(input);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray observations = before.readAll();
    EXPECT_FALSE(plot->SaveLabReportAs(input));
    ASSERT_EQ(messages.size(), 1u);
    QFile after(input);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), observations);
}

// The first report asks for the student's name and group, and every later
// one takes them from the settings without asking again.
TEST_F(LabReportButton, asks_for_the_student_once_and_names_them_in_every_report) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    PlotWindow* plot = f.plotWindow();
    ASSERT_NE(plot, nullptr);
    studentAnswer = "Νίκος Α., Α1";
    for (const char* name : {"first.pdf", "second.pdf"}) {
        const QString path = PathIn(QString::fromUtf8(name));
        plot->CommonDialog1.SetChooser(
            [path](QWidget*, const QStringList&, const QString&, FileRole) { return path; });
        QTest::mouseClick(plot->Command5, Qt::LeftButton);
        EXPECT_EQ(studentAsked, 1) << name;
        const std::string text = Output("pdftotext -layout '" + path.toStdString() + "' -");
        EXPECT_NE(text.find("Φοιτητής/τμήμα: Νίκος Α., Α1"), std::string::npos) << name << text;
    }
}

// With σ the window says under the picture what χ² says of them.
TEST_F(LabReportButton, the_plot_window_says_what_chi_square_means) {
    Form1& f = Open();
    ChooseInput(WriteFile(QStringLiteral("sigmas.txt"),
                          "M\n1, σ\n0, 1, 1\n1, 2, 1\n2, 4, 2\n3, 4.5, 1\n999, 0, 0\n"));
    Tick({1, 2});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    PlotWindow* plot = f.plotWindow();
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->fit(), nullptr);
    ASSERT_TRUE(plot->fit()->chiSquare);
    EXPECT_TRUE(plot->Meaning->isVisible());
    // χ² = 0.133 with ν = 2: P = 0.94, just inside the bound.
    EXPECT_EQ(plot->Meaning->text().toStdString(),
              "Το P είναι από 5 % έως 95 %: η διασπορά των μετρήσεων γύρω από την προσαρμογή "
              "συμφωνεί με τις αβεβαιότητες σ που δόθηκαν.");
}

}  // namespace
}  // namespace polyfit::ui::testing
