/*
 * Works out the statistics of a fit and shows them in tables, sentences and a small prediction
 * form. ShowFit stores the fit and its state, Recompute derives new statistics from the state and
 * the remembered settings, and Fill turns them into a source for each table model and a text for
 * each label. The models keep functions instead of cells, so a text is made when a view or a copy
 * asks for it, and those functions share ownership of the statistics they read. A change of level
 * or of the kind of σ is stored first and then recomputed, because the computation reads the
 * settings back from the store.
 */
#include "ui/statistics_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

#include "engine/terms.h"
#include "messages/captions.h"
#include "messages/statistics_meaning.h"
#include "messages/statistics_tables.h"
#include "messages/statistics_texts.h"
#include "numbers/number_text.h"
#include "numbers/rounded_text.h"
#include "ui/common_dialog.h"
#include "ui/keyboard.h"
#include "ui/modeless_window.h"
#include "ui/qt_text.h"

namespace polyfit::ui {

namespace {

using namespace statistics_texts;

// The names under which the user's choices are stored. With another name, what was stored before
// is no longer found and the defaults apply.
const QString kGeometryKey = QStringLiteral("StatisticsWindow/Geometry");
const QString kLevelKey = QStringLiteral("Statistics/Level");
const QString kAbsoluteKey = QStringLiteral("Statistics/AbsoluteSigma");
// These fill the list of levels, and a stored level counts only when it matches one of them.
constexpr double kLevels[] = {0.90, 0.95, 0.99};

constexpr int kDigits = kStatisticDigits;
constexpr int kShortDigits = kStatisticShortDigits;

const QColor kMarkedRow(255, 226, 190);
const QColor kKeptRow(214, 240, 214);

// The numbers' texts are the page's and the lab report's too.
std::string Rounded(double value, int digits, char separator) {
    return RoundedDigitsText(value, digits, separator);
}

std::string Shown(const stats::Value& v, char separator, int digits = kDigits) {
    return StatisticText(v, separator, digits);
}

std::string ShownP(const stats::Value& p, char separator) { return ProbabilityText(p, separator); }

// For copying: an undefined value becomes an empty cell, which a spreadsheet reads as missing,
// where the tables show a text for it.
std::string Full(const stats::Value& v, char separator) {
    return v ? NumberText(*v, separator) : std::string();
}

std::string TermName(int term) { return std::string(TermCatalogue()(term).caption); }

std::optional<double> ParseNumber(const QString& field) {
    return ParseTypedNumber(field.toStdString());
}

std::string IntervalText(const std::optional<stats::Interval>& interval, char separator) {
    return StatisticIntervalText(interval, separator);
}

// The label starts empty; its text comes later, while the explanation stays the same and reaches
// both the pointer and a screen reader.
QLabel* MeaningLabel(QWidget* parent, std::string_view meaning) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setToolTip(ToQString(meaning));
    label->setAccessibleDescription(ToQString(meaning));
    return label;
}

}  // namespace

StatisticsSettings RememberedStatisticsSettings() {
    StatisticsSettings s;
    const QSettings settings = UserSettings();
    const double level = settings.value(kLevelKey, 0.95).toDouble();
    for (double offered : kLevels) {
        // The stored number may come back from text, so it is compared with a tolerance, and the
        // offered value itself is taken, not the one read. The level list can then find it by
        // equality. A stored 0.80 matches nothing and leaves the default of the struct.
        if (std::fabs(level - offered) < 1e-9) s.level = offered;
    }
    s.absoluteSigma = settings.value(kAbsoluteKey, false).toBool();
    return s;
}

void RememberStatisticsSettings(const StatisticsSettings& s) {
    QSettings settings = UserSettings();
    settings.setValue(kLevelKey, s.level);
    settings.setValue(kAbsoluteKey, s.absoluteSigma);
}

// Reads the settings anew at every call, so whoever changes one must store it before calling.
stats::FitStatistics CurrentStatistics(const FitState& state) {
    const StatisticsSettings settings = RememberedStatisticsSettings();
    stats::StatisticsOptions options;
    options.level = settings.level;
    options.absoluteSigma = settings.absoluteSigma;
    return stats::StatisticsOf(state, options);
}

void StatisticsTableModel::SetSource(Source source) {
    // The reset tells the views that rows, columns and texts may all have changed. It also sets
    // off the column sizing that the window's constructor ties to it, and it clears a selection
    // that would point at rows of the old source.
    beginResetModel();
    source_ = std::move(source);
    endResetModel();
}

int StatisticsTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children, so Qt expects 0
    // for them.
    return parent.isValid() ? 0 : source_.rows;
}

int StatisticsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(source_.heads.size());
}

