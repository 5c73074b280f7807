// The «Δεδομένα» window: its grid's cells, paste, undo and roles, what it
// hands a compute and writes to a file, and how it meets the main window.

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "engine/observation_file.h"
#include "files/table_file.h"
#include "plot/table_text.h"
#include "tests/ui/window_fixture.h"
#include "ui/data_grid.h"
#include "ui/data_window.h"
#include "ui/message_box.h"
#include "ui/observation_table.h"

namespace polyfit::ui {
namespace {

using testing::kFourPoints;
using testing::WindowTest;

std::vector<QStringList> Rows(std::initializer_list<QStringList> rows) { return rows; }

QString Cell(const DataGridModel& grid, int row, int column) { return grid.cell(row, column); }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each cell text, the role of its column, and whether it is refused.
struct CellCase {
    const char* text;
    ColumnRole role;
    std::optional<double> value;  // nothing: refused
};

TEST(GridCell, reads_numbers_with_either_decimal_sign_and_names_what_is_refused) {
    const CellCase cases[] = {
        {"1,5", ColumnRole::X, 1.5},
        {" 2.25 ", ColumnRole::X, 2.25},
        {"1,5E-3", ColumnRole::Observed, 1.5e-3},
        {"-4e2", ColumnRole::Observed, -400.0},
        {"1.234,5", ColumnRole::X, std::nullopt},  // a thousands' grouping: no guessing
        {"abc", ColumnRole::X, std::nullopt},
        {"", ColumnRole::Observed, std::nullopt},
        {"1e999", ColumnRole::X, std::nullopt},
        {"999", ColumnRole::X, std::nullopt},  // the observation file's end
        {"999", ColumnRole::Observed, 999.0},
        {"0", ColumnRole::Sigma, std::nullopt},
        {"-0,1", ColumnRole::Sigma, std::nullopt},
        {"0,1", ColumnRole::Sigma, 0.1},
        {"note", ColumnRole::Unused, std::nullopt},
    };
    for (const CellCase& c : cases) {
        const std::optional<std::string> fault = CellFault(QString::fromUtf8(c.text), c.role);
        if (c.role == ColumnRole::Unused) {
            EXPECT_FALSE(fault) << c.text;  // an unused column may hold anything
            continue;
        }
        EXPECT_EQ(fault.has_value(), !c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(*CellNumber(QString::fromUtf8(c.text)), *c.value) << c.text;
        }
    }
    EXPECT_EQ(*CellFault(QStringLiteral("abc"), ColumnRole::X), "«abc» δεν είναι αριθμός");
    EXPECT_NE(CellFault(QStringLiteral("1e999"), ColumnRole::X)->find("όρια"), std::string::npos);
}

TEST(GridClipboard, splits_a_spreadsheet_block_and_puts_it_back_alike) {
    const QString copied = QStringLiteral("t (s)\th (m)\r\n0,5\t1,25\r\n1\t\"a\tb\"\r\n");
    const std::vector<QStringList> block = BlockFromClipboardText(copied);
    ASSERT_EQ(block.size(), 3u);
    EXPECT_EQ(block[0], (QStringList{"t (s)", "h (m)"}));
    EXPECT_EQ(block[1], (QStringList{"0,5", "1,25"}));
    EXPECT_EQ(block[2], (QStringList{"1", "a\tb"}));
    EXPECT_EQ(BlockFromClipboardText(ClipboardTextOfBlock(block)), block);
    // One cell copied alone, without a line end.
    EXPECT_EQ(BlockFromClipboardText(QStringLiteral("3,5")), Rows({{"3,5"}}));
}

TEST(GridModel, a_paste_grows_the_grid_and_one_undo_takes_all_of_it_back) {
    DataGridModel grid(',');
    ASSERT_EQ(grid.rowCount(), 20);
    ASSERT_EQ(grid.columnCount(), 2);
    std::vector<QStringList> block;
    for (int r = 0; r < 25; ++r)
        block.push_back({QString::number(r) + ",5", QString::number(r * 2) + ",25", "σημ."});
    grid.SetBlock(1, 0, block, QStringLiteral("paste"));
    EXPECT_EQ(grid.rowCount(), 26);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(Cell(grid, 25, 1), "48,25");
    EXPECT_TRUE(grid.modified());
    grid.undoStack().undo();
    EXPECT_EQ(grid.rowCount(), 20);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(Cell(grid, 1, 0), "");
    EXPECT_FALSE(grid.modified());
    grid.undoStack().redo();
    EXPECT_EQ(Cell(grid, 1, 0), "0,5");

    grid.InsertRows(0, 2);
    EXPECT_EQ(Cell(grid, 3, 0), "0,5");
    grid.DeleteRows(0, 4);
    EXPECT_EQ(Cell(grid, 0, 0), "1,5");
    grid.undoStack().undo();
    grid.undoStack().undo();
    EXPECT_EQ(Cell(grid, 1, 0), "0,5");
}

// A spreadsheet's copy of a table with its header: the names go to the
// columns, the numbers into the cells, and one undo takes back both.
TEST(GridModel, a_pasted_header_names_the_columns) {
    DataGridModel grid(',');
    grid.Paste(0, 0, BlockFromClipboardText(QStringLiteral("t (s)\th (m)\n0,1\t0,049\n")));
    EXPECT_EQ(grid.ColumnName(0), "t (s)");
    EXPECT_EQ(grid.ColumnName(1), "h (m)");
    EXPECT_EQ(Cell(grid, 0, 0), "0,1");
    EXPECT_EQ(grid.column(0).role, ColumnRole::X);
    grid.undoStack().undo();
    EXPECT_EQ(grid.ColumnName(0), "X");
    EXPECT_EQ(Cell(grid, 0, 0), "");
    // The names propose the roles, as a table file's header does.
    grid.Paste(
        0, 0,
        BlockFromClipboardText(QStringLiteral("Σημείωση\tt (s)\th (m)\tσ (m)\n"
                                              "α\t0,1\t0,049\t0,002\nβ\t0,2\t0,196\t0,002\n")));
    EXPECT_EQ(grid.column(0).role, ColumnRole::Unused);
    EXPECT_EQ(grid.ColumnWith(ColumnRole::X), 1);
    EXPECT_EQ(grid.ColumnWith(ColumnRole::Observed), 2);
    EXPECT_EQ(grid.ColumnWith(ColumnRole::Sigma), 3);
    EXPECT_EQ(grid.ColumnName(3), "σ (m)");
    grid.undoStack().undo();
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.ColumnWith(ColumnRole::X), 0);
    // Rows of words alone are cells like any others.
    grid.Paste(0, 0, Rows({{"α", "β"}, {"γ", "δ"}}));
    EXPECT_EQ(Cell(grid, 0, 0), "α");
}

TEST(GridModel, a_role_taken_by_another_column_leaves_the_first_unused) {
    DataGridModel grid('.');
    grid.SetBlock(0, 0, Rows({{"1", "2", "3"}}), QStringLiteral("typing"));
    grid.SetColumn(2, {ColumnRole::X, QStringLiteral("t (s)")});
    EXPECT_EQ(grid.ColumnWith(ColumnRole::X), 2);
    EXPECT_EQ(grid.column(0).role, ColumnRole::Unused);
    EXPECT_EQ(grid.ColumnName(2), "t (s)");
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("t (s)\n[X]"));
    grid.undoStack().undo();
    EXPECT_EQ(grid.ColumnWith(ColumnRole::X), 0);
    EXPECT_EQ(grid.ColumnName(0), "X");
}

