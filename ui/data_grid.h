#pragma once

// The observations as the «Δεδομένα» window holds them: a grid of cell
// texts, as typed or pasted, with a role and a name («t (s)») for each
// column. Every change goes through the undo stack, so that Ctrl+Z takes
// back a paste of a thousand cells as one step. A cell in a column that is
// used is checked when it is shown; what a run and a save get is converted
// with the observation file's own number reading, so the same numbers give
// the same doubles whichever way they came in.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include "engine/observation_file.h"

namespace polyfit::ui {

enum class ColumnRole { Unused, X, Y, Observed, Sigma };

struct GridColumn {
    ColumnRole role = ColumnRole::Unused;
    QString name;  // as the header and the picture show it; empty: the role's own
    friend bool operator==(const GridColumn&, const GridColumn&) = default;
};

// What is wrong with one cell of a used column, in Greek; nothing when it is
// a number its column accepts. `text` is the cell as typed.
std::optional<std::string> CellFault(const QString& text, ColumnRole role);

// The double a cell's text stands for: blanks around it are dropped, and a
// decimal comma counts as a point. Nothing when it is no number.
std::optional<double> CellNumber(const QString& text);

// A block of cells as a spreadsheet puts it on the clipboard: rows ended by
// line ends, cells separated by tabs, a cell holding either in double quotes.
std::vector<QStringList> BlockFromClipboardText(const QString& text);
QString ClipboardTextOfBlock(const std::vector<QStringList>& block);

// Why the grid cannot be fitted or saved: the first fault, with the row and
// the column as the grid numbers them (from 1), 0 where none applies.
struct GridFault {
    int row = 0;
    int column = 0;
    std::string reason;
    std::string Text() const;
};

class DataGridModel : public QAbstractTableModel {
  public:
    // separator: the decimal sign numbers are shown with.
    explicit DataGridModel(char separator, QObject* parent = nullptr);

    // Replaces everything, the undo history included, and counts as saved.
    void Reset(const QString& title, std::vector<GridColumn> columns,
               std::vector<QStringList> rows);
    // An empty grid: X and dx, twenty empty rows.
    void ResetEmpty();
    // The observations of a file, each number in its shortest text.
    void ResetFrom(const ObservationData& data);

    QUndoStack& undoStack() { return undo_; }
    // Runs after every edit by the user, its undo and redo, and a change of
    // the title; never after Reset.
    void SetOnEdit(std::function<void()> onEdit) { onEdit_ = std::move(onEdit); }
    bool modified() const { return !undo_.isClean() || titleChanged_; }
    // What has been shown or saved now counts as unchanged.
    void MarkSaved();

    const QString& title() const { return title_; }
    void SetTitle(const QString& title);

    const GridColumn& column(int c) const { return columns_[static_cast<std::size_t>(c)]; }
    const QString& cell(int row, int c) const;
    // The column's name as shown: its own, or its role's.
    QString ColumnName(int c) const;
    // The column with this role, or -1.
    int ColumnWith(ColumnRole role) const;

    // The edits; each is one step of the undo stack.
    // Writes the block with its first cell at (row, c), adding the rows and
    // columns it needs.
    void SetBlock(int row, int c, const std::vector<QStringList>& block, const QString& what);
    // A paste: SetBlock, but a first row of names over rows with numbers,
    // as a spreadsheet copies a table with its header, names the columns
    // instead («t (s)», «h (m)»). One step of the undo stack either way.
    // Returns the rows the data took.
    int Paste(int row, int c, std::vector<QStringList> block);
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);
    // A role taken from another column leaves that one unused.
    void SetColumn(int c, const GridColumn& column);

    // The observations the grid holds, or the first fault in the way. Rows
    // left wholly empty are skipped; cells of unused columns are not read.
    std::optional<GridFault> Observations(ObservationData& data) const;
    // Every column and row as a table with a header row: semicolons and
    // decimal commas when the separator is a comma, as a Greek spreadsheet
    // saves, commas and points otherwise; UTF-8, CR LF.
    std::string CsvText() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    friend class GridCommand;
    void Edited() const {
        if (onEdit_) onEdit_();
    }
    // The undo commands' own changes, each telling the views.
    void WriteBlock(int row, int c, const std::vector<QStringList>& block);
    std::vector<QStringList> ReadBlock(int row, int c, int rows, int columns) const;
    void AddRows(int row, std::vector<QStringList> rows);
    std::vector<QStringList> TakeRows(int row, int count);
    void AddColumns(int count);
    void DropColumns(int count);
    void WriteColumns(const std::vector<GridColumn>& columns);

    char separator_;
    QString title_;
    bool titleChanged_ = false;
    std::vector<GridColumn> columns_;
    std::vector<QStringList> rows_;  // each as long as columns_
    QUndoStack undo_;
    std::function<void()> onEdit_;
};

}  // namespace polyfit::ui