QVariant StatisticsTableModel::data(const QModelIndex& index, int role) const {
    // An empty source has no text function, and calling an empty std::function would throw.
    if (!index.isValid() || !source_.text) return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return ToQString(source_.text(row, column));
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return source_.meaning ? ToQString(source_.meaning(row, column)) : QVariant();
        case Qt::BackgroundRole:
            // Both steps are optional: a table may have no colours at all, and one that has them
            // may leave a given cell without.
            if (source_.background) {
                if (const std::optional<QColor> colour = source_.background(row, column)) {
                    return *colour;
                }
            }
            return {};
        case Qt::TextAlignmentRole:
            return column == 0 ? QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter)
                               : QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant StatisticsTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        static_cast<std::size_t>(section) >= source_.heads.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) return ToQString(source_.heads[static_cast<std::size_t>(section)]);
    // The meaning of a column is taken from its first row, so it is asked for only when there is
    // one: the function behind the table of the whole fit looks up its row in a list.
    if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && source_.meaning &&
        source_.rows > 0) {
        return ToQString(source_.meaning(0, section));
    }
    return {};
}

// Writes the heads and then the given rows, tabs between the cells and a line break after each
// line. No rows given means all of them: a table of 3 rows yields 4 lines with the heads. The rows
// come out in the order given, so the caller sorts them.
QString StatisticsTableModel::Tsv(const std::vector<int>& rows) const {
    std::string out;
    const auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) out += '\t';
            out += cells[c];
        }
        out += '\n';
    };
    line(source_.heads);
    // A source without full texts has its shown texts copied. The prediction's single row relies
    // on this.
    const auto& cell = source_.full ? source_.full : source_.text;
    const auto copyRow = [&](int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < static_cast<int>(source_.heads.size()); ++c) {
            cells.push_back(cell(row, c));
        }
        line(cells);
    };
    if (rows.empty()) {
        for (int row = 0; row < source_.rows; ++row) copyRow(row);
    } else {
        for (int row : rows) copyRow(row);
    }
    return ToQString(out);
}

