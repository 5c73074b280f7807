#pragma once

// Tables as spreadsheets and data loggers save them, read into observations
// exactly as the observation file's own reader would read the same numbers.
//
// What a table may be:
// - fields separated by commas, semicolons, tabs or runs of blanks, which is
//   decided once for the file from its first lines;
// - an optional header row (a first row with a cell that is no number), whose
//   names such as «t (s)» give the columns their names and units;
// - lines starting with `#` are comments; blank lines are skipped;
// - fields in double quotes as CSV has them, a quote doubled inside, line
//   ends inside too;
// - UTF-8 with or without a byte-order mark, UTF-16 (little or big endian),
//   or Windows-1253 when the bytes are no UTF-8; LF, CR LF or CR line ends.
//
// The decimal sign is decided once per file, never per cell: a comma when
// some number cell is written with one, otherwise the point. With commas as
// separators a decimal comma can only stand inside quotes, so a file whose
// rows have more fields than its header is refused as ambiguous.
//
// Nothing here knows the windows or the page: the batch command, the grid
// window and the page read tables through these functions alone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input_file.h"
#include "engine/observation_file.h"
#include "problems/diagnosis.h"

namespace polyfit {

enum class TableSeparator { Comma, Semicolon, Tab, Blanks };
enum class TableEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1253 };

struct TableDialect {
    TableSeparator separator = TableSeparator::Comma;
    char decimalSign = '.';  // '.' or ','
    TableEncoding encoding = TableEncoding::Utf8;
    bool byteOrderMark = false;
    bool header = false;
};

// A header cell such as «t (s)», «h [m]» or «Μήκος L (m)»: the name before
// the unit in parentheses or brackets at its end, and the unit. Without one,
// the whole cell is the name and the unit is empty.
struct ColumnName {
    std::string heading;  // the cell as it is, UTF-8
    std::string name;     // «t»
    std::string unit;     // «s»
    // «t (s)»: the name with its unit, for an axis or a column's header;
    // empty when the column has no name.
    std::string Label() const;
};
ColumnName SplitHeading(std::string_view heading);

// The table as read: text cells, UTF-8, quotes removed, blanks around each
// field trimmed. Rows may be shorter than the table is wide: the missing
// cells are empty.
class Table {
  public:
    TableDialect dialect;
    // One per column: the header's names, or empty names without a header.
    std::vector<ColumnName> columns;
    std::int64_t headerLine = 0;  // the header's line in the file, 0 without one

    std::size_t RowCount() const { return rows_.size(); }
    std::size_t ColumnCount() const { return columns.size(); }
    // The file's line where row `row` (from 0) starts.
    std::int64_t LineOf(std::size_t row) const { return rows_[row].line; }
    // How many fields row `row` has in the file.
    std::size_t FieldCount(std::size_t row) const { return rows_[row].count; }
    // Cell (row, column), both from 0; empty past the row's end.
    std::string_view Cell(std::size_t row, std::size_t column) const {
        const Row& r = rows_[row];
        if (column >= r.count) return {};
        const Span& s = cells_[r.first + column];
        if (s.offset & kExtra) return std::string_view(extra_).substr(s.offset & ~kExtra, s.size);
        return text_.substr(s.offset, s.size);
    }

    // For building a table cell by cell (the reader, the grid's paste).
    void AddRow(std::int64_t line);
    void AddCell(std::string_view text);  // to the last row added
    void Clear();

