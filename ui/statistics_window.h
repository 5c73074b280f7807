#pragma once

// The window «Στατιστικά»: what the last completed fit means. Tabs for the
// coefficients (value, sd, t, p, interval), the fit as a whole (R², F, AIC,
// BIC, χ²), the covariance and correlation matrices, the chain of models
// with the sentence that says which one the data support, the observations
// with their influence (the marked ones stand out), and a prediction at a
// chosen X₀ (and Y₀). Every number has its meaning as a tooltip and as a
// screen reader's description; «Αντιγραφή πίνακα» and Ctrl+C copy the table
// shown as tab-separated text at full precision. The level and whether the
// σ are absolute are remembered across runs and shared with the picture.
// Modeless; like the plot window it keeps its own copy of the fit it shows.

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "engine/fit_state.h"
#include "plot/snapshot.h"
#include "stats/fit_statistics.h"
#include "ui/observation_table.h"

namespace polyfit::ui {

// The choices the statistics are computed with, as the student left them.
struct StatisticsSettings {
    double level = 0.95;
    bool absoluteSigma = false;
};
StatisticsSettings RememberedStatisticsSettings();
void RememberStatisticsSettings(const StatisticsSettings& settings);
// The statistics of the fit in `state` with the remembered settings.
stats::FitStatistics CurrentStatistics(const FitState& state);

// A read-only table whose cells come from functions: nothing is written
// before the view asks for it, so 32,766 observations cost nothing.
class StatisticsTableModel : public QAbstractTableModel {
  public:
    struct Source {
        int rows = 0;
        std::vector<std::string> heads;
        std::function<std::string(int row, int column)> text;  // as shown
        std::function<std::string(int row, int column)> full;  // copied; empty: text
        std::function<std::string(int row, int column)> meaning;
        std::function<std::optional<QColor>(int row, int column)> background;
    };
    using QAbstractTableModel::QAbstractTableModel;

    void SetSource(Source source);
    // Tab-separated, heads first, then `rows` (all when empty), at full precision.
    QString Tsv(const std::vector<int>& rows) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    Source source_;
};

class StatisticsWindow : public QWidget {
  public:
    explicit StatisticsWindow(char separator, QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    // Shows this fit from now on; `state` is the fit state as the run left
    // it, copied, which predictions need.
    void ShowFit(std::shared_ptr<const plot::FitSnapshot> fit,
                 std::shared_ptr<const FitState> state);
    void NoteRefusedRun();
    // Called after the student changed the level or the kind of σ.
    void SetSettingsChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    const stats::FitStatistics* statistics() const { return statistics_.get(); }
    // The table of the tab shown, null on the prediction's.
    ObservationTableView* CurrentTable() const;
    void CopyTable();
    // Works the prediction out from the fields anew.
    void UpdatePrediction();

    QLabel* Note;
    QComboBox* Level;
    QCheckBox* AbsoluteSigma;
    QLabel* SigmaNote;
    QTabWidget* Tabs;
    ObservationTableView* Coefficients;
    ObservationTableView* FitNumbers;
    ObservationTableView* Covariance;
    ObservationTableView* Correlation;
    QLabel* CorrelationWarning;
    ObservationTableView* Models;
    QLabel* ModelChoice;
    ObservationTableView* Observations;
    QLabel* Marked;
    QLineEdit* X0;
    QLineEdit* Y0;
    QLineEdit* NewSigma;
    QLabel* Predicted;
    QLabel* PredictionSd;
    QLabel* Confidence;
    QLabel* Prediction;
    QLabel* PredictionProblem;
    QPushButton* CopyButton;
    QPushButton* CloseButton;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Recompute();
    void Fill();
    void SaveGeometry() const;

    char separator_;
    std::shared_ptr<const plot::FitSnapshot> fit_;
    std::shared_ptr<const FitState> state_;
    std::shared_ptr<const stats::FitStatistics> statistics_;
    std::function<void()> changed_;
    StatisticsTableModel* coefficientsModel_;
    StatisticsTableModel* fitModel_;
    StatisticsTableModel* covarianceModel_;
    StatisticsTableModel* correlationModel_;
    StatisticsTableModel* modelsModel_;
    StatisticsTableModel* observationsModel_;
    QWidget* predictionPage_;
    QLabel* y0Caption_;
    QLabel* newSigmaCaption_;
};

}  // namespace polyfit::ui
