#include "ui/form1.h"

#include <cstddef>
#include <optional>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTime>
#include <QUrl>

#include "engine/adjustment.h"
#include "engine/condition.h"
#include "engine/observation_file.h"
#include "engine/problems.h"
#include "engine/terms.h"
#include "files/table_file.h"
#include "messages/message.h"
#include "messages/statistics_texts.h"
#include "numbers/rounded_text.h"
#include "report/number_text.h"
#include "report/report_writer.h"
#include "ui/common_dialog.h"
#include "ui/data_texts.h"
#include "ui/dropped_file.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/path_label.h"
#include "ui/qt_text.h"
#include "ui/status_line.h"
#include "ui/texts.h"
#include "ui/twips.h"
#include "ui/window_role.h"

namespace polyfit::ui {

namespace {

// Rows of the term table, in twips.
constexpr int kFirstRowTop = 120;
constexpr int kRowPitch = 360;
// Standard-deviation labels of rows 1 … 5 are narrower than the rest.
constexpr int kSigmaLabelWidths[kTermCount] = {2655, 2535, 2535, 2655, 2415, 3015, 3015, 3015,
                                               3015, 3015, 3015, 3015, 3015, 3015, 3015};

// The start of a file, as far as a report's first lines can reach: the
// title is at most 64 KiB.
std::string StartOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(kMaxTitleBytes + 256).toStdString();
}

}  // namespace