TEST(GridModel, marks_a_bad_cell_with_its_reason_and_skips_empty_rows) {
    DataGridModel grid(',');
    grid.SetBlock(0, 0, Rows({{"1", "2"}, {"", ""}, {"3", "x"}}), QStringLiteral("typing"));
    EXPECT_FALSE(grid.data(grid.index(0, 1), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(grid.data(grid.index(1, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(grid.data(grid.index(2, 1), Qt::ToolTipRole).toString(), "«x» δεν είναι αριθμός");
    EXPECT_EQ(grid.data(grid.index(2, 1), Qt::AccessibleDescriptionRole).toString(),
              "«x» δεν είναι αριθμός");
    ObservationData data;
    const std::optional<GridFault> fault = grid.Observations(data);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Text(), "Δεδομένα, γραμμή 3, στήλη 2: «x» δεν είναι αριθμός");
    grid.SetColumn(1, {ColumnRole::Unused, {}});
    EXPECT_EQ(grid.Observations(data)->Text(),
              "Στα «Δεδομένα» καμία στήλη δεν έχει τον ρόλο της παρατήρησης (dx ή dxy).");
}

// The grid's observations written as an observation file read back as the
// very same doubles, the σ column and a title with a comma included.
TEST(GridModel, its_observation_file_reads_back_as_the_same_doubles) {
    DataGridModel grid(',');
    grid.Reset(QStringLiteral("Πτώση, ελεύθερη"),
               {{ColumnRole::X, "t (s)"},
                {ColumnRole::Y, {}},
                {ColumnRole::Observed, "h (m)"},
                {ColumnRole::Sigma, {}}},
               Rows({{"0,1", "1", "0,049", "0,001"},
                     {"0,30000000000000004", "-0", "1e-300", "2,5E-3"},
                     {"7", "2", "-123456789,123456789", "1"}}));
    ObservationData data;
    ASSERT_FALSE(grid.Observations(data));
    ASSERT_EQ(data.Iopt, 2);
    ASSERT_EQ(data.n, 3);
    std::string text;
    ASSERT_TRUE(ObservationFileText(data, text).ok());
    QTemporaryDir folder;
    QFile file(folder.filePath("grid.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    ObservationData back;
    ASSERT_TRUE(ReadObservationFile(file.fileName().toStdString(), back).ok());
    EXPECT_EQ(back.Title, "Πτώση, ελεύθερη");
    ASSERT_EQ(back.n, data.n);
    ASSERT_TRUE(back.sigmaColumn);
    for (int o = 1; o <= data.n; ++o) {
        for (std::size_t f = 1; f <= 3; ++f) {
            const auto row = static_cast<std::size_t>(o);
            EXPECT_TRUE(SameBits(back.Table(row, f), data.Table(row, f))) << o << " " << f;
        }
        EXPECT_TRUE(SameBits(back.Sigmas(o), data.Sigmas(o))) << o;
    }
}

TEST(GridModel, its_csv_is_what_a_greek_spreadsheet_saves) {
    DataGridModel grid(',');
    grid.Reset(QString(), {{ColumnRole::X, "t (s)"}, {ColumnRole::Observed, "h (m)"}, {}},
               Rows({{"0.5", "1,25", "πρωί; βροχή"}, {"", "", ""}, {"1", "2", ""}}));
    EXPECT_EQ(grid.CsvText(), "t (s);h (m);3\r\n0,5;1,25;\"πρωί; βροχή\"\r\n1;2;\r\n");
    DataGridModel pointGrid('.');
    pointGrid.Reset(QString(), {{ColumnRole::X, {}}, {ColumnRole::Observed, {}}},
                    Rows({{"0,5", "1"}}));
    EXPECT_EQ(pointGrid.CsvText(), "X,dx\r\n0.5,1\r\n");
}

class DataWindowTest : public WindowTest {
  protected:
    DataWindow& OpenData() {
        form->ShowData();
        DataWindow* window = form->dataWindow();
        EXPECT_NE(window, nullptr);
        window->CommonDialog1.SetChooser(
            [this](QWidget*, const QStringList&, const QString&, FileRole) { return saveAs; });
        return *window;
    }
    void Paste(DataWindow& window, int row, int column, const QString& text) {
        QApplication::clipboard()->setText(text);
        window.Grid->setCurrentIndex(form->grid().index(row, column));
        QTest::keyClick(window.Grid, Qt::Key_V, Qt::ControlModifier);
    }
    QString Label1() const { return form->Label(1)->text(); }

    std::optional<QString> saveAs;
};

// What a student does: pastes two columns from a Greek spreadsheet into an
// empty grid, names them, ticks A1 and A2 and computes. The results are
// those of the same numbers in an observation file, to the last digit, and
// the picture's axes take the names.
TEST_F(DataWindowTest, a_pasted_block_is_fitted_as_its_observation_file_is) {
    Open('.');
    ComputeFourPoints({1, 2});
    std::vector<QString> fromFile;
    for (int n = 2; n <= 33; ++n) fromFile.push_back(form->Label(n)->text());

    form.reset();
    state = FitState();
    Open(',');
    DataWindow& window = OpenData();
    EXPECT_EQ(form->grid().rowCount(), 20);  // nothing chosen: an empty grid
    Paste(window, 0, 0, QStringLiteral("1\t1\n2\t3\n3\t2\n4\t4\n"));
    EXPECT_EQ(Cell(form->grid(), 3, 1), "4");
    EXPECT_TRUE(form->gridIsInput());
    EXPECT_EQ(Label1(), "Δεδομένα: (πίνακας χωρίς αρχείο)");
    form->grid().SetColumn(0, {ColumnRole::X, QStringLiteral("t (s)")});
    form->grid().SetColumn(1, {ColumnRole::Observed, QStringLiteral("h (m)")});
    Tick({1, 2});
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_TRUE(messages.empty()) << messages.front();
    std::vector<QString> fromGrid;
    for (int n = 2; n <= 33; ++n) fromGrid.push_back(form->Label(n)->text());
    // The separator differs (',' here, '.' before): compare the digits.
    for (QString& text : fromFile) text.replace(u'.', u',');
    EXPECT_EQ(fromGrid, fromFile);

    QTest::mouseClick(form->Command10, Qt::LeftButton);
    ASSERT_NE(form->plotWindow(), nullptr);
    const auto* model =
        dynamic_cast<const ObservationTableModel*>(form->plotWindow()->Table->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "t (s)");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "h (m)");
}

TEST_F(DataWindowTest, shows_the_chosen_observation_file_and_a_bad_cell_stops_the_compute) {
    Open('.');
    ChooseInput(WriteFile("four.obs", kFourPoints));
    DataWindow& window = OpenData();
    EXPECT_EQ(window.Title->text(), "Τέσσερα σημεία");
    ASSERT_EQ(form->grid().rowCount(), 4);
    EXPECT_EQ(Cell(form->grid(), 2, 1), "2");
    EXPECT_FALSE(form->gridIsInput());

    const FitState before = state;
    Paste(window, 1, 1, QStringLiteral("τρία"));
    EXPECT_TRUE(form->gridIsInput());
    Tick({1});
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Δεδομένα, γραμμή 2, στήλη 2: «τρία» δεν είναι αριθμός");
    EXPECT_EQ(state.Coefficients, before.Coefficients);
    // Ctrl+Z takes the paste back; the grid is the file again.
    QTest::keyClick(window.Grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(form->grid(), 1, 1), "3");
    EXPECT_FALSE(form->grid().modified());
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(state.ObservationCount, 4);
}

// Typed as into a spreadsheet: a cell, Enter, the one below; past the last
// row a new one opens.
TEST_F(DataWindowTest, typing_and_enter_fill_a_column_downwards) {
    Open(',');
    ChooseInput(WriteFile("four.obs", kFourPoints));
    DataWindow& window = OpenData();
    DataGridModel& grid = form->grid();
    auto type = [&](const QString& text) {
        window.Grid->edit(window.Grid->currentIndex());
        auto* editor = window.Grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view closes its editor after the key, and deletes it later.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    window.Grid->setCurrentIndex(grid.index(3, 1));
    type(QStringLiteral("4,5"));
    EXPECT_EQ(Cell(grid, 3, 1), "4,5");
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(window.Grid->currentIndex(), grid.index(4, 1));
    type(QStringLiteral("5"));
    EXPECT_EQ(Cell(grid, 4, 1), "5");
    // The new row's X is missing: the compute names the cell.
    Tick({1});
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Δεδομένα, γραμμή 5, στήλη 1: το κελί είναι κενό, ενώ η στήλη χρησιμοποιείται");
}

// A Greek spreadsheet's CSV chosen with the input button: its columns go to
// the grid with their names and proposed roles, the compute waits for the
// roles to be confirmed, and then fits what an observation file of the same
// numbers gives, to the last digit.
TEST_F(DataWindowTest, a_chosen_table_is_fitted_after_its_roles_are_confirmed) {
    Open(',');
    ChooseInput(WriteFile("fall.obs",
                          "Πτώση\n1, σ\n0.1, 0.049, 0.002\n0.2, 0.196, 0.002\n"
                          "0.3, 0.441, 0.003\n0.4, 0.785, 0.003\n999, 0, 0\n"));
    Tick({1, 5});
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_TRUE(messages.empty());
    std::vector<QString> fromFile;
    for (int n = 2; n <= 33; ++n) fromFile.push_back(form->Label(n)->text());

    const QString table =
        WriteFile("fall.csv",
                  "t (s);h (m);σ (m);Σημείωση\r\n0,1;0,049;0,002;πρώτη\r\n0,2;0,196;0,002;\r\n"
                  "0,3;0,441;0,003;\r\n0,4;0,785;0,003;\"βροχή; αέρας\"\r\n");
    ChooseInput(table);
    ASSERT_NE(form->dataWindow(), nullptr);
    EXPECT_TRUE(form->dataWindow()->awaitingConfirmation());
    EXPECT_TRUE(form->dataWindow()->Confirm->isVisibleTo(form->dataWindow()));
    DataGridModel& grid = form->grid();
    ASSERT_EQ(grid.columnCount(), 4);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.ColumnName(1), "h (m)");
    EXPECT_EQ(Cell(grid, 3, 3), "βροχή; αέρας");
    EXPECT_EQ(Label1(), "Δεδομένα: fall.csv");
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Επιβεβαίωσε πρώτα τους ρόλους των στηλών στο παράθυρο «Δεδομένα».");

    grid.SetColumn(0, {ColumnRole::X, grid.column(0).name});
    grid.SetColumn(1, {ColumnRole::Observed, grid.column(1).name});
    grid.SetColumn(2, {ColumnRole::Sigma, grid.column(2).name});
    grid.SetColumn(3, {ColumnRole::Unused, grid.column(3).name});
    QTest::mouseClick(form->dataWindow()->Confirm, Qt::LeftButton);
    EXPECT_FALSE(form->dataWindow()->awaitingConfirmation());
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u) << messages.back();
    std::vector<QString> fromTable;
    for (int n = 2; n <= 33; ++n) fromTable.push_back(form->Label(n)->text());
    EXPECT_EQ(fromTable, fromFile);
    EXPECT_TRUE(state.SigmaColumn);
    // The table's own names head the plot window's table and the lab report's.
    QTest::mouseClick(form->Command10, Qt::LeftButton);
    ASSERT_NE(form->plotWindow(), nullptr);
    const QAbstractItemModel* shown = form->plotWindow()->Table->model();
    QStringList heads;
    for (int c = 0; c < 4; ++c) heads << shown->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, (QStringList{"α/α", "t (s)", "h (m)", "σ (m)"}));
}

// Roles that leave no observations cannot be confirmed; the message says
// which role is missing and the confirmation stays asked for.
TEST_F(DataWindowTest, roles_without_an_observed_column_are_not_confirmed) {
    Open('.');
    ChooseInput(WriteFile("notes.csv", "x;note\n1;a\n2;b\n"));
    DataWindow* window = form->dataWindow();
    ASSERT_NE(window, nullptr);
    form->grid().SetColumn(1, {ColumnRole::Unused, {}});
    QTest::mouseClick(window->Confirm, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Στα «Δεδομένα» καμία στήλη δεν έχει τον ρόλο της παρατήρησης (dx ή dxy).");
    EXPECT_TRUE(window->awaitingConfirmation());
}

// A screen reader meets the window as a window, the grid by its name, and a
// bad cell with its reason.
TEST_F(DataWindowTest, a_screen_reader_hears_why_a_cell_is_refused) {
    Open('.');
    DataWindow& window = OpenData();
    Paste(window, 0, 0, QStringLiteral("1\tδύο\n"));
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role(), QAccessible::Window);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window.Grid);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text(QAccessible::Name), "Πίνακας δεδομένων");
    ASSERT_NE(grid->tableInterface(), nullptr);
    QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Description), "«δύο» δεν είναι αριθμός");
}

