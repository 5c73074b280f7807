/*
 * Holds the observations as text cells under columns with roles, and converts them to and from
 * ObservationData, clipboard text and CSV. The editing methods check their arguments, record what
 * undo will need and push a GridCommand; its redo and undo call the private steps, such as
 * WriteBlock and AddRows, which change the table and notify the views. Reset replaces the whole
 * table outside the undo stack and empties that stack. CellFault judges cells both for the marks
 * that data() returns and for Observations, so the grid marks a cell for the same reason that
 * Observations turns it down.
 */
#include "ui/data_grid.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <utility>

#include <QBrush>
#include <QColor>
#include <QUndoCommand>

#include "engine/number_conversion.h"
#include "engine/problems.h"
#include "files/table_file.h"
#include "ui/data_texts.h"
#include "ui/qt_text.h"

namespace polyfit::ui {

// One edit: what its redo and undo do, each telling the views.
class GridCommand : public QUndoCommand {
  public:
    GridCommand(const DataGridModel& model, const QString& what, std::function<void()> redo,
                std::function<void()> undo)
        : QUndoCommand(what), model_(model), redo_(std::move(redo)), undo_(std::move(undo)) {}
    // QUndoStack::push calls this at once, so the first run of an edit passes through here as well
    // as each later redo. A method that pushes a command must not make the change itself.
    void redo() override {
        redo_();
        model_.Edited();
    }
    void undo() override {
        undo_();
        model_.Edited();
    }

  private:
    const DataGridModel& model_;
    std::function<void()> redo_;
    std::function<void()> undo_;
};

namespace {

QString Arg(std::string_view text, const QString& value) { return ToQString(text).arg(value); }

// The observed column's name depends on whether the table has a Y column: "dxy" with one, "dx"
// without. An unused column gets an empty name, which ColumnName replaces with the column's
// number.
std::string RoleDefaultName(ColumnRole role, bool twoVariable) {
    switch (role) {
        case ColumnRole::X:
            return "X";
        case ColumnRole::Y:
            return "Y";
        case ColumnRole::Observed:
            return twoVariable ? "dxy" : "dx";
        case ColumnRole::Sigma:
            return "σ";
        case ColumnRole::Unused:
            break;
    }
    return {};
}

std::string_view RoleCaption(ColumnRole role) {
    switch (role) {
        case ColumnRole::X:
            return kRoleX;
        case ColumnRole::Y:
            return kRoleY;
        case ColumnRole::Observed:
            return kRoleObserved;
        case ColumnRole::Sigma:
            return kRoleSigma;
        case ColumnRole::Unused:
            break;
    }
    return kRoleUnused;
}

// The role under a column's name in its header, where the column is narrow.
std::string_view RoleShortCaption(ColumnRole role) {
    switch (role) {
        case ColumnRole::Observed:
            return kRoleObservedShort;
        case ColumnRole::Unused:
            return kRoleUnusedShort;
        default:
            return RoleCaption(role);
    }
}

// The shortest text that reads back as `value`, with the decimal sign given.
std::string Shortest(double value, char separator) {
    char text[32];
    const auto [end, ec] = WriteDouble(text, text + sizeof text, value);
    // A failed conversion gives an empty text, not a part of a number.
    std::string shortest = ec == std::errc() ? std::string(text, end) : std::string();
    if (separator != '.') std::replace(shortest.begin(), shortest.end(), '.', separator);
    return shortest;
}

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

QStringList EmptyRow(int columns) {
    QStringList row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) row.append(QString());
    return row;
}

}  // namespace

namespace {

// A cell's text through the table reader's number conversion, with the
// decimal sign the cell itself shows: the grid is read cell by cell, as
// typed, where a file is read with one sign for all.
Problem ReadCell(const QString& text, double& value) {
    // The sign is picked anew for each cell: one with a comma anywhere is read with the comma, so
    // "2,5" and "2.5" can stand in the same column and both give 2.5.
    const std::string cell = text.trimmed().toStdString();
    return ParseTableNumber(cell, cell.find(',') != std::string::npos ? ',' : '.', value);
}

}  // namespace