Form1::Form1(FitState& state, char separator, QWidget* parent)
    : QWidget(parent),
      state_(state),
      separator_(separator),
      finish_([] { QCoreApplication::exit(0); }),
      grid_(separator) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(kMainCaption));
    SetUpFixedWindow(*this, 11040, 6420);

    Command1 = AddButton("Command1", kInputButton, {7320, 120, 2292, 372});
    // Beside the input button, in the room right of it: the grid is the
    // other way to give the observations.
    Command11 = AddButton("Command11", kDataButton, {9720, 120, 1215, 372});
    Label(1) = AddLabel(1, kNoFileCaption, {6360, 600, 4575, 255}, true);
    Command6 = AddButton("Command6", kOutputButton, {7320, 960, 2292, 372});
    Label(34) = AddLabel(34, kNoFileCaption, {6240, 1560, 4695, 255}, true);
    Status = new StatusLine(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setGeometry(TwipsRect(*this, 6240, 1860, 4695, 255));
    ResultsOf = new PathLabel(this);
    ResultsOf->setObjectName(QStringLiteral("ResultsOf"));
    ResultsOf->setTextFormat(Qt::PlainText);
    ResultsOf->setGeometry(TwipsRect(*this, 120, 5980, 6000, 255));
    ResultsOf->hide();
    Command3 = AddButton("Command3", kComputeButton, {7320, 2280, 2292, 372});
    Command4 = AddButton("Command4", kResidualsButton, {7320, 2760, 2295, 372});
    Command10 = AddButton("Command10", kPlotButton, {7320, 3240, 2295, 372});
    // Beside «Γράφημα», as «Δεδομένα» stands beside the input button: the
    // window keeps its layout.
    Command12 =
        AddButton("Command12", statistics_texts::kStatisticsButton, {9720, 3240, 1215, 372});
    Command9 = AddButton("Command9", kWriteButton, {7320, 3720, 2295, 375});
    Command7 = AddButton("Command7", kNoticeButton, {7080, 4680, 2775, 375});
    Command8 = AddButton("Command8", kHelpButton, {7320, 5280, 2295, 375});
    Command2 = AddButton("Command2", kFinishButton, {7320, 5880, 2292, 372});
    // In the gap under «Γράψε στο αρχείο»; ticked as the student left it.
    PreciseCheck = new QCheckBox(ToQString(kPreciseCheck), this);
    PreciseCheck->setObjectName(QStringLiteral("PreciseCheck"));
    PreciseCheck->setGeometry(TwipsRect(*this, 7320, 4170, 2295, 372));
    connect(PreciseCheck, &QCheckBox::toggled, this, [this](bool ticked) {
        state_.PreciseComputation = ticked;
        UserSettings().setValue(QStringLiteral("Computation/Precise"), ticked);
    });
    PreciseCheck->setChecked(UserSettings().value(QStringLiteral("Computation/Precise")).toBool());
    Label(17) = AddLabel(17, kVarianceFactorCaption, {120, 5640, 1212, 252});
    Label(18) = AddLabel(18, "0", {1560, 5640, 3372, 252});

    for (int k = 1; k <= kTermCount; ++k) {
        const int top = kFirstRowTop + kRowPitch * (k - 1);
        QCheckBox* box = new QCheckBox(ToQString(TermCatalogue()(k).caption), this);
        box->setObjectName(QStringLiteral("Check%1").arg(k));
        // The box is 972 twips wide: the caption needs the room the usual gap
        // after the tick mark would take.
        box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
        const QRect twips(240, top, 972, 252);
        box->setGeometry(TwipsRect(*this, twips.x(), twips.y(), twips.width(), twips.height()));
        // However the box changes: a click, the space bar, or the toggle
        // action of voice control and switch access.
        connect(box, &QCheckBox::toggled, this,
                [this, k](bool ticked) { SetTermSelected(state_, k, ticked); });
        Check(k) = box;
        Label(k + 1) = AddLabel(k + 1, "0", {1320, top, 2295, 255});
        Label(k + 18) = AddLabel(k + 18, "0", {3720, top, kSigmaLabelWidths[k - 1], 255});
    }
    ShowResult(18, "0", state_.Sigma0);
    for (int n = 2; n <= 33; ++n) {
        if (n != 17 && n != 18) ShowResult(n, "0");
    }

    connect(Command1, &QPushButton::clicked, this, &Form1::ChooseInputFile);
    connect(Command6, &QPushButton::clicked, this, &Form1::ChooseOutputFile);
    connect(Command3, &QPushButton::clicked, this, &Form1::Compute);
    connect(Command4, &QPushButton::clicked, this, &Form1::ListResiduals);
    connect(Command10, &QPushButton::clicked, this, &Form1::ShowPlot);
    connect(Command11, &QPushButton::clicked, this, &Form1::ShowData);
    grid_.SetOnEdit([this] {
        if (!gridInput_) GridBecomesInput();
    });
    connect(Command12, &QPushButton::clicked, this, &Form1::ShowStatistics);
    connect(Command9, &QPushButton::clicked, this, &Form1::WriteReportFile);
    connect(Command7, &QPushButton::clicked, this, &Form1::ShowInfoNotice);
    connect(Command8, &QPushButton::clicked, this, &Form1::ShowHelp);
    connect(Command2, &QPushButton::clicked, this, &Form1::Finish);

    std::vector<QWidget*> tabOrder = {Command1, Command11, Command2};
    for (int k = 1; k <= kTermCount; ++k) {
        tabOrder.push_back(Check(k));
    }
    tabOrder.insert(tabOrder.end(), {Command3, Command4, Command10, Command12, Command6, Command7,
                                     Command8, Command9, PreciseCheck});
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    Command1->setFocus();
    SetUpKeyboard(*this);
    PresentWindowsAsWindows();
    setAcceptDrops(true);

    // Load: the fit starts from its initial values; the check boxes are
    // unticked to match.
    ResetOnLoad(state_);
}

Form1::~Form1() {
    // The secondary windows have no parent, so that the main window may come
    // in front of them; they end with it.
    delete form2_.data();
    delete form3_.data();
    delete plotWindow_.data();
    delete dataWindow_.data();
}

QPushButton* Form1::AddButton(const char* name, std::string_view caption, QRect twips) {
    auto* button = new QPushButton(ToQString(caption), this);
    button->setObjectName(QLatin1String(name));
    // No button answers Enter or Escape on its own.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(TwipsRect(*this, twips.x(), twips.y(), twips.width(), twips.height()));
    return button;
}

QLabel* Form1::AddLabel(int number, std::string_view caption, QRect twips, bool path) {
    QLabel* label =
        path ? new PathLabel(ToQString(caption), this) : new QLabel(ToQString(caption), this);
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    // A path may hold "<" or "&": it is always shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setGeometry(TwipsRect(*this, twips.x(), twips.y(), twips.width(), twips.height()));
    return label;
}

void Form1::SetFinish(std::function<void()> finish) { finish_ = std::move(finish); }

