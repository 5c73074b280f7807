/*
 * Serves a fit to a Qt table cell by cell: the model holds a shared snapshot and writes a cell's
 * text only when the view asks for it, while the view fixes its row height and number column so
 * that sizing reads no rows. A new fit or new marks reset the model, and the reset makes the view
 * size its first column again. The fit must be set before its marks, because setting a fit clears
 * them.
 */
#include "ui/observation_table.h"

#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>

#include "plot/table_text.h"
#include "ui/qt_text.h"

namespace polyfit::ui {

ObservationTableModel::ObservationTableModel(char separator, QObject* parent)
    : QAbstractTableModel(parent), separator_(separator) {}

void ObservationTableModel::SetFit(std::shared_ptr<const plot::FitSnapshot> fit) {
    beginResetModel();
    fit_ = std::move(fit);
    marked_.clear();
    endResetModel();
}

void ObservationTableModel::SetMarked(std::vector<std::pair<int, std::string>> marked) {
    beginResetModel();
    marked_.clear();
    // Observation 5 is kept under key 4, the row index that data() looks up. If a number comes
    // twice, the later text wins.
    for (auto& [observation, why] : marked) marked_[observation - 1] = std::move(why);
    endResetModel();
}

int ObservationTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent is a cell, which has no rows below it.
    return parent.isValid() || !fit_ ? 0 : static_cast<int>(fit_->size());
}

int ObservationTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !fit_ ? 0 : static_cast<int>(plot::TableHeads(*fit_).size());
}

QVariant ObservationTableModel::data(const QModelIndex& index, int role) const {
    if (!fit_ || !index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        return ToQString(plot::TableCell(*fit_, static_cast<std::size_t>(index.row()),
                                         static_cast<std::size_t>(index.column()), separator_));
    }
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
        const auto mark = marked_.find(index.row());
        // An empty answer leaves an unmarked row its alternating colour and no tooltip.
        if (mark == marked_.end()) return {};
        if (role == Qt::ToolTipRole) return ToQString(mark->second);
        return QColor(255, 226, 190);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant ObservationTableModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (!fit_ || role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    const std::vector<std::string> heads = plot::TableHeads(*fit_);
    if (section < 0 || static_cast<std::size_t>(section) >= heads.size()) return {};
    return ToQString(heads[static_cast<std::size_t>(section)]);
}

ObservationTableView::ObservationTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Rows of one fixed height: the view never measures 32,766 of them.
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void ObservationTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // Each new fit brings its columns anew.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { SizeNumberColumn(); });
}

void ObservationTableView::SizeNumberColumn() {
    // Without a fit the model has no columns, and section 0 must exist before its mode can be set.
    if (!model() || model()->columnCount() == 0) return;
    // The numbers need only room for "32766"; measuring the column would
    // read every row.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(
        0, fontMetrics().horizontalAdvance(QStringLiteral("α/α 32766")) + 12);
}

void ObservationTableView::keyPressEvent(QKeyEvent* event) {
    // Without a copy function the key goes on to QTableView like any other.
    if (event->matches(QKeySequence::Copy) && copy_) {
        copy_();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace polyfit::ui