StatisticsWindow::StatisticsWindow(char separator, QWidget* parent)
    : QWidget(parent, Qt::Window), separator_(separator) {
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(ToQString(kStatisticsCaption));
    // Closing destroys the window, so a pointer to it that is kept elsewhere does not outlive a
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(560, 420);

    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setWordWrap(true);
    Note->setStyleSheet(QStringLiteral("QLabel { color: #9a3b00; }"));
    Note->hide();

    auto* levelCaption = new QLabel(ToQString(kLevelCaption), this);
    Level = new QComboBox(this);
    Level->setObjectName(QStringLiteral("Level"));
    // The level itself travels as the item's data and is read back from there, so the wording of
    // the item can change freely.
    for (double level : kLevels) Level->addItem(ToQString(LevelText(level)), level);
    levelCaption->setBuddy(Level);
    Level->setAccessibleName(ToQString(kLevelCaption));
    AbsoluteSigma = new QCheckBox(ToQString(kAbsoluteSigmaCheck), this);
    AbsoluteSigma->setObjectName(QStringLiteral("AbsoluteSigma"));
    AbsoluteSigma->setToolTip(ToQString(kAbsoluteSigmaMeaning));
    AbsoluteSigma->setAccessibleDescription(ToQString(kAbsoluteSigmaMeaning));
    SigmaNote = new QLabel(this);
    SigmaNote->setObjectName(QStringLiteral("SigmaNote"));
    SigmaNote->setWordWrap(true);

    const StatisticsSettings settings = RememberedStatisticsSettings();
    // The remembered choices are set before the signals are connected. The other way round,
    // setting them would run the handler, which fills tables and labels that are not made yet.
    Level->setCurrentIndex(Level->findData(settings.level));
    AbsoluteSigma->setChecked(settings.absoluteSigma);
    const auto changed = [this] {
        // The order matters: Recompute reads the stored settings, so storing after it would show
        // the numbers of the previous choice. The callback comes last and is optional; whoever it
        // tells finds the new settings in place.
        RememberStatisticsSettings({Level->currentData().toDouble(), AbsoluteSigma->isChecked()});
        Recompute();
        if (changed_) changed_();
    };
    connect(Level, &QComboBox::currentIndexChanged, this, changed);
    connect(AbsoluteSigma, &QCheckBox::toggled, this, changed);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    // Makes a view with its model and hands the model back through the reference. The view owns
    // the model, so the two go together. The name also decides how the columns are sized: anything
    // but Observations is treated as a short table.
    const auto table = [this](const char* name, StatisticsTableModel*& model) {
        auto* view = new ObservationTableView(Tabs);
        view->setObjectName(QLatin1String(name));
        model = new StatisticsTableModel(view);
        view->setModel(model);
        view->SetCopy([this] { CopyTable(); });
        if (std::string_view(name) != "Observations") {
            // A few rows: the names as wide as they are, the numbers share
            // the rest.
            connect(model, &QAbstractItemModel::modelReset, view, [view, model] {
                // An emptied model has no columns, and setting the mode of column 0 would then
                // name a section that does not exist.
                if (model->columnCount() == 0) return;
                view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
                // Must follow the line above, which sets the mode of every column and would undo
                // this one.
                view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
            });
        } else {
            // After the view's own sizing of the number column: each column
            // as wide as its head, or a number, needs; measuring the cells
            // would read all 32,766 rows.
            connect(model, &QAbstractItemModel::modelReset, view, [view, model] {
                QHeaderView* header = view->horizontalHeader();
                const QFontMetrics metrics = view->fontMetrics();
                // A sample stands in for the widest number, with 12 pixels to spare. If the sample
                // measures 80 and a head 60, the column gets max(60 + 16, 80 + 12) = 92 pixels.
                const int number = metrics.horizontalAdvance(QStringLiteral("−0,00000000")) + 12;
                for (int c = 1; c < model->columnCount(); ++c) {
                    const QString head =
                        model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                    header->setSectionResizeMode(c, QHeaderView::Interactive);
                    header->resizeSection(c,
                                          std::max(metrics.horizontalAdvance(head) + 16, number));
                }
                header->setStretchLastSection(true);
            });
        }
        return view;
    };
    // Stacks widgets on one tab page and makes the page their parent. Labels get no stretch and
    // take the height of their text; the tables share what remains.
    const auto page = [this](std::initializer_list<QWidget*> widgets) {
        auto* w = new QWidget(Tabs);
        auto* layout = new QVBoxLayout(w);
        for (QWidget* widget : widgets) {
            widget->setParent(w);
            layout->addWidget(widget, dynamic_cast<QLabel*>(widget) ? 0 : 1);
        }
        return w;
    };
    Coefficients = table("Coefficients", coefficientsModel_);
    FitNumbers = table("FitNumbers", fitModel_);
    Covariance = table("Covariance", covarianceModel_);
    Correlation = table("Correlation", correlationModel_);
    Models = table("Models", modelsModel_);
    Observations = table("Observations", observationsModel_);
    CorrelationWarning = MeaningLabel(this, kCorrelationMeaning);
    CorrelationWarning->setObjectName(QStringLiteral("CorrelationWarning"));
    ModelChoice = MeaningLabel(this, kModelsMeaning);
    ModelChoice->setObjectName(QStringLiteral("ModelChoice"));
    Marked = MeaningLabel(this, kMarksMeaning);
    Marked->setObjectName(QStringLiteral("Marked"));
    auto* covarianceCaption = new QLabel(ToQString(kCovarianceCaption), this);
    covarianceCaption->setObjectName(QStringLiteral("CovarianceCaption"));
    auto* correlationCaption = new QLabel(ToQString(kCorrelationCaption), this);

    Tabs->addTab(Coefficients, ToQString(kCoefficientsTab));
    Tabs->addTab(FitNumbers, ToQString(kFitTab));
    Tabs->addTab(
        page({covarianceCaption, Covariance, correlationCaption, Correlation, CorrelationWarning}),
        ToQString(kCorrelationTab));
    Tabs->addTab(page({Models, ModelChoice}), ToQString(kModelsTab));
    Tabs->addTab(page({Marked, Observations}), ToQString(kObservationsTab));

    predictionPage_ = new QWidget(Tabs);
    predictionPage_->setObjectName(QStringLiteral("PredictionPage"));
    auto* form = new QFormLayout;
    const auto field = [this](const char* name) {
        auto* edit = new QLineEdit(predictionPage_);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(240);
        // The prediction follows each keystroke. UpdatePrediction writes to labels that are made
        // further down, so no text may be set in these fields before then.
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdatePrediction(); });
        return edit;
    };
    X0 = field("X0");
    Y0 = field("Y0");
    NewSigma = field("NewSigma");
    NewSigma->setToolTip(ToQString(kNewSigmaMeaning));
    NewSigma->setAccessibleDescription(ToQString(kNewSigmaMeaning));
    form->addRow(ToQString(kX0Caption), X0);
    y0Caption_ = new QLabel(ToQString(kY0Caption), predictionPage_);
    form->addRow(y0Caption_, Y0);
    newSigmaCaption_ = new QLabel(ToQString(kNewSigmaCaption), predictionPage_);
    form->addRow(newSigmaCaption_, NewSigma);
    X0->setAccessibleName(ToQString(kX0Caption));
    Y0->setAccessibleName(ToQString(kY0Caption));
    NewSigma->setAccessibleName(ToQString(kNewSigmaCaption));
    PredictionProblem = new QLabel(predictionPage_);
    PredictionProblem->setObjectName(QStringLiteral("PredictionProblem"));
    PredictionProblem->setStyleSheet(QStringLiteral("QLabel { color: #9a3b00; }"));
    PredictionProblem->setWordWrap(true);
    Predicted = MeaningLabel(predictionPage_, kPredictedMeaning);
    Predicted->setObjectName(QStringLiteral("Predicted"));
    PredictionSd = MeaningLabel(predictionPage_, kPredictionSdMeaning);
    PredictionSd->setObjectName(QStringLiteral("PredictionSd"));
    Confidence = MeaningLabel(predictionPage_, kConfidenceMeaning);
    Confidence->setObjectName(QStringLiteral("Confidence"));
    Prediction = MeaningLabel(predictionPage_, kPredictionMeaning);
    Prediction->setObjectName(QStringLiteral("Prediction"));
    auto* predictionLayout = new QVBoxLayout(predictionPage_);
    predictionLayout->addLayout(form);
    for (QLabel* label : {PredictionProblem, Predicted, PredictionSd, Confidence, Prediction}) {
        predictionLayout->addWidget(label);
    }
    predictionLayout->addStretch(1);
    Tabs->addTab(predictionPage_, ToQString(kPredictionTab));

    CopyButton = new QPushButton(ToQString(kCopyButton), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CloseButton = new QPushButton(ToQString(kCloseButton), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CopyButton, &QPushButton::clicked, this, &StatisticsWindow::CopyTable);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(levelCaption);
    top->addWidget(Level);
    top->addSpacing(16);
    top->addWidget(AbsoluteSigma);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Note);
    layout->addLayout(top);
    layout->addWidget(SigmaNote);
    layout->addWidget(Tabs, 1);
    layout->addLayout(buttons);

    // Comes after the layout is complete, so that the remembered size is applied to a window that
    // has its contents.
    SetUpModelessWindow(*this, kGeometryKey, QSize(900, 600));
    // No fit has been given yet, so this puts every table and label in its empty state until
    // ShowFit is called.
    Fill();
}