void Form1::ChooseFile(FileRole role, std::string& path, QLabel* shownIn, std::int16_t flag) {
    CommonDialog1.Filter = ToQString(kFileFilter);
    // The report is named after the observations, "lab3.obs" suggesting
    // "lab3-αναφορά.txt", and a name typed without an ending gets ".txt";
    // the input dialog suggests nothing and takes names as they are.
    const bool report = role == FileRole::Output;
    const QString input = state_.InputChosen()
                              ? QFileInfo(ToQString(state_.InputPath)).completeBaseName()
                              : QString();
    CommonDialog1.SuggestedName =
        report && !input.isEmpty() ? input + ToQString(kReportNameEnding) : QString();
    CommonDialog1.DefaultSuffix = report ? QStringLiteral("txt") : QString();
    if (!CommonDialog1.Show(this, role)) {
        return;  // cancelled: the previous choice stays in force
    }
    if (report) {
        confirmedOutput_ =
            CommonDialog1.ReplacementConfirmed()
                ? QFileInfo(CommonDialog1.FileName()).canonicalFilePath().toStdString()
                : std::string();
        Status->clear();
    }
    TakeFile(CommonDialog1.FileName(), path, shownIn, flag);
}

void Form1::TakeFile(const QString& chosen, std::string& path, QLabel* shownIn, std::int16_t flag) {
    path = chosen.toStdString();
    shownIn->setText(ToQString(path));
    // A path wider than its label gives way in the middle; all of it shows
    // when the pointer rests on the label.
    shownIn->setToolTip(ToQString(path));
    state_.FileChosen(flag) = true;
    ShowWhoseResults();
}

void Form1::ShowWhoseResults() {
    if (resultsInput_.empty() || resultsInput_ == state_.InputPath) {
        ResultsOf->hide();
        ResultsOf->clear();
        return;
    }
    const QString whose = ToQString(resultsInput_);
    ResultsOf->setText(ToQString(kResultsOf) + QFileInfo(whose).fileName());
    ResultsOf->setToolTip(whose);
    ResultsOf->show();
}

void Form1::ChooseInputFile() {
    CommonDialog1.Filter = ToQString(kFileFilter);
    CommonDialog1.SuggestedName.clear();
    CommonDialog1.DefaultSuffix.clear();
    if (!CommonDialog1.Show(this, FileRole::Input)) return;  // the previous choice stays
    TakeInput(CommonDialog1.FileName());
}

void Form1::TakeInput(const QString& path) {
    if (IsTableFileName(path.toStdString())) {
        OpenTable(path);
        return;
    }
    if (!MayLoseGridChanges()) return;
    TakeFile(path, state_.InputPath, Label(1), kInputFlag);
    gridInput_ = false;
    rolesPending_ = false;
    if (dataWindow_ && dataWindow_->isVisible()) {
        LoadGridFromInput();
        dataWindow_->AskForConfirmation(rolesPending_);
    }
}

void Form1::OpenTable(const QString& path) {
    if (!MayLoseGridChanges()) return;
    Table table;
    if (const Diagnosis read = ReadTableFile(path.toStdString(), table); !read.ok()) {
        ShowMessage(read);
        return;
    }
    PutTableInGrid(path, table);
    ShowData();
}

void Form1::PutTableInGrid(const QString& path, const Table& table) {
    const TableRoles roles = ProposeRoles(table);
    std::vector<GridColumn> columns;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const int number = static_cast<int>(c) + 1;
        const ColumnRole role = number == roles.x       ? ColumnRole::X
                                : number == roles.y     ? ColumnRole::Y
                                : number == roles.value ? ColumnRole::Observed
                                : number == roles.sigma ? ColumnRole::Sigma
                                                        : ColumnRole::Unused;
        columns.push_back({role, ToQString(table.columns[c].heading)});
    }
    std::vector<QStringList> rows;
    rows.reserve(table.RowCount());
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (std::size_t c = 0; c < table.ColumnCount(); ++c)
            cells.append(ToQString(table.Cell(r, c)));
        rows.push_back(std::move(cells));
    }
    // A table has no title line: its file's name stands in, as the student
    // would tell it.
    grid_.Reset(QFileInfo(path).completeBaseName(), std::move(columns), std::move(rows));
    gridSource_ = path;
    gridSourceIsTable_ = true;
    GridBecomesInput();
    rolesPending_ = true;
}

