#pragma once

// The table of a fit's observations: number, X, (Y), observed, fitted and
// residual. Cells are written when the view asks for them, so all 32,766
// rows scroll without delay; Ctrl+C copies the selected rows, or all of them,
// as tab-separated text for a spreadsheet.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QTableView>

#include "plot/snapshot.h"

namespace polyfit::ui {

class ObservationTableModel : public QAbstractTableModel {
  public:
    explicit ObservationTableModel(char separator, QObject* parent = nullptr);

    void SetFit(std::shared_ptr<const plot::FitSnapshot> fit);
    // The rows the statistics mark stand out, with `why` as their tooltip
    // (observation numbers, 1 … n); none by default and for a new fit.
    void SetMarked(std::vector<std::pair<int, std::string>> marked);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    char separator_;
    std::shared_ptr<const plot::FitSnapshot> fit_;
    std::map<int, std::string> marked_;  // by row index, 0 … n − 1
};

class ObservationTableView : public QTableView {
  public:
    explicit ObservationTableView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;

    // What Ctrl+C does.
    void SetCopy(std::function<void()> copy) { copy_ = std::move(copy); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void SizeNumberColumn();

    std::function<void()> copy_;
};

}  // namespace polyfit::ui