TEST_F(DataWindowTest, a_table_that_cannot_be_read_names_its_line_and_changes_nothing) {
    Open('.');
    ComputeFourPoints({1, 2});
    const FitState before = state;
    ChooseInput(WriteFile("bad.csv", "x;y\n1;2\n3;4;5;6\n"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("3"), std::string::npos) << messages[0];
    EXPECT_EQ(state, before);
    EXPECT_FALSE(form->gridIsInput());
}

// A data logger's table saved as .txt: no observation file, so the window's
// own open reads it as the table it is.
TEST_F(DataWindowTest, the_window_opens_a_table_whatever_its_name) {
    Open('.');
    DataWindow& window = OpenData();
    saveAs = WriteFile("logger.txt", "# logger 7\nt\tv\n0.5\t1.5\n1.0\t2.5\n");
    QTest::mouseClick(window.Open, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(form->gridIsInput());
    EXPECT_EQ(form->grid().rowCount(), 2);
    EXPECT_EQ(Cell(form->grid(), 1, 1), "2.5");
    EXPECT_TRUE(window.awaitingConfirmation());
}

// Chosen with the input button, a logger's .txt is taken as an observation
// file; the data window, which reads it, finds the table it is.
TEST_F(DataWindowTest, a_table_chosen_under_another_name_is_found_by_the_window) {
    Open('.');
    ChooseInput(WriteFile("logger.txt", "t\tv\n0.5\t1.5\n1.0\t2.5\n"));
    EXPECT_FALSE(form->gridIsInput());
    DataWindow& window = OpenData();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(form->gridIsInput());
    EXPECT_TRUE(window.awaitingConfirmation());
    EXPECT_EQ(form->grid().ColumnName(1), "v");
}

TEST_F(DataWindowTest, copies_the_selected_cells_as_a_spreadsheet_takes_them) {
    Open(',');
    ChooseInput(WriteFile("four.obs", kFourPoints));
    DataWindow& window = OpenData();
    DataGridModel& grid = form->grid();
    window.Grid->selectionModel()->select(QItemSelection(grid.index(0, 0), grid.index(1, 1)),
                                          QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(window.Grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1\t1\n2\t3\n");
    QTest::keyClick(window.Grid, Qt::Key_Delete);
    EXPECT_EQ(Cell(grid, 1, 1), "");
    QTest::mouseClick(window.Undo, Qt::LeftButton);
    EXPECT_EQ(Cell(grid, 1, 1), "3");
    QTest::mouseClick(window.Redo, Qt::LeftButton);
    EXPECT_EQ(Cell(grid, 1, 1), "");
    QTest::keyClick(window.Grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(grid, 1, 1), "3");
    QTest::keyClick(window.Grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Cell(grid, 1, 1), "");
    QTest::keyClick(window.Grid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.Grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Cell(grid, 1, 1), "");
}

// Saved as an observation file, the grid gives the file its name; a file
// already there is replaced only when the user says so: the dialog asks
// about the file it was given, the window about one a name typed without
// its ending meets.
TEST_F(DataWindowTest, saves_as_an_observation_file_and_asks_before_replacing_one) {
    Open(',');
    DataWindow& window = OpenData();
    Paste(window, 0, 0, QStringLiteral("0,5\t1,25\n1\t2,5\n"));
    window.Title->setText(QStringLiteral("Πτώση"));
    QTest::keyClick(window.Title, Qt::Key_A);  // an edit, as typing makes it
    const QString path = WriteFile("old.txt", "kept\n");
    saveAs = PathIn("old");
    answerQuestions = false;
    QTest::mouseClick(window.SaveObservations, Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1u);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "kept\n");
    old.close();
    answerQuestions = true;
    QTest::mouseClick(window.SaveObservations, Qt::LeftButton);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "Πτώσηa\n1\n0.5, 1.25\n1, 2.5\n999, 0\n");
    EXPECT_FALSE(form->grid().modified());
    EXPECT_EQ(Label1(), "Δεδομένα: old.txt");
    EXPECT_EQ(state.InputPath, path.toStdString());
    EXPECT_TRUE(messages.empty());
    // Confirmed in the dialog, the file is not asked about again.
    saveAs = path;
    QTest::mouseClick(window.SaveObservations, Qt::LeftButton);
    EXPECT_EQ(questions.size(), 2u);
}

// The grid came from an observation file: a CSV never takes that file's
// place, whatever the answer to the question, for its title would be lost.
TEST_F(DataWindowTest, a_csv_never_replaces_the_observation_file_it_came_from) {
    Open(',');
    const QString path = WriteFile("four.obs", kFourPoints);
    ChooseInput(path);
    DataWindow& window = OpenData();
    saveAs = path;
    answerQuestions = true;
    QTest::mouseClick(window.SaveCsv, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("είναι το ίδιο το αρχείο εισόδου"), std::string::npos)
        << messages[0];
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), kFourPoints);
    // Under a name of its own it is written, with semicolons and decimal commas.
    saveAs = PathIn("four.csv");
    QTest::mouseClick(window.SaveCsv, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1u);
    QFile csv(*saveAs);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), "X;dx\r\n1;1\r\n2;3\r\n3;2\r\n4;4\r\n");
}