void Form1::OpenInDataWindow(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (const Diagnosis refusal = CheckInputFile(absolute.toStdString()); !refusal.ok()) {
        ShowMessage(refusal);
        return;
    }
    if (!IsTableFileName(absolute.toStdString())) {
        ObservationData data;
        const Diagnosis asObservations = ReadObservationFile(absolute.toStdString(), data);
        Table table;
        if (!asObservations.ok() && !ReadTableFile(absolute.toStdString(), table).ok()) {
            ShowMessage(asObservations);
            return;
        }
        if (!asObservations.ok()) {
            CommonDialog1.Take(absolute, FileRole::Input);
            OpenTable(absolute);
            return;
        }
    }
    OpenInputFile(absolute);
}

bool Form1::MayLoseGridChanges() {
    if (!gridInput_ || !grid_.modified()) return true;
    return AskQuestion(std::string(kUnsavedQuestion));
}

void Form1::LoadGridFromInput() {
    gridSource_.clear();
    gridSourceIsTable_ = false;
    if (!state_.InputChosen() || state_.InputPath.empty()) {
        grid_.ResetEmpty();
        return;
    }
    ObservationData data;
    if (const Diagnosis read = ReadObservationFile(state_.InputPath, data); !read.ok()) {
        // A table under another name (a logger's .txt) is shown as one.
        if (Table table; ReadTableFile(state_.InputPath, table).ok()) {
            PutTableInGrid(ToQString(state_.InputPath), table);
            return;
        }
        // The grid starts empty; the file keeps being the input until the
        // grid is typed into.
        ShowMessage(read);
        grid_.ResetEmpty();
        return;
    }
    grid_.ResetFrom(data);
    gridSource_ = ToQString(state_.InputPath);
}

void Form1::GridBecomesInput() {
    gridInput_ = true;
    state_.InputPath = gridSource_.toStdString();
    state_.FileChosen(kInputFlag) = true;
    ShowInputLabel();
}

void Form1::ShowInputLabel() {
    if (!gridInput_) {
        Label(1)->setText(ToQString(state_.InputPath));
        Label(1)->setToolTip(ToQString(state_.InputPath));
        ShowWhoseResults();
        return;
    }
    const QString name =
        gridSource_.isEmpty() ? ToQString(kGridInputUnsaved) : QFileInfo(gridSource_).fileName();
    Label(1)->setText(ToQString(kGridInputCaption) + name);
    Label(1)->setToolTip(gridSource_.isEmpty() ? Label(1)->text() : gridSource_);
    ShowWhoseResults();
}

void Form1::ShowData() {
    // The file is read anew, as a compute would read it: it may have been
    // changed since, and the grid holds no edit of its own yet.
    if (!gridInput_) LoadGridFromInput();
    if (!dataWindow_) {
        DataWindowActions actions;
        actions.open = [this](const QString& path) { OpenInDataWindow(path); };
        actions.confirmed = [this] { rolesPending_ = false; };
        actions.kept = [this](bool csv) {
            return !gridSource_.isEmpty() && gridSourceIsTable_ != csv ? gridSource_ : QString();
        };
        actions.source = [this] { return gridSource_; };
        actions.saved = [this](const QString& path, bool csv) {
            gridSource_ = path;
            gridSourceIsTable_ = csv;
            if (!gridInput_) return;
            state_.InputPath = path.toStdString();
            ShowInputLabel();
        };
        dataWindow_ = new DataWindow(grid_, std::move(actions));
    }
    dataWindow_->AskForConfirmation(rolesPending_);
    dataWindow_->ShowGrid();
    dataWindow_->show();
    dataWindow_->raise();
    dataWindow_->activateWindow();
}

bool Form1::ComputeFromGrid(std::int16_t u, Diagnosis& run) {
    if (rolesPending_) {
        ShowData();
        ShowMessage(std::string(kConfirmRolesFirst));
        return false;
    }
    ObservationData data;
    if (const std::optional<GridFault> fault = grid_.Observations(data)) {
        ShowMessage(fault->Text());
        return false;
    }
    run = RunAdjustment(state_, u, std::move(data));
    return true;
}

void Form1::OpenInputFile(const QString& path) {
    // The dialog hands over absolute paths; so does this.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // What the dialog never hands over gets the message a run would give it.
    if (const Diagnosis refusal = CheckInputFile(absolute.toStdString()); !refusal.ok()) {
        ShowMessage(refusal);
        return;
    }
    CommonDialog1.Take(absolute, FileRole::Input);
    TakeInput(absolute);
}