std::optional<double> CellNumber(const QString& text) {
    double value = 0.0;
    if (ReadCell(text, value) != Problem::None) return std::nullopt;
    return value;
}

// Checks in stages: an unused column has no faults, then the text must read as a number, and only
// then do the limits of its role apply. Nothing returned means that CellNumber has a value for the
// same text, which Observations relies on.
std::optional<std::string> CellFault(const QString& text, ColumnRole role) {
    if (role == ColumnRole::Unused) return std::nullopt;
    const QString trimmed = text.trimmed();
    double value = 0.0;
    switch (ReadCell(trimmed, value)) {
        case Problem::None:
            break;
        case Problem::TableEmptyCell:
            return std::string(kFaultEmpty);
        case Problem::NumberOutOfRange:
            return Arg(kFaultOutOfRange, trimmed).toStdString();
        default:
            return Arg(kFaultNotANumber, trimmed).toStdString();
    }
    // 999 in the X column is the mark that ends the observations, so a point there is refused
    // although it is a well-formed number; 999.5 passes.
    if (role == ColumnRole::X && value == 999.0) return std::string(kFaultTerminatorX);
    if (role == ColumnRole::Sigma) {
        switch (SigmaRefusal(value)) {
            case Problem::SigmaZero:
                return std::string(kFaultSigmaZero);
            case Problem::SigmaNegative:
                return std::string(kFaultSigmaNegative);
            case Problem::SigmaTooSmall:
                return std::string(kFaultSigmaTooSmall);
            case Problem::SigmaTooLarge:
                return std::string(kFaultSigmaTooLarge);
            default:
                break;
        }
    }
    return std::nullopt;
}