// A window destroyed together with its parent gets no close event, so the place is saved here too.
// After an ordinary close it is simply written twice.
StatisticsWindow::~StatisticsWindow() { SaveGeometry(); }

void StatisticsWindow::SaveGeometry() const {
    UserSettings().setValue(kGeometryKey, saveGeometry());
}

void StatisticsWindow::closeEvent(QCloseEvent* event) {
    SaveGeometry();
    event->accept();
}

// Without a state there is nothing to compute from, and the window goes back to its empty texts. A
// note about a refused run is removed, since what is shown now belongs to the latest fit.
void StatisticsWindow::ShowFit(std::shared_ptr<const plot::FitSnapshot> fit,
                               std::shared_ptr<const FitState> state) {
    fit_ = std::move(fit);
    state_ = std::move(state);
    Note->hide();
    Note->clear();
    Recompute();
}

// Changes only the note: the tables keep the statistics of the last fit that was shown.
void StatisticsWindow::NoteRefusedRun() {
    Note->setText(ToQString(captions::kRefusedRunNote));
    Note->show();
}

void StatisticsWindow::Recompute() {
    statistics_.reset();
    if (state_) {
        // A new object each time, never a change of the old one: until Fill replaces the sources,
        // the tables still read the previous statistics through their own shared pointers.
        statistics_ = std::make_shared<const stats::FitStatistics>(CurrentStatistics(*state_));
    }
    Fill();
}

// Two kinds of page occur: a table that is itself the tab, and a page that holds tables among
// labels. Null stands for the prediction page, which CopyTable handles in its own way.
ObservationTableView* StatisticsWindow::CurrentTable() const {
    QWidget* page = Tabs->currentWidget();
    if (auto* view = dynamic_cast<ObservationTableView*>(page)) return view;
    if (page == predictionPage_) return nullptr;
    // A page of a table and its sentences: the table with the focus, or the
    // first.
    const QList<ObservationTableView*> views = page->findChildren<ObservationTableView*>();
    for (ObservationTableView* view : views) {
        if (view->hasFocus()) return view;
    }
    return views.isEmpty() ? nullptr : views.front();
}

void StatisticsWindow::CopyTable() {
    if (!statistics_) return;
    ObservationTableView* view = CurrentTable();
    if (view == nullptr) {
        // The prediction, as one row.
        const char sep = separator_;
        const bool two = statistics_->twoVariables;
        const std::optional<double> x = ParseNumber(X0->text());
        // With one variable Y counts as 0 and its field is not read, so a text left in it from an
        // earlier file cannot block the copy.
        const std::optional<double> y = two ? ParseNumber(Y0->text()) : 0.0;
        // With an unreadable coordinate nothing is copied and the clipboard keeps what it had.
        if (!x || !y || !state_) return;
        const stats::Prediction p =
            stats::Predict(*state_, *statistics_, *x, *y, ParseNumber(NewSigma->text()));
        const std::string level = LevelText(statistics_->level);
        std::vector<std::string> heads = {"X₀"};
        std::vector<std::string> cells = {NumberText(*x, sep)};
        if (two) {
            heads.emplace_back("Y₀");
            cells.push_back(NumberText(*y, sep));
        }
        heads.emplace_back("f");
        cells.push_back(Full(p.value, sep));
        heads.emplace_back("se");
        cells.push_back(Full(p.sd, sep));
        // Adds four columns, the low and high end of each interval. With one variable the row has
        // 3 + 4 = 7 cells, with two it has 8.
        for (const auto& [name, interval] :
             {std::pair{kConfidenceEnd, p.confidence}, {kPredictionEnd, p.prediction}}) {
            for (bool high : {false, true}) {
                std::string head(high ? kHighColumn : kLowColumn);
                head += std::string(name) + level;
                heads.push_back(std::move(head));
                // A missing interval still adds its two empty cells, so that the cells stay in
                // step with the heads.
                cells.push_back(!interval ? std::string()
                                : high    ? NumberText(interval->high, sep)
                                          : NumberText(interval->low, sep));
            }
        }
        // A model that no view shows, used for its way of writing tab-separated text. Its function
        // refers to the local cells, which is sound because the text is made before either goes
        // out of scope. The cells already hold full numbers, so no separate full text is given.
        StatisticsTableModel one;
        one.SetSource(
            {1,
             heads,
             [&cells](int, int column) { return cells[static_cast<std::size_t>(column)]; },
             {},
             {},
             {}});
        QApplication::clipboard()->setText(one.Tsv({}));
        return;
    }
    std::vector<int> rows;
    if (QItemSelectionModel* selection = view->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows()) rows.push_back(index.row());
    }
    // The selection lists its rows in the order they were picked, but the copy should follow the
    // table. When nothing is selected the list stays empty, and Tsv takes every row.
    std::sort(rows.begin(), rows.end());
    // The cast holds because each table of this window gets a StatisticsTableModel when it is
    // made. A table with another kind of model would need its own way here.
    const auto* model = static_cast<const StatisticsTableModel*>(view->model());
    QApplication::clipboard()->setText(model->Tsv(rows));
}

