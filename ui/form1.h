#pragma once

// The main window: term check boxes, the two file choices, compute, the
// result labels, and the buttons that open the help and residuals windows.
// It holds no data of its own; everything it sets or shows lives in the fit
// state it was given.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "engine/fit_state.h"
#include "engine/one_based.h"
#include "files/table_file.h"
#include "ui/common_dialog.h"
#include "ui/data_grid.h"
#include "ui/data_window.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/plot_window.h"
#include "ui/status_line.h"
#include "ui/statistics_window.h"

namespace polyfit::ui {

constexpr int kLabelCount = 34;

class Form1 : public QWidget {
  public:
    // separator: the decimal separator of every number shown, read once
    // from the user's locale at start-up.
    Form1(FitState& state, char separator, QWidget* parent = nullptr);
    ~Form1() override;

    // What Finish (and closing this window) does; by default it ends the
    // event loop, and with it the process, at once.
    void SetFinish(std::function<void()> finish);

    // The operations of the buttons, callable without a click.
    void ChooseInputFile();
    // Takes a file handed over from outside (the command line, a drop) as if
    // it had been chosen with the input button. A file the dialog would not
    // hand over (missing, a folder, a pipe or device, unreadable) gets its
    // message instead, and the previous choice stays in force.
    void OpenInputFile(const QString& path);
    void ChooseOutputFile();
    void Compute();
    void ShowResults();
    void WriteReportFile();
    void ShowInfoNotice();
    void ShowHelp();
    void ListResiduals();
    void ShowPlot();
    void ShowStatistics();
    // Opens the «Δεδομένα» window on the current observations, or on an
    // empty grid when none were chosen.
    void ShowData();
    void Finish();

    // The grid of the «Δεδομένα» window, which lives as long as this
    // window; whether it, rather than the input file, is what a compute
    // fits.
    DataGridModel& grid() { return grid_; }
    bool gridIsInput() const { return gridInput_; }

    // The windows opened from here; null until first used and after they
    // were closed through their frame.
    Form2* helpWindow() const { return form2_; }
    Form3* residualsWindow() const { return form3_; }
    PlotWindow* plotWindow() const { return plotWindow_; }
    StatisticsWindow* statisticsWindow() const { return statisticsWindow_; }
    DataWindow* dataWindow() const { return dataWindow_; }

    QPushButton* Command1;                        // choose the input file
    QPushButton* Command2;                        // finish
    QPushButton* Command3;                        // compute
    QPushButton* Command4;                        // residuals
    QPushButton* Command6;                        // choose the output file
    QPushButton* Command7;                        // information notice
    QPushButton* Command8;                        // help
    QPushButton* Command9;                        // write the report
    QPushButton* Command10;                       // the plot window
    QPushButton* Command11;                       // the «Δεδομένα» window
    QPushButton* Command12;                       // the statistics window
    OneBasedArray<QCheckBox*, kTermCount> Check;  // Check(k) belongs to term Ak
    QCheckBox* PreciseCheck;                      // the precise computation, remembered across runs
    // Label(1) input path, Label(34) output path, Label(k + 1) coefficient
    // and Label(k + 18) standard deviation of term k, Label(17) "Variance
    // Factor" and Label(18) its value.
    OneBasedArray<QLabel*, kLabelCount> Label;
    // Under the output file: what the last compute or the last press of
    // «Γράψε στο αρχείο» did, read out by a screen reader as it changes.
    StatusLine* Status;
    // Under the results: the file they belong to, while the input file
    // shown is another (chosen since, or refused).
    QLabel* ResultsOf;
    CommonDialog CommonDialog1;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // One local file dropped on the window is opened as the input file.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QPushButton* AddButton(const char* name, std::string_view caption, QRect twips);
    // A label of a path (`path`) gives way in the middle where it is too narrow.
    QLabel* AddLabel(int number, std::string_view caption, QRect twips, bool path = false);
    // Shows `text` in Label(label); `full`, the value in full, goes to its
    // tooltip where the text may not hold all of it.
    void ShowResult(int label, const std::string& text, std::optional<double> full = {});
    static QString ResultName(int label);
    // «Υπολογίστηκαν 2 συντελεστές· σ0 = 0,5439».
    QString FitSummary() const;
    void ChooseFile(FileRole role, std::string& path, QLabel* shownIn, std::int16_t flag);
    void TakeFile(const QString& chosen, std::string& path, QLabel* shownIn, std::int16_t flag);
    // An input file chosen in any way: a table goes to the grid for its
    // roles to be confirmed, an observation file is taken as before.
    void TakeInput(const QString& path);
    // A table into the grid, its roles proposed for the user to confirm;
    // a table that cannot be read gets its message and changes nothing.
    void OpenTable(const QString& path);
    void PutTableInGrid(const QString& path, const Table& table);
    // A file opened in the «Δεδομένα» window, which reads it at once: a
    // file that is no observation file but reads as a table is one.
    void OpenInDataWindow(const QString& path);
    // False when the grid holds changes not saved and the user would keep them.
    bool MayLoseGridChanges();
    // The grid shows the input file's observations.
    void LoadGridFromInput();
    void GridBecomesInput();
    void ShowInputLabel();
    bool ComputeFromGrid(std::int16_t u, Diagnosis& run);
    void ShowWhoseResults();
    // Whether `report` may replace what the output file holds: nothing is
    // lost, the file is a report of these results, or the user said so.
    bool MayReplace(const std::string& path, const std::string& report);

    FitState& state_;
    char separator_;
    std::function<void()> finish_;
    QPointer<Form2> form2_;
    QPointer<Form3> form3_;
    QPointer<PlotWindow> plotWindow_;
    QPointer<StatisticsWindow> statisticsWindow_;
    // The last completed fit, as the plot window shows it; null before one.
    std::shared_ptr<const plot::FitSnapshot> lastFit_;
    // The fit state as that run left it, for the statistics and the bands.
    std::shared_ptr<const FitState> lastState_;
    bool lastRunRefused_ = false;  // since lastFit_ was taken
    // The input file of the results shown; empty before the first fit.
    std::string resultsInput_;
    // The files written in this run of the program (by the path at the end
    // of their links), each with the input file of the results it holds.
    std::map<std::string, std::string> writtenFor_;
    // An existing file the output dialog asked about and the user chose to
    // replace, until its first write.
    std::string confirmedOutput_;
    DataGridModel grid_;
    QPointer<DataWindow> dataWindow_;
    bool gridInput_ = false;
    // A table's columns were proposed roles the user has not confirmed yet.
    bool rolesPending_ = false;
    // The file the grid's observations came from or were saved to, and
    // whether it is a table; empty for a grid typed from nothing.
    QString gridSource_;
    bool gridSourceIsTable_ = false;
};

}  // namespace polyfit::ui