  private:
    // The reader's own access: cells that are stretches of the file's text
    // are kept as such, without a copy.
    friend struct TableBuilder;
    static constexpr std::uint32_t kExtra = 0x80000000u;  // an offset into extra_
    struct Span {
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Row {
        std::int64_t line;
        std::uint32_t first;
        std::uint32_t count;
    };
    // The file's text, UTF-8, which copies of the table share: it never changes.
    std::shared_ptr<const char> storage_;
    std::string_view text_;
    std::string extra_;  // cells that are not stretches of it
    std::vector<Span> cells_;
    std::vector<Row> rows_;
};

// Reads the table in `bytes` (a whole file, or text pasted from a
// spreadsheet). Refuses with the line, and the column where there is one:
// an unclosed quote, text after a closing quote, too many fields, the
// ambiguous commas, no data rows, UTF-32, a byte NUL.
Diagnosis ParseTable(std::string_view bytes, Table& table);

// ReadObservationFile's way of opening and reading `path`, then ParseTable.
// `table` is changed only when the file reads.
Diagnosis ReadTableFile(const std::string& path, Table& table,
                        InputSource source = InputSource::FilesOnly);

// Whether a file of this name is read as a table when nothing else says so:
// it ends in .csv, .tsv or .tab, in any case.
bool IsTableFileName(std::string_view path);

// Which column holds what, counted from 1; 0 for none. X and the observed
// value are needed; Y makes the observations two-variable (Iopt = 2); σ adds
// the σ column.
struct TableRoles {
    int x = 0;
    int y = 0;
    int value = 0;
    int sigma = 0;
};

// The roles the header suggests: a column named x, t or time (and the like,
// in Greek too) is X; y is Y when a column named z or value is there to be
// the observed value; a name starting with σ, sigma, err, dy or δ is σ.
// Without those names, X is the first column of numbers and the observed
// value the next. Columns whose first cell is no number are never proposed.
TableRoles ProposeRoles(const Table& table);

// The column `choice` names: a number counted from 1, or a header's name
// (its heading, or its name without the unit; letters' case aside). Refuses
// with TableNoSuchColumn, `field` the choice.
Diagnosis FindColumn(const Table& table, std::string_view choice, int& column);

// One cell as a number of a file whose decimal sign is `decimalSign`:
// None, or TableEmptyCell, NotANumber, NumberOutOfRange. The same double
// as the observation file's reader gives for the same digits.
Problem ParseTableNumber(std::string_view cell, char decimalSign, double& value);

// The observations the roles pick, checked as the observation file's are
// (σ positive and within range, at most kMaxRecords), with `title`. Refuses
// with the line and the column of the first bad cell; `data` is changed only
// on success.
Diagnosis TableObservations(const Table& table, const TableRoles& roles, const std::string& title,
                            ObservationData& data);

// The names the roles' columns give the axes and the columns.
struct AxisNames {
    ColumnName x;
    ColumnName y;
    ColumnName value;
    ColumnName sigma;
};
AxisNames AxisNamesOf(const Table& table, const TableRoles& roles);

// The columns a user named for the roles, each a number or a header's name
// as FindColumn reads it; none named, the roles ProposeRoles suggests.
struct TableChoices {
    std::optional<std::string> x, y, value, sigma;
    bool Any() const { return x || y || value || sigma; }
};

// The roles `choices` name (FindColumn's refusal for a column that is not
// there), or, when they name none, ProposeRoles'.
Diagnosis RolesOf(const Table& table, const TableChoices& choices, TableRoles& roles);

// A table file straight to the observations its roles pick and their
// columns' names: ReadTableFile, FindColumn (or ProposeRoles),
// TableObservations and AxisNamesOf in one, with their results and their
// refusals. A large regular file of plain numbers is read a buffer at a
// time, keeping its numbers only, never its text: within the time the
// observation file's reader takes for the same records.
Diagnosis ReadTableObservations(const std::string& path, const TableChoices& choices,
                                const std::string& title, ObservationData& data, AxisNames& names,
                                InputSource source = InputSource::FilesOnly);

// The observation file of `data`: the title, Iopt (with «, σ» for a σ
// column), every record in the shortest decimal that reads back as the same
// double, and the terminator. Refuses an X of exactly 999, which the file
// would read as its end (`observations` is the record), and a title that no
// title line can hold.
Diagnosis ObservationFileText(const ObservationData& data, std::string& text);

// One field of a CSV row: as it is, or in double quotes with each quote
// doubled where it holds the separator, a quote or a line break, or blanks at
// either end that a reader would trim.
std::string CsvField(std::string_view text, char separator);

// The same observations as a table: UTF-8 with a byte-order mark, a header
// row of `headings` (X, [Y], value, [σ]), semicolons and decimal commas when
// `decimalSign` is ',', commas and points otherwise.
std::string ObservationTableText(const ObservationData& data,
                                 const std::vector<std::string>& headings, char decimalSign);

}  // namespace polyfit