void Form1::ChooseOutputFile() {
    ChooseFile(FileRole::Output, state_.OutputPath, Label(34), kOutputFlag);
}

void Form1::Compute() {
    std::int16_t u = CountSelectedTerms(state_);
    if (u == 0) {
        ShowMessage(Diagnosis::Of(Problem::NoTermSelected));
        return;
    }
    if (!state_.InputChosen()) {
        ShowMessage(Diagnosis::Of(Problem::NoInputChosen));
        return;
    }
    // A refused run has shown its own message and left the previous results
    // in place; they are shown again all the same. A warning about lost
    // digits comes after the results, so the student reads it beside them.
    Diagnosis run;
    if (!gridInput_) {
        run = RunAdjustment(state_, u);
    } else if (!ComputeFromGrid(u, run)) {
        return;  // the grid's fault was shown; nothing was run
    }
    if (run.ok()) resultsInput_ = state_.InputPath;
    ShowResults();
    ShowWhoseResults();
    if (run.ok()) Status->Announce(FitSummary());
    if (run.ok()) {
        if (std::optional<plot::FitSnapshot> fit = plot::TakeSnapshot(state_)) {
            if (gridInput_) {
                // The names the columns were given, «t (s)», name the axes.
                auto named = [this](ColumnRole role) {
                    const int c = grid_.ColumnWith(role);
                    return c < 0 ? std::string() : grid_.column(c).name.trimmed().toStdString();
                };
                fit->xName = named(ColumnRole::X);
                fit->yName = named(ColumnRole::Y);
                fit->observedName = named(ColumnRole::Observed);
                fit->sigmaName = named(ColumnRole::Sigma);
            }
            lastFit_ = std::make_shared<const plot::FitSnapshot>(std::move(*fit));
            lastState_ = std::make_shared<const FitState>(state_);
        }
        lastRunRefused_ = false;
        if (plotWindow_ && lastFit_) plotWindow_->ShowFit(lastFit_, lastState_);
        if (statisticsWindow_ && lastFit_) statisticsWindow_->ShowFit(lastFit_, lastState_);
    } else if (lastFit_) {
        lastRunRefused_ = true;
        if (plotWindow_) plotWindow_->NoteRefusedRun();
        if (statisticsWindow_) statisticsWindow_->NoteRefusedRun();
    }
    if (const std::optional<LostDigitsWarning> warning = LostDigits(run, state_))
        ShowWarning(*warning);
}

void Form1::ShowResults() {
    for (int k = 1; k <= kTermCount; ++k) {
        ShowResult(k + 1, NumberText(state_.Coefficients(k), separator_));
        ShowResult(k + 18, NumberText(state_.CoefficientSigmas(k), separator_));
    }
    ShowResult(18, FormatNumber(state_.Sigma0, Mask::Compact, separator_), state_.Sigma0);
}

// A screen reader names each number after its row and its column, and
// reads the number with the name: «A2 X, συντελεστής: 0,8».
QString Form1::ResultName(int label) {
    if (label == 18) return ToQString(kSigma0Name);
    const bool coefficient = label <= kTermCount + 1;
    const std::string_view caption = TermCatalogue()(coefficient ? label - 1 : label - 18).caption;
    return ToQString(std::string(caption).append(coefficient ? kCoefficientName : kDeviationName));
}

void Form1::ShowResult(int label, const std::string& text, std::optional<double> full) {
    QLabel* shown = Label(label);
    shown->setText(ToQString(text));
    if (!full) {
        shown->setAccessibleName(ResultName(label) + QStringLiteral(": ") + shown->text());
        shown->setAccessibleDescription(shown->text());
        return;
    }
    // The mask leaves «,» of a σ0 below 0.00005 and no leading zero: the
    // pointer and a screen reader get all of it, in the form of the other
    // results.
    const std::string value = NumberText(*full, separator_);
    const QString whole = ToQString(std::string(kSigma0Prefix) + value);
    shown->setToolTip(whole);
    shown->setAccessibleName(ResultName(label) + QStringLiteral(": ") + ToQString(value));
    shown->setAccessibleDescription(whole);
}