// Walks the text once, with `quoted` telling whether tabs and line ends belong to the cell or end
// it. "1⇥2" and "3⇥4" on two lines, with ⇥ for a tab, give two rows of two cells. Rows may come
// out with different lengths; SetBlock evens them out. A blank line gives a row with one empty
// cell.
std::vector<QStringList> BlockFromClipboardText(const QString& text) {
    std::vector<QStringList> block;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    auto endCell = [&] {
        row.append(cell);
        cell.clear();
        cellStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one quote character, and the second is
                // skipped; a single one closes the quoted part.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        // A quote opens a quoted part only as the first character of a cell, so 5" stays as typed.
        // cellStarted also records that a quoted cell was begun: a lone "" at the very end still
        // makes a cell, though its text is empty.
        if (c == u'"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == u'\t') {
            endCell();
        } else if (c == u'\r' || c == u'\n') {
            // A carriage return followed by a line feed is one line end; taking them apart would
            // put a blank row after every row.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            endCell();
            block.push_back(row);
            row.clear();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // The line end after the last row is no row of its own.
    if (cellStarted || !row.isEmpty() || !cell.isEmpty()) {
        endCell();
        block.push_back(row);
    }
    return block;
}

// The counterpart of BlockFromClipboardText: a cell is quoted only if it holds a tab, a line end
// or a quote, and its own quotes are doubled, so a"b becomes "a""b". Every row ends with a line
// feed, the last one too, which the reader does not take for another row.
QString ClipboardTextOfBlock(const std::vector<QStringList>& block) {
    QString text;
    for (const QStringList& row : block) {
        QStringList cells;
        for (const QString& cell : row) {
            if (cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'"') ||
                cell.contains(u'\r')) {
                QString quoted = cell;
                quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                cells.append(u'"' + quoted + u'"');
            } else {
                cells.append(cell);
            }
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

std::string GridFault::Text() const {
    // Rows and columns count from 1 in a fault, so row 0 marks one that concerns the table as a
    // whole and has no place to name.
    if (row == 0) return reason;
    return ToQString(kFaultPlace).arg(row).arg(column).toStdString() + reason;
}

DataGridModel::DataGridModel(char separator, QObject* parent)
    : QAbstractTableModel(parent), separator_(separator) {
    ResetEmpty();
}

void DataGridModel::Reset(const QString& title, std::vector<GridColumn> columns,
                          std::vector<QStringList> rows) {
    beginResetModel();
    title_ = title;
    titleChanged_ = false;
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    // Cuts or pads each row to the number of columns. cell() and WriteBlock index rows without a
    // check, so every step that changes the column count must keep this rule.
    for (QStringList& row : rows_) {
        while (row.size() < static_cast<qsizetype>(columns_.size())) row.append(QString());
        while (row.size() > static_cast<qsizetype>(columns_.size())) row.removeLast();
    }
    endResetModel();
    // The recorded commands hold row and column numbers of the former table and would write into
    // the wrong cells of this one.
    undo_.clear();
    undo_.setClean();
}

void DataGridModel::ResetEmpty() {
    // The twenty blank rows are only room to type in: Observations and CsvText skip rows without
    // content.
    std::vector<QStringList> rows(20, EmptyRow(2));
    Reset(QString(), {{ColumnRole::X, {}}, {ColumnRole::Observed, {}}}, std::move(rows));
}

// Builds the columns in the order of the table's fields, X, then Y if Iopt is 2, then the observed
// value, and puts sigma last because it is kept apart in Sigmas. Cells get the shortest text of
// each number, not the digits it was once typed with: 1.50 appears as 1.5.
void DataGridModel::ResetFrom(const ObservationData& data) {
    const bool two = data.Iopt == 2;
    std::vector<GridColumn> columns = {{ColumnRole::X, {}}};
    if (two) columns.push_back({ColumnRole::Y, {}});
    columns.push_back({ColumnRole::Observed, {}});
    if (data.sigmaColumn) columns.push_back({ColumnRole::Sigma, {}});
    std::vector<QStringList> rows;
    rows.reserve(static_cast<std::size_t>(data.n));
    const std::size_t fields = data.Table.columns();
    // Both the records and the fields of ObservationData count from 1, unlike the rows and columns
    // of the grid.
    for (int o = 1; o <= data.n; ++o) {
        QStringList row;
        for (std::size_t f = 1; f <= fields; ++f)
            row.append(ToQString(Shortest(data.Table(static_cast<std::size_t>(o), f), separator_)));
        if (data.sigmaColumn) row.append(ToQString(Shortest(data.Sigmas(o), separator_)));
        rows.push_back(std::move(row));
    }
    Reset(ToQString(data.Title), std::move(columns), std::move(rows));
}

// The title is not on the undo stack, so a saved state needs both marks set: the stack's clean
// point and the title's own flag.
void DataGridModel::MarkSaved() {
    undo_.setClean();
    titleChanged_ = false;
}

void DataGridModel::SetTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    titleChanged_ = true;
    Edited();
}

// Makes no range check; callers pass a row and a column that exist.
const QString& DataGridModel::cell(int row, int c) const {
    return rows_[static_cast<std::size_t>(row)][c];
}

// Falls back in steps: the name given, the default of the role, and last the number of the column
// counted from 1, so an unnamed and unused third column is called "3".
QString DataGridModel::ColumnName(int c) const {
    const GridColumn& col = column(c);
    if (!col.name.trimmed().isEmpty()) return col.name.trimmed();
    const std::string name = RoleDefaultName(col.role, ColumnWith(ColumnRole::Y) >= 0);
    return name.empty() ? QString::number(c + 1) : ToQString(name);
}

// Gives the first column with the role, or -1. SetColumn leaves at most one column for each role
// but Unused, which several may share.
int DataGridModel::ColumnWith(ColumnRole role) const {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].role == role) return static_cast<int>(c);
    }
    return -1;
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    // Qt asks for the children of a cell through a valid parent; a table has none, so the answer
    // there is 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const QString& text = cell(index.row(), index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((CellNumber(text) ? Qt::AlignRight : Qt::AlignLeft) |
                                       Qt::AlignVCenter);
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
        case Qt::BackgroundRole: {
            const ColumnRole columnRole = column(index.column()).role;
            if (columnRole == ColumnRole::Unused) return {};
            // An empty row is no observation, and nothing in it is wrong.
            const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
            // Only columns with a role count, as in Observations: a row with nothing but a remark
            // in an unused column is still empty and gets no marks. In a row that has begun, a
            // blank cell under a role is marked as missing.
            bool empty = true;
            for (std::size_t c = 0; c < columns_.size() && empty; ++c) {
                if (columns_[c].role != ColumnRole::Unused &&
                    !Blank(row[static_cast<qsizetype>(c)]))
                    empty = false;
            }
            if (empty) return {};
            const std::optional<std::string> fault = CellFault(text, columnRole);
            if (!fault) return {};
            if (role == Qt::BackgroundRole) return QBrush(QColor(255, 205, 205));
            return ToQString(*fault);
        }
        default:
            return {};
    }
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const QString text = value.toString();
    // Leaving the editor without a change is a success but must not put a step on the undo stack.
    if (text == cell(index.row(), index.column())) return true;
    SetBlock(index.row(), index.column(), {QStringList{text}}, ToQString(kEditTyping));
    return true;
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Numbers rows from 1, as the places in GridFault do.
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) {
        return ColumnName(section) + QStringLiteral("\n[") +
               ToQString(RoleShortCaption(column(section).role)) + u']';
    }
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
        return ToQString(RoleCaption(column(section).role));
    }
    return {};
}

