#pragma once

// The «Δεδομένα» window: the observations in a grid to type and paste into,
// with each column's role and name above it, undo and redo, and saving as an
// observation file or a CSV table. It shows the main window's grid, which
// outlives it: closing the window loses nothing.

#include <functional>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "ui/common_dialog.h"
#include "ui/data_grid.h"

namespace polyfit::ui {

// The grid's view: Ctrl+C copies the selected cells and Ctrl+V pastes a
// spreadsheet's block at the current cell, Ctrl+X cuts, Delete empties the
// selected cells; each of them is one step to undo.
class DataGridView : public QTableView {
  public:
    explicit DataGridView(QWidget* parent = nullptr);
    DataGridModel* grid() const;

    void Copy();
    void Paste();
    void Cut();
    void ClearSelection();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Enter after typing a cell goes on to the cell below, as in a
    // spreadsheet, past the last row into a new one.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    // The rectangle around the selection, or the current cell.
    QRect SelectedRectangle() const;
};

// What happens to the files the window is given.
struct DataWindowActions {
    // A file to open as the input, chosen in the window or dropped on it.
    std::function<void(const QString& path)> open;
    // The roles were confirmed.
    std::function<void()> confirmed;
    // The file a save as CSV (csv) or as an observation file must never
    // replace: the one of the other kind the observations came from, whose
    // columns or title the save would lose. Empty: none.
    std::function<QString(bool csv)> kept;
    // The file the observations came from, whose name a save suggests.
    std::function<QString()> source;
    // The grid was written to `path` as CSV (csv) or as an observation file.
    std::function<void(const QString& path, bool csv)> saved;
};

class DataWindow : public QWidget {
  public:
    DataWindow(DataGridModel& grid, DataWindowActions actions);
    // Where the window stood and how large it was is kept for the next time.
    ~DataWindow() override;

    // Asks for the roles to be confirmed: a table's columns were proposed.
    void AskForConfirmation(bool ask);
    bool awaitingConfirmation() const { return confirmPending_; }
    // The grid's title and column panel show the grid anew.
    void ShowGrid();

    // Writes the grid as an observation file or as CSV to `path`; false
    // with its message when the grid cannot be saved or the write failed.
    bool SaveObservationsAs(const QString& path);
    bool SaveCsvAs(const QString& path);

    QLineEdit* Title;
    QLabel* ColumnLabel;
    QComboBox* Role;
    QLineEdit* ColumnName;
    QLabel* ConfirmNote;
    QPushButton* Confirm;
    DataGridView* Grid;
    QPushButton* Open;
    QPushButton* InsertRow;
    QPushButton* DeleteRows;
    QPushButton* Undo;
    QPushButton* Redo;
    QPushButton* SaveObservations;
    QPushButton* SaveCsv;
    QPushButton* Close;
    CommonDialog CommonDialog1;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void ShowColumn();
    void ApplyColumn();
    void ChooseAndOpen();
    void ChooseAndSave(bool csv);
    // Whether `path` may be written: asked when a file of that name is there.
    bool MayReplace(const QString& path) const;
    bool Write(const QString& path, const std::string& bytes, bool csv);

    DataGridModel& grid_;
    DataWindowActions actions_;
    bool confirmPending_ = false;
};

}  // namespace polyfit::ui
