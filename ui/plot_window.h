#pragma once

// The plot window «Γράφημα»: the picture of the last completed fit and the
// table of its observations, in two tabs, with buttons to save the picture
// (PNG, SVG or PDF), copy it, copy the table, save the lab report and close. Modeless and
// resizable; it remembers its size and place across runs, and Escape closes
// it. It keeps its own copy of the fit it shows, so a refused run can never
// change what it draws.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "plot/scene.h"
#include "plot/snapshot.h"
#include "stats/fit_statistics.h"
#include "ui/common_dialog.h"
#include "ui/observation_table.h"

namespace polyfit::ui {

// The picture of a fit at the size of the widget, rebuilt when it resizes;
// resting the pointer on a marker shows that observation.
class PlotView : public QWidget {
  public:
    explicit PlotView(char separator, QWidget* parent = nullptr);

    // What the view draws of its fit at a size; by default the picture.
    using SceneMaker = std::function<plot::Scene(const plot::FitSnapshot&, double, double)>;
    void SetMaker(SceneMaker maker);
    void SetFit(std::shared_ptr<const plot::FitSnapshot> fit);
    // Draws anew, as after a change of what the maker makes.
    void Rebuild();
    // The scene as painted now, built for the current size.
    const plot::Scene& CurrentScene();
    // What the pointer at `at` shows: "" away from every marker.
    QString ToolTipAt(QPointF at);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    char separator_;
    SceneMaker maker_;
    std::shared_ptr<const plot::FitSnapshot> fit_;
    std::unique_ptr<plot::Scene> scene_;  // null when it must be built again
};

enum class PictureType { Png, Svg, Pdf };

class PlotWindow : public QWidget {
  public:
    explicit PlotWindow(char separator, QWidget* parent = nullptr);
    ~PlotWindow() override;

    // Shows this fit from now on; the note of a refused run goes. With
    // `state`, the fit state as the run left it, the picture can show the
    // statistics' bands and marks, and the views of the residuals.
    void ShowFit(std::shared_ptr<const plot::FitSnapshot> fit,
                 std::shared_ptr<const FitState> state = nullptr);
    // The level or the kind of σ changed: the bands follow.
    void RefreshStatistics();
    // Says that the last run was refused and the picture is the one before.
    void NoteRefusedRun();
    const plot::FitSnapshot* fit() const { return fit_.get(); }

    // The buttons' operations, callable without a click.
    void SavePicture();
    // Writes the picture as the name's extension says; false, after a
    // message, when it was not written.
    bool SavePictureAs(const QString& path);
    // The lab report of the fit, as a PDF: asks for its name, then writes it.
    void SaveLabReport();
    // False, after a message, when it was not written.
    bool SaveLabReportAs(const QString& path);
    void CopyPicture();
    // The selected rows, or all of them when none is selected.
    void CopyTable();

    // The picture as the window shows it, `scale` pixels a unit.
    QImage PictureImage(double scale) const;

    QTabWidget* Tabs;
    PlotView* View;
    ObservationTableView* Table;
    PlotView* AgainstFitted;  // the residuals against the fitted values
    PlotView* Quantiles;      // the normal Q-Q plot of the standardized residuals
    QCheckBox* Bands;         // the confidence and prediction bands, on request
    QCheckBox* Marks;         // the observations that stand out, on request
    QLabel* Note;
    QLabel* Meaning;  // what χ² says, when the file gave σ
    QPushButton* Command1;  // save the picture
    QPushButton* Command2;  // copy the picture
    QPushButton* Command3;  // copy the table
    QPushButton* Command4;  // close
    QPushButton* Command5;  // the lab report
    CommonDialog CommonDialog1;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Asks for the name of a file made from the fit; false when cancelled.
    bool AskForName(std::string_view filter, const QString& suffix);
    plot::Scene PictureScene() const;
    void SaveGeometry() const;
    // The statistics of the fit, worked out when first needed.
    const stats::FitStatistics* Statistics() const;
    // What the bands and marks add to the picture; null when neither is asked for.
    const plot::PictureStatistics* PictureAdditions() const;
    plot::Scene MainScene(const plot::FitSnapshot& fit, double width, double height) const;
    plot::Scene ViewScene(plot::ResidualView view, const plot::FitSnapshot& fit, double width,
                          double height) const;
    // With «Σημείωσε όσες ξεχωρίζουν», the table's marked rows stand out.
    void MarkTableRows();

    char separator_;
    std::shared_ptr<const plot::FitSnapshot> fit_;
    std::shared_ptr<const FitState> state_;
    mutable std::shared_ptr<const stats::FitStatistics> statistics_;
    mutable std::optional<plot::PictureStatistics> additions_;
    ObservationTableModel* model_;
};

}  // namespace polyfit::ui