QString Form1::FitSummary() const {
    const int computed = CountSelectedTerms(state_);
    const std::string count = std::to_string(computed);
    return ToQString(std::string(computed == 1 ? kSummaryOne : kSummaryMany).append(count) +
                     std::string(computed == 1 ? kSummaryOneEnd : kSummaryManyEnd) +
                     std::string(kSigma0Prefix) + SignificantText(state_.Sigma0, 4, separator_));
}

void Form1::WriteReportFile() {
    if (!state_.OutputChosen()) {
        ShowMessage(Diagnosis::Of(Problem::NoOutputChosen));
        return;
    }
    if (!MayReplace(state_.OutputPath, RenderReport(state_, separator_)) ||
        !WriteReport(state_, separator_)) {
        Status->Announce(ToQString(kReportNotWritten));
        return;
    }
    const QFileInfo written(ToQString(state_.OutputPath));
    writtenFor_[written.canonicalFilePath().toStdString()] = resultsInput_;
    confirmedOutput_.clear();
    Status->Announce(ToQString(kReportWritten) + written.fileName() + QStringLiteral(" (") +
                     QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                     QStringLiteral(")."));
}

bool Form1::MayReplace(const std::string& path, const std::string& report) {
    const QFileInfo target(ToQString(path));  // at the end of its links
    // Nothing to lose; a folder or a device is refused by the write itself.
    if (!target.exists() || !target.isFile() || target.size() == 0) return true;
    const std::string key = target.canonicalFilePath().toStdString();
    if (key == confirmedOutput_) return true;
    if (const auto found = writtenFor_.find(key); found != writtenFor_.end()) {
        // Written here before: the same results' report again, or another's.
        if (found->second == resultsInput_) return true;
    } else if (BeginsAsReport(StartOf(target.filePath()), report)) {
        return true;
    }
    return AskQuestion(std::string(kReplaceQuestionStart) + path +
                       std::string(kReplaceQuestionEnd));
}

void Form1::ShowInfoNotice() { ShowMessage(std::string(kInfoNotice) + POLYFIT_CONTACT); }

void Form1::ShowHelp() {
    if (!form2_) {
        form2_ = new Form2(separator_);
        PlaceInsideScreen(*form2_, *this);
    }
    form2_->show();
    form2_->raise();
    form2_->activateWindow();
    form2_->PrintHelpText();
}

void Form1::ListResiduals() {
    if (!form3_) {
        form3_ = new Form3(separator_, [this] { ShowInputLabel(); });
        PlaceInsideScreen(*form3_, *this);
    }
    form3_->show();
    form3_->raise();
    form3_->activateWindow();
    form3_->ListResiduals(state_);
}

void Form1::ShowPlot() {
    if (!lastFit_) {
        ShowMessage(Diagnosis::Of(Problem::NoFitToPlot));
        return;
    }
    if (!plotWindow_) {
        plotWindow_ = new PlotWindow(separator_);
        plotWindow_->ShowFit(lastFit_, lastState_);
        // Opened after a refused run, it says so as if it had been open.
        if (lastRunRefused_) plotWindow_->NoteRefusedRun();
    }
    plotWindow_->show();
    plotWindow_->raise();
    plotWindow_->activateWindow();
}

void Form1::ShowStatistics() {
    if (!lastFit_) {
        ShowMessage(std::string(statistics_texts::kNoFitForStatistics));
        return;
    }
    if (!statisticsWindow_) {
        statisticsWindow_ = new StatisticsWindow(separator_);
        statisticsWindow_->ShowFit(lastFit_, lastState_);
        if (lastRunRefused_) statisticsWindow_->NoteRefusedRun();
        // The picture's bands follow the level chosen here.
        statisticsWindow_->SetSettingsChanged([this] {
            if (plotWindow_) plotWindow_->RefreshStatistics();
        });
    }
    statisticsWindow_->show();
    statisticsWindow_->raise();
    statisticsWindow_->activateWindow();
}

void Form1::Finish() {
    if (!MayLoseGridChanges()) return;
    if (finish_) {
        finish_();
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing the main window through its frame ends the program as Finish
    // does, even while help or residuals are open: without the main window
    // they could never be used again.
    if (!MayLoseGridChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    if (finish_) finish_();
}

void Form1::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }

void Form1::dropEvent(QDropEvent* event) {
    OpenDroppedFile(event, this, [this](const QString& path) { OpenInputFile(path); });
}

}  // namespace polyfit::ui