void StatisticsWindow::Fill() {
    const char sep = separator_;
    CopyButton->setEnabled(statistics_ != nullptr);
    // A fit with no observations is treated like no fit. The empty sources drop the functions of
    // the previous fit, and with them its statistics.
    if (!statistics_ || statistics_->n == 0) {
        for (StatisticsTableModel* model : {coefficientsModel_, fitModel_, covarianceModel_,
                                            correlationModel_, modelsModel_, observationsModel_}) {
            model->SetSource({});
        }
        SigmaNote->setText(ToQString(kNoFitYet));
        for (QLabel* label : {CorrelationWarning, ModelChoice, Marked}) label->clear();
        AbsoluteSigma->setEnabled(false);
        UpdatePrediction();
        return;
    }
    // The functions below capture this shared pointer, not the reference next to it: they are
    // called long after Fill returns and must keep the statistics alive themselves.
    const std::shared_ptr<const stats::FitStatistics> st = statistics_;
    const stats::FitStatistics& s = *st;
    // Follows the kind the statistics were really computed with, which need not be what the box
    // says.
    const bool absolute = s.sigmaKind == stats::SigmaKind::Absolute;
    // The choice means something only when the observations carry weights.
    AbsoluteSigma->setEnabled(s.weighted);
    std::string note(absolute ? kAbsoluteSigmaNote : kScaledSigmaNote);
    if (s.precise) note += std::string(" ") + std::string(kPreciseNote);
    SigmaNote->setText(ToQString(note));
    const std::string level = LevelText(s.level);

    // The coefficients.
    const auto coefficientCell = [st, sep](int row, int column, bool full) {
        // One function serves both texts of a cell, the rounded one on the screen and the full one
        // for copying, so the two cannot drift apart in which column holds what.
        const stats::CoefficientStatistics& c = st->coefficients[static_cast<std::size_t>(row)];
        const auto value = [&](const stats::Value& v, int digits) {
            return full ? Full(v, sep) : Shown(v, sep, digits);
        };
        const auto end = [&](bool high) {
            // Without an interval both of its columns are treated as undefined values, so the row
            // keeps its shape.
            if (!c.interval) return value(std::nullopt, kDigits);
            return value(high ? c.interval->high : c.interval->low, kDigits);
        };
        switch (column) {
            case 0:
                return TermName(c.term);
            case 1:
                return value(c.value, kDigits);
            case 2:
                return value(c.sd, kDigits);
            case 3:
                return value(c.t, kShortDigits);
            case 4:
                return full ? Full(c.p, sep) : ShownP(c.p, sep);
            case 5:
                return end(false);
            default:
                return end(true);
        }
    };
    coefficientsModel_->SetSource(
        {static_cast<int>(s.coefficients.size()),
         {std::string(kTermColumn), std::string(kValueColumn), std::string(kSdColumn),
          std::string(absolute ? kZColumn : kTColumn), std::string(kPColumn),
          std::string(kLowColumn) + level, std::string(kHighColumn) + level},
         [coefficientCell](int row, int column) { return coefficientCell(row, column, false); },
         [coefficientCell](int row, int column) { return coefficientCell(row, column, true); },
         [absolute](int, int column) {
             switch (column) {
                 case 0:
                     return std::string();
                 case 1:
                     return std::string(kValueMeaning);
                 case 2:
                     return std::string(absolute ? kSdAbsoluteMeaning : kSdScaledMeaning);
                 case 3:
                     return std::string(kTMeaning);
                 case 4:
                     return std::string(kPMeaning);
                 default:
                     return std::string(kIntervalMeaning);
             }
         },
         {}});

    // The fit as a whole.
    struct Row {
        // The names and meanings are views of constant texts; the numbers are strings of their
        // own. Unlike the long tables, this one has its texts made at once, since it has few rows.
        std::string_view name;
        std::string shown, full;
        std::string_view meaning;
    };
    const auto whole = [](int v) { return std::to_string(v); };
    // The three functions of the source share this list, which must outlive Fill, hence the shared
    // pointer. Rows may be added until the source is set, because the row count is read at that
    // moment.
    auto rows = std::make_shared<std::vector<Row>>(std::vector<Row>{
        {kNName, whole(s.n), whole(s.n), kNMeaning},
        {kUName, whole(s.u), whole(s.u), kUMeaning},
        {kDofName, whole(s.dof), whole(s.dof), kDofMeaning},
        {kSigma0Name, Shown(s.sigma0, sep), Full(s.sigma0, sep), kSigma0Meaning},
        {kR2Name, Shown(s.r2, sep), Full(s.r2, sep), s.centred ? kR2Meaning : kR2UncentredMeaning},
        {kR2AdjustedName, Shown(s.r2Adjusted, sep), Full(s.r2Adjusted, sep), kR2AdjustedMeaning},
        {kFName, Shown(s.f, sep), Full(s.f, sep), kFMeaning},
        {kFPName, ShownP(s.fP, sep), Full(s.fP, sep), kFPMeaning},
        {kLogLikelihoodName, Shown(s.logLikelihood, sep), Full(s.logLikelihood, sep),
         kLogLikelihoodMeaning},
        {kAicName, Shown(s.aic, sep), Full(s.aic, sep), kAicMeaning},
        {kBicName, Shown(s.bic, sep), Full(s.bic, sep), kBicMeaning},
    });
    // The χ² rows exist only when the statistics hold that test, so the length of the table varies
    // from fit to fit.
    if (s.chiSquare) {
        const stats::ChiSquare& chi = *s.chiSquare;
        rows->push_back({kChi2Name, Rounded(chi.chiSquare, kDigits, sep),
                         NumberText(chi.chiSquare, sep), kChi2Meaning});
        rows->push_back({kChi2DofName, whole(chi.degrees), whole(chi.degrees), kChi2DofMeaning});
        // A probability that is NaN or infinite becomes an undefined value here, and is then shown
        // as such and copied as an empty cell.
        const stats::Value p =
            std::isfinite(chi.probability) ? stats::Value(chi.probability) : std::nullopt;
        rows->push_back({kChi2PName, ShownP(p, sep), Full(p, sep), kChi2PMeaning});
    }
    fitModel_->SetSource({static_cast<int>(rows->size()),
                          {std::string(kQuantityColumn), std::string(kNumberColumn)},
                          [rows](int row, int column) {
                              const Row& r = (*rows)[static_cast<std::size_t>(row)];
                              return column == 0 ? std::string(r.name) : r.shown;
                          },
                          [rows](int row, int column) {
                              const Row& r = (*rows)[static_cast<std::size_t>(row)];
                              return column == 0 ? std::string(r.name) : r.full;
                          },
                          [rows](int row, int) {
                              const Row& r = (*rows)[static_cast<std::size_t>(row)];
                              // A row whose number is undefined explains that instead of its usual
                              // meaning. The test is on the shown text, so it works for every row
                              // without a flag.
                              return std::string(r.shown == kUndefined ? kUndefinedMeaning
                                                                       : r.meaning);
                          },
                          {}});

    // The matrices: a column of term names, then one column a term.
    std::vector<std::string> heads = {std::string(kTermColumn)};
    for (const stats::CoefficientStatistics& c : s.coefficients) heads.push_back(TermName(c.term));
    using Matrix = std::vector<std::vector<stats::Value>>;
    const auto cellOf = [](const Matrix& m, int row, int column) {
        // Column 0 of the table holds the term names, so table column 1 is matrix column 0.
        // Callers must deal with column 0 first, or the index would wrap round.
        return m[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - 1)];
    };
    // Both matrices have the same shape and go through the same code; they differ in the member
    // read, the meaning, the digits and whether the cells are coloured.
    for (const auto& [model, member, meaning, colours] :
         {std::tuple{covarianceModel_, &stats::FitStatistics::covariance, kCovarianceMeaning,
                     false},
          std::tuple{correlationModel_, &stats::FitStatistics::correlation, kCorrelationMeaning,
                     true}}) {
        // Ordinary names for the parts of the tuple, because C++17 does not let a lambda capture
        // structured bindings. The pointer to member picks the matrix out of whichever statistics
        // the lambda holds.
        const Matrix stats::FitStatistics::*values = member;
        const std::string_view means = meaning;
        const bool coloured = colours;
        model->SetSource(
            {static_cast<int>((s.*values).size()), heads,
             [st, values, sep, cellOf, coloured](int row, int column) {
                 if (column == 0) {
                     return TermName(st->coefficients[static_cast<std::size_t>(row)].term);
                 }
                 // Correlations lie between -1 and 1 and get the short form; covariances can have
                 // any size and keep more digits.
                 return Shown(cellOf((*st).*values, row, column), sep,
                              coloured ? kShortDigits : kDigits);
             },
             [st, values, sep, cellOf](int row, int column) {
                 if (column == 0) {
                     return TermName(st->coefficients[static_cast<std::size_t>(row)].term);
                 }
                 return Full(cellOf((*st).*values, row, column), sep);
             },
             [means](int, int) { return std::string(means); },
             [st, values, cellOf, coloured](int row, int column) -> std::optional<QColor> {
                 if (!coloured || column == 0) return std::nullopt;
                 const stats::Value r = cellOf((*st).*values, row, column);
                 // The diagonal is the correlation of a term with itself and says nothing, so it
                 // stays plain: row 2 meets it in column 3, because of the names in column 0.
                 if (!r || row == column - 1) return std::nullopt;
                 // The stronger the correlation, the deeper the colour.
                 const double size = std::min(std::fabs(*r), 1.0);
                 // Red for terms that rise together, blue for those that pull against each other.
                 const QColor hue = *r > 0 ? QColor(214, 39, 40) : QColor(31, 119, 180);
                 // The opacity grows with the square, which keeps weak correlations pale: 0.5
                 // gives 20 + 120 * 0.25 = 50 and 1 gives 140. The size is capped at 1 above, so
                 // rounding in the correlation cannot push it past 140, and dark text stays
                 // legible.
                 return QColor(hue.red(), hue.green(), hue.blue(),
                               static_cast<int>(std::lround(20 + 120 * size * size)));
             }});
    }
    // The caption is not kept as a member, so it is found by the object name the constructor gave
    // it; the two names must stay the same.
    if (auto* caption = findChild<QLabel*>(QStringLiteral("CovarianceCaption"))) {
        caption->setText(ToQString(absolute ? kCovarianceAbsoluteCaption : kCovarianceCaption));
    }
    std::string warning;
    // One line for each pair. An empty result afterwards means there was none, and decides both
    // the reassuring text and the colour.
    for (const stats::CorrelatedPair& pair : s.strongCorrelations) {
        if (!warning.empty()) warning += '\n';
        warning += CorrelationWarningText(pair, sep);
    }
    CorrelationWarning->setText(
        ToQString(warning.empty() ? std::string(kNoStrongCorrelation) : warning));
    // An empty style sheet takes away the warning colour that an earlier fit may have left.
    CorrelationWarning->setStyleSheet(
        warning.empty() ? QString() : QStringLiteral("QLabel { color: #9a3b00; }"));

    // The chain of models.
    const auto modelCell = [st, sep](int row, int column, bool full) {
        // Like the coefficients, one function for the shown and the copied text. The terms and
        // their number are the same in both.
        const stats::ModelStep& m = st->models[static_cast<std::size_t>(row)];
        const auto value = [&](const stats::Value& v, int digits) {
            return full ? Full(v, sep) : Shown(v, sep, digits);
        };
        switch (column) {
            case 0:
                return TermsText(m.terms);
            case 1:
                return std::to_string(m.u);
            case 2:
                return value(m.sigma0, kDigits);
            case 3:
                return value(m.r2Adjusted, kDigits);
            case 4:
                return value(m.aic, kDigits);
            case 5:
                return value(m.bic, kDigits);
            // The first model has no model before it to be tested against.
            default:
                if (row == 0) return std::string();
                // The test against the model in the row above.
                return full ? Full(m.fP, sep) : ShownP(m.fP, sep);
        }
    };
    modelsModel_->SetSource(
        {static_cast<int>(s.models.size()),
         {std::string(kTermsColumn), std::string(kModelUColumn), std::string(kModelSigma0Column),
          std::string(kModelR2Column), std::string(kAicName), std::string(kBicName),
          std::string(kModelPColumn)},
         [modelCell](int row, int column) { return modelCell(row, column, false); },
         [modelCell](int row, int column) { return modelCell(row, column, true); },
         [](int, int column) {
             switch (column) {
                 case 2:
                     return std::string(kSigma0Meaning);
                 case 3:
                     return std::string(kR2AdjustedMeaning);
                 case 4:
                     return std::string(kAicMeaning);
                 case 5:
                     return std::string(kBicMeaning);
                 case 6:
                     return std::string(kModelPMeaning);
                 default:
                     return std::string(kModelsMeaning);
             }
         },
         [st](int row, int) -> std::optional<QColor> {
             const stats::FitStatistics& s = *st;
             // The kept model is coloured only when there was a reason to choose it; with an
             // undetermined choice no row stands out.
             if (row == s.keptModel && s.keptReason != stats::ModelReason::Undetermined) {
                 return kKeptRow;
             }
             return std::nullopt;
         }});
    ModelChoice->setText(ToQString(ModelChoiceText(s, sep)));

    // The observations.
    std::vector<std::string> observationHeads = {std::string(kRowColumn), "X"};
    // The Y column exists only with two variables and moves all the later ones by one place.
    if (s.twoVariables) observationHeads.push_back("Y");
    for (std::string_view head : {kObservedColumn, kFittedColumn, kResidualColumn, kLeverageColumn,
                                  kStandardizedColumn, kCooksColumn, kMarkColumn}) {
        observationHeads.emplace_back(head);
    }
    // Takes the Y column out of the count: the residual is column 5 with two variables and column
    // 4 with one, and both give 4 after subtracting.
    const int shift = s.twoVariables ? 1 : 0;
    const auto observationCell = [st, sep, shift](int row, int column, bool full) {
        const stats::FitStatistics& s = *st;
        const stats::ObservationStatistics& o = s.observations[static_cast<std::size_t>(row)];
        // For plain numbers, which are there for every observation; the function below is for
        // those that can be undefined, such as the leverage.
        const auto number = [&](double v) {
            return full ? NumberText(v, sep) : Rounded(v, kDigits, sep);
        };
        const auto value = [&](const stats::Value& v) {
            return full ? Full(v, sep) : Shown(v, sep);
        };
        // The number the observation carries, not its place in this table.
        if (column == 0) return std::to_string(o.row);
        // X and Y are settled before the switch because they stand ahead of the shift; from the
        // observed value on, the cases count as if Y were absent.
        if (column == 1) return number(o.x);
        if (shift == 1 && column == 2) return number(o.y);
        switch (column - shift) {
            case 2:
                return number(o.observed);
            case 3:
                return number(o.fitted);
            case 4:
                return number(o.residual);
            case 5:
                return value(o.leverage);
            case 6:
                return value(o.standardized);
            case 7:
                return value(o.cooks);
            default:
                return MarkReasonText(o);
        }
    };
    observationsModel_->SetSource(
        {static_cast<int>(s.observations.size()), observationHeads,
         [observationCell](int row, int column) { return observationCell(row, column, false); },
         [observationCell](int row, int column) { return observationCell(row, column, true); },
         [shift](int, int column) {
             // The same shifted count as for the cells, so the two switches must change together.
             // The columns before the residual fall to the default and have no explanation.
             switch (column - shift) {
                 case 4:
                     return std::string(kResidualMeaning);
                 case 5:
                     return std::string(kLeverageMeaning);
                 case 6:
                     return std::string(kStandardizedMeaning);
                 case 7:
                     return std::string(kCooksMeaning);
                 case 8:
                     return std::string(kMarksMeaning);
                 default:
                     return std::string();
             }
         },
         [st](int row, int) -> std::optional<QColor> {
             const stats::FitStatistics& s = *st;
             if (s.observations[static_cast<std::size_t>(row)].marked()) return kMarkedRow;
             return std::nullopt;
         }});
    Marked->setText(ToQString(MarkedListText(s)));

    // The prediction's fields follow the file.
    y0Caption_->setVisible(s.twoVariables);
    Y0->setVisible(s.twoVariables);
    newSigmaCaption_->setVisible(s.weighted);
    NewSigma->setVisible(s.weighted);
    // Given as a placeholder and not as text, so the field stays empty and Predict is told that no
    // σ was typed.
    NewSigma->setPlaceholderText(ToQString(Rounded(s.defaultNewSigma, kDigits, sep)));
    // The fields may still hold numbers typed for the previous fit, so the prediction is worked
    // out again with the new statistics.
    UpdatePrediction();
}