std::vector<QStringList> DataGridModel::ReadBlock(int row, int c, int rows, int columns) const {
    std::vector<QStringList> block;
    for (int r = row; r < row + rows; ++r) {
        QStringList cells;
        for (int k = c; k < c + columns; ++k) {
            // The block may reach past the table's edge. Such cells read as empty, which lets
            // SetBlock record the old content of a block that will enlarge the table.
            const bool inside = r < rowCount() && k < columnCount();
            cells.append(inside ? cell(r, k) : QString());
        }
        block.push_back(std::move(cells));
    }
    return block;
}

// Needs the rows and columns it writes to exist already, which is why SetBlock adds them first.
// Rows of the block may differ in length; `right` follows the longest, so one signal covers the
// whole rectangle.
void DataGridModel::WriteBlock(int row, int c, const std::vector<QStringList>& block) {
    int right = c;
    for (std::size_t r = 0; r < block.size(); ++r) {
        QStringList& target = rows_[static_cast<std::size_t>(row) + r];
        for (qsizetype k = 0; k < block[r].size(); ++k) target[c + k] = block[r][k];
        right = std::max(right, c + static_cast<int>(block[r].size()) - 1);
    }
    if (block.empty()) return;
    emit dataChanged(index(row, c), index(row + static_cast<int>(block.size()) - 1, right));
}