TEST_F(DataWindowTest, unsaved_changes_are_asked_about_before_they_are_lost) {
    Open('.');
    bool finished = false;
    form->SetFinish([&finished] { finished = true; });
    DataWindow& window = OpenData();
    Paste(window, 0, 0, QStringLiteral("1\t2\n"));
    answerQuestions = false;
    form->Finish();
    EXPECT_FALSE(finished);
    const QString other = WriteFile("four.obs", kFourPoints);
    ChooseInput(other);
    EXPECT_TRUE(form->gridIsInput());  // kept: the user said no
    EXPECT_EQ(questions.size(), 2u);
    answerQuestions = true;
    ChooseInput(other);
    EXPECT_FALSE(form->gridIsInput());
    EXPECT_EQ(form->grid().rowCount(), 4);  // the window shows the new file
    form->Finish();
    EXPECT_TRUE(finished);
    EXPECT_EQ(questions.size(), 3u);  // nothing unsaved is left to ask about
}

// A table dropped on the main window goes through the grid's confirmation.
TEST_F(DataWindowTest, a_table_dropped_on_the_main_window_opens_in_the_grid) {
    Open(',');
    const QString path = WriteFile("drop.csv", "t;h\n0,1;0,049\n0,2;0,196\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    QCoreApplication::sendPostedEvents();
    ASSERT_NE(form->dataWindow(), nullptr);
    EXPECT_TRUE(form->dataWindow()->isVisible());
    EXPECT_TRUE(form->dataWindow()->awaitingConfirmation());
    EXPECT_EQ(Cell(form->grid(), 1, 1), "0,196");
    EXPECT_EQ(state.InputPath, path.toStdString());
}

TEST_F(DataWindowTest, a_file_dropped_on_the_window_becomes_the_input) {
    Open('.');
    DataWindow& window = OpenData();
    const QString path = WriteFile("four.obs", kFourPoints);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(state.InputPath, path.toStdString());
    EXPECT_EQ(form->grid().rowCount(), 4);
}

}  // namespace
}  // namespace polyfit::ui