void StatisticsWindow::UpdatePrediction() {
    // Everything is cleared first, so each early return below leaves no result of an earlier input
    // on the page.
    for (QLabel* label : {PredictionProblem, Predicted, PredictionSd, Confidence, Prediction}) {
        label->clear();
    }
    PredictionProblem->hide();
    if (!statistics_ || statistics_->n == 0 || !state_) return;
    const stats::FitStatistics& s = *statistics_;
    const char sep = separator_;
    const auto problem = [this](std::string_view field, std::string_view what,
                                const QString& text) {
        // Builds the sentence from the caption without its last character, followed by what is
        // wrong and the typed text in quotes. The cut removes one byte, so these captions must end
        // in a one-byte character, such as a colon; cutting a Greek letter would leave broken
        // UTF-8.
        PredictionProblem->setText(ToQString(std::string("Το ") +
                                             std::string(field.substr(0, field.size() - 1)) +
                                             std::string(what)) +
                                   QStringLiteral("«") + text + QStringLiteral("»."));
        PredictionProblem->show();
    };
    // An empty field is not a mistake, only an input not given yet, so the page stays blank
    // without a message. The same goes for Y₀ below.
    if (X0->text().trimmed().isEmpty()) return;
    const std::optional<double> x = ParseNumber(X0->text());
    if (!x) return problem(kX0Caption, kNotANumber, X0->text());
    // Stays 0 with one variable, so that the call below has a value for it in either case.
    std::optional<double> y = 0.0;
    if (s.twoVariables) {
        if (Y0->text().trimmed().isEmpty()) return;
        y = ParseNumber(Y0->text());
        if (!y) return problem(kY0Caption, kNotANumber, Y0->text());
    }
    std::optional<double> newSigma;
    // Read only for weighted data, where the field is visible. Left empty, the value stays unset
    // and Predict is told so.
    if (s.weighted && !NewSigma->text().trimmed().isEmpty()) {
        newSigma = ParseNumber(NewSigma->text());
        // A standard deviation must be above zero, so 0 and -1 are refused with the same message
        // as a text that is no number.
        if (!newSigma || *newSigma <= 0) {
            return problem(kNewSigmaCaption, kNotPositive, NewSigma->text());
        }
    }
    // Reached only when each coordinate in use has been read, so both can be dereferenced. The
    // typed σ may still be unset.
    const stats::Prediction p = stats::Predict(*state_, s, *x, *y, newSigma);
    const std::string level = LevelText(s.level);
    Predicted->setText(
        ToQString((s.twoVariables ? std::string(kPredictedTwoName) : std::string(kPredictedName)) +
                  Shown(p.value, sep)));
    PredictionSd->setText(ToQString(std::string(kPredictionSdName) + Shown(p.sd, sep)));
    Confidence->setText(
        ToQString(std::string(kConfidenceName) + level + ": " + IntervalText(p.confidence, sep)));
    Prediction->setText(
        ToQString(std::string(kPredictionName) + level + ": " + IntervalText(p.prediction, sep)));
}

}  // namespace polyfit::ui