void DataGridModel::AddRows(int row, std::vector<QStringList> rows) {
    if (rows.empty()) return;
    // Qt takes the first and the last new row, both included: three rows put in at 5 are announced
    // as 5 to 7. The views count on this call coming before the change and endInsertRows after it.
    beginInsertRows({}, row, row + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.begin() + row, std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    endInsertRows();
}

// Takes part in both directions: it undoes an insertion and carries out a deletion.
std::vector<QStringList> DataGridModel::TakeRows(int row, int count) {
    if (count <= 0) return {};
    beginRemoveRows({}, row, row + count - 1);
    std::vector<QStringList> taken(std::make_move_iterator(rows_.begin() + row),
                                   std::make_move_iterator(rows_.begin() + row + count));
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    endRemoveRows();
    return taken;
}

void DataGridModel::AddColumns(int count) {
    if (count <= 0) return;
    const int first = columnCount();
    beginInsertColumns({}, first, first + count - 1);
    // The column list and all the rows grow between the same pair of signals, so no view sees rows
    // that are shorter than the header.
    columns_.resize(columns_.size() + static_cast<std::size_t>(count));
    for (QStringList& row : rows_) {
        for (int k = 0; k < count; ++k) row.append(QString());
    }
    endInsertColumns();
}

// Takes columns from the right end, where AddColumns put them: dropping 2 of 5 removes columns 3
// and 4, counted from 0.
void DataGridModel::DropColumns(int count) {
    if (count <= 0) return;
    const int last = columnCount() - 1;
    beginRemoveColumns({}, last - count + 1, last);
    columns_.resize(columns_.size() - static_cast<std::size_t>(count));
    for (QStringList& row : rows_) row.resize(row.size() - count);
    endRemoveColumns();
}

void DataGridModel::WriteColumns(const std::vector<GridColumn>& columns) {
    // The new list must be as long as the old one: the rows are not resized and the views are told
    // only of changed headers and cells.
    columns_ = columns;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // The marks of every cell follow the roles.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataGridModel::SetBlock(int row, int c, const std::vector<QStringList>& block,
                             const QString& what) {
    if (block.empty() || row < 0 || c < 0) return;
    int width = 0;
    for (const QStringList& cells : block) width = std::max(width, static_cast<int>(cells.size()));
    if (width == 0) return;
    const int height = static_cast<int>(block.size());
    // How far the block reaches past the end: three rows written at row 19 of a table of 20 need
    // 19 + 3 - 20 = 2 more.
    const int newRows = std::max(0, row + height - rowCount());
    const int newColumns = std::max(0, c + width - columnCount());
    // Short rows are filled up to the widest one, so the whole rectangle is overwritten and the
    // cells they lack become blank.
    std::vector<QStringList> written = block;
    for (QStringList& cells : written) {
        while (cells.size() < width) cells.append(QString());
    }
    // Must be read before the push, which already writes the new cells.
    std::vector<QStringList> old = ReadBlock(row, c, height, width);
    undo_.push(new GridCommand(
        *this, what,
        [this, row, c, newRows, newColumns, written] {
            // Columns come first: the new rows are made as wide as columnCount() says, and
            // WriteBlock needs both in place.
            AddColumns(newColumns);
            AddRows(rowCount(), std::vector<QStringList>(static_cast<std::size_t>(newRows),
                                                         EmptyRow(columnCount())));
            WriteBlock(row, c, written);
        },
        [this, row, c, newRows, newColumns, old] {
            // Goes backwards through the redo: the old texts return while every cell of the block
            // still exists, then the added rows and columns go. They are the last ones, since undo
            // meets the table just as the redo left it.
            WriteBlock(row, c, old);
            TakeRows(rowCount() - newRows, newRows);
            DropColumns(newColumns);
        }));
}

int DataGridModel::Paste(int row, int c, std::vector<QStringList> block) {
    if (block.empty() || row < 0 || c < 0) return 0;
    const QStringList& first = block.front();
    // The first row is a heading if every cell in it is filled and none is a number, while some
    // cell below is one. "x, dx" above "1, 2" is a heading; "1, dx" is not, nor is a row that
    // stands alone.
    const bool names =
        block.size() > 1 && !first.isEmpty() &&
        std::none_of(first.begin(), first.end(),
                     [](const QString& cell) { return Blank(cell) || CellNumber(cell); }) &&
        std::any_of(block.begin() + 1, block.end(), [](const QStringList& cells) {
            return std::any_of(cells.begin(), cells.end(),
                               [](const QString& cell) { return CellNumber(cell).has_value(); });
        });
    if (!names) {
        SetBlock(row, c, block, ToQString(kEditPaste));
        // Returns the rows of data written; a heading is not among them.
        return static_cast<int>(block.size());
    }
    const QStringList heading = block.front();
    block.erase(block.begin());
    // The names propose the roles as a table file's header does («σ (m)» is
    // σ); a proposal without X and the observed value leaves them as they
    // were.
    Table table;
    const bool commas = std::any_of(block.begin(), block.end(), [](const QStringList& cells) {
        return std::any_of(cells.begin(), cells.end(), [](const QString& cell) {
            return cell.contains(u',') && CellNumber(cell).has_value();
        });
    });
    // The Table has one decimal sign for all its cells, so a single number with a comma decides
    // for the comma.
    table.dialect.decimalSign = commas ? ',' : '.';
    for (const QString& name : heading) table.columns.push_back(SplitHeading(name.toStdString()));
    table.headerLine = 1;
    for (std::size_t r = 0; r < block.size(); ++r) {
        table.AddRow(static_cast<std::int64_t>(r) + 2);
        for (const QString& cell : block[r]) table.AddCell(cell.trimmed().toStdString());
    }
    const TableRoles roles = ProposeRoles(table);
    // Roles come as column numbers counted from 1 within the pasted block, with 0 for a role that
    // was not found.
    const bool proposed = roles.x != 0 && roles.value != 0;
    // The macro joins the cells and the column changes into one step, so a single undo takes back
    // the whole paste.
    undo_.beginMacro(ToQString(kEditPaste));
    // Comes before the headings, because it may add the columns that they name.
    SetBlock(row, c, block, ToQString(kEditPaste));
    for (qsizetype k = 0; k < heading.size(); ++k) {
        const int target = c + static_cast<int>(k);
        // SetBlock widened the table for the data only; a heading longer than the data can name
        // columns that do not exist, and those names are dropped.
        if (target >= columnCount()) continue;
        const int number = static_cast<int>(k) + 1;
        const ColumnRole role = !proposed               ? column(target).role
                                : number == roles.x     ? ColumnRole::X
                                : number == roles.y     ? ColumnRole::Y
                                : number == roles.value ? ColumnRole::Observed
                                : number == roles.sigma ? ColumnRole::Sigma
                                                        : ColumnRole::Unused;
        // A role proposed here is taken from the column that held it, even one outside the pasted
        // block.
        SetColumn(target, {role, heading[k].trimmed()});
    }
    undo_.endMacro();
    return static_cast<int>(block.size());
}

void DataGridModel::InsertRows(int row, int count) {
    // A row equal to rowCount() is allowed and appends at the end.
    if (count <= 0 || row < 0 || row > rowCount()) return;
    undo_.push(new GridCommand(
        *this, ToQString(kEditInsertRows),
        [this, row, count] {
            AddRows(row, std::vector<QStringList>(static_cast<std::size_t>(count),
                                                  EmptyRow(columnCount())));
        },
        [this, row, count] { TakeRows(row, count); }));
}

void DataGridModel::DeleteRows(int row, int count) {
    // Cuts the count to the rows that are there: deleting 5 rows from row 18 of 20 deletes 2. A
    // start past the end gives zero or less and stops at the next check.
    count = std::min(count, rowCount() - row);
    if (count <= 0 || row < 0) return;
    // The texts are copied before the push removes the rows; undo puts back this copy.
    std::vector<QStringList> rows = ReadBlock(row, 0, count, columnCount());
    undo_.push(new GridCommand(
        *this, ToQString(kEditDeleteRows), [this, row, count] { TakeRows(row, count); },
        [this, row, rows] { AddRows(row, rows); }));
}

void DataGridModel::SetColumn(int c, const GridColumn& column) {
    if (c < 0 || c >= columnCount()) return;
    std::vector<GridColumn> after = columns_;
    if (column.role != ColumnRole::Unused) {
        // A role belongs to one column at a time, so its former holder becomes unused. The column
        // itself may be cleared here too, which is why it is assigned after the loop.
        for (GridColumn& other : after) {
            if (other.role == column.role) other.role = ColumnRole::Unused;
        }
    }
    after[static_cast<std::size_t>(c)] = column;
    if (after == columns_) return;
    // Whole lists are kept, since one change can touch two columns and undo must restore both.
    std::vector<GridColumn> before = columns_;
    undo_.push(new GridCommand(
        *this, ToQString(kEditColumn), [this, after] { WriteColumns(after); },
        [this, before] { WriteColumns(before); }));
}

// Reads the grid into `data`, or returns the first fault met, going down the rows and within a row
// through X, Y, observed value and sigma. `data` is written only after the last check, so a fault
// leaves it as it was.
std::optional<GridFault> DataGridModel::Observations(ObservationData& data) const {
    const int x = ColumnWith(ColumnRole::X);
    const int y = ColumnWith(ColumnRole::Y);
    const int observed = ColumnWith(ColumnRole::Observed);
    const int sigma = ColumnWith(ColumnRole::Sigma);
    if (x < 0) return GridFault{0, 0, std::string(kFaultNoX)};
    if (observed < 0) return GridFault{0, 0, std::string(kFaultNoObserved)};
    // This order fixes the fields of the matrix, wherever the columns stand in the grid. Values
    // are gathered row by row: the points (1, 1) and (2, 3) give 1, 1, 2, 3.
    std::vector<int> used = {x};
    if (y >= 0) used.push_back(y);
    used.push_back(observed);
    std::vector<double> values;
    std::vector<double> sigmas;
    int n = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const bool empty =
            std::all_of(used.begin(), used.end(), [&](int c) { return Blank(cell(r, c)); }) &&
            (sigma < 0 || Blank(cell(r, sigma)));
        if (empty) continue;
        // Tested only when another filled row turns up, so exactly kMaxRecords rows pass and blank
        // rows never count.
        if (n == kMaxRecords) return GridFault{0, 0, std::string(kFaultTooManyRows)};
        for (int c : used) {
            if (std::optional<std::string> fault = CellFault(cell(r, c), column(c).role))
                return GridFault{r + 1, c + 1, std::move(*fault)};
            // CellFault found nothing, and it reads the text as CellNumber does, so there is a
            // value to take.
            values.push_back(*CellNumber(cell(r, c)));
        }
        if (sigma >= 0) {
            if (std::optional<std::string> fault = CellFault(cell(r, sigma), ColumnRole::Sigma))
                return GridFault{r + 1, sigma + 1, std::move(*fault)};
            sigmas.push_back(*CellNumber(cell(r, sigma)));
        }
        ++n;
    }
    if (n == 0) return GridFault{0, 0, std::string(kFaultNoRows)};
    data.Title = title_.toStdString();
    data.Iopt = y >= 0 ? 2 : 1;
    data.Table = ObservationMatrix(std::move(values), used.size());
    // The cast relies on kMaxRecords being no larger than a 16-bit integer can hold.
    data.n = static_cast<std::int16_t>(n);
    data.sigmaColumn = sigma >= 0;
    data.Sigmas = sigma >= 0 ? OneBasedVector<double>(std::move(sigmas)) : OneBasedVector<double>();
    return std::nullopt;
}

std::string DataGridModel::CsvText() const {
    // Fields are parted by a semicolon where the comma is the decimal sign; otherwise 1,5 could
    // not be told from two fields without quotes.
    const char separator = separator_ == ',' ? ';' : ',';
    std::string text;
    for (int c = 0; c < columnCount(); ++c) {
        if (c) text += separator;
        text += CsvField(ColumnName(c).toStdString(), separator);
    }
    text += "\r\n";
    for (int r = 0; r < rowCount(); ++r) {
        bool empty = true;
        // Here every column counts, unlike in Observations: a row with only a remark in an unused
        // column is written out.
        for (int c = 0; c < columnCount() && empty; ++c) empty = Blank(cell(r, c));
        if (empty) continue;
        for (int c = 0; c < columnCount(); ++c) {
            if (c) text += separator;
            // Only cells that read as numbers have their sign changed: with a comma as separator_,
            // "2.50" is written as "2,50", while a remark such as "approx. 3" keeps its point.
            QString value = cell(r, c).trimmed();
            // A number keeps its digits as typed, with the decimal sign of
            // the file.
            if (CellNumber(value))
                value.replace(separator_ == ',' ? u'.' : u',', separator_ == ',' ? u',' : u'.');
            text += CsvField(value.toStdString(), separator);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace polyfit::ui
