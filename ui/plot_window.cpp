/*
 * Shows one fit as a picture, a table and two views of its residuals, and writes these to files or
 * the clipboard. ShowFit hands the snapshot to the views and the table model and drops what was
 * computed for the previous fit; scenes, statistics and the picture's additions are then made at
 * first use and kept until something resets them. The views on the screen ask for scenes of their
 * own size, while saving and copying use the same scene functions at a fixed size. What depends on
 * a check box is kept too, so a change must drop it before the view rebuilds.
 */
#include "ui/plot_window.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>

#include "engine/problems.h"
#include "files/replace_file.h"
#include "messages/chi_square_meaning.h"
#include "messages/message.h"
#include "messages/statistics_meaning.h"
#include "messages/statistics_texts.h"
#include "plot/picture_file.h"
#include "plot/plot_texts.h"
#include "plot/scene_texts.h"
#include "plot/statistics_picture.h"
#include "plot/svg_writer.h"
#include "plot/table_text.h"
#include "ui/keyboard.h"
#include "ui/lab_report.h"
#include "ui/modeless_window.h"
#include "ui/qt_text.h"
#include "ui/scene_painter.h"
#include "ui/statistics_window.h"
#include "ui/texts.h"

namespace polyfit::ui {

namespace {

const QString kGeometryKey = QStringLiteral("PlotWindow/Geometry");
// One folder for both kinds of file: AskForName uses this key for pictures and lab reports alike.
const QString kFolderKey = QStringLiteral("FileDialogs/PictureFolder");
const QString kBandsKey = QStringLiteral("PlotWindow/Bands");
const QString kMarksKey = QStringLiteral("PlotWindow/Marks");

// Room for the heading, two panels and their labels.
constexpr int kMinimumWidth = 560;
constexpr int kMinimumHeight = 460;
// How near a marker the pointer must rest, in units.
constexpr double kReach = 6.0;
// Pictures for print: PNG and the clipboard at twice the screen's pixels.
constexpr double kPictureScale = 2.0;

// The ending alone decides, in either case of letters: "a.PNG" is a PNG, while "a.jpg" or a name
// without an ending gives nothing, which SavePictureAs reports as an unknown type.
std::optional<PictureType> TypeOfName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return PictureType::Png;
    if (suffix == QLatin1String("svg")) return PictureType::Svg;
    if (suffix == QLatin1String("pdf")) return PictureType::Pdf;
    return std::nullopt;
}

std::string PdfBytes(const plot::Scene& scene, const std::string& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and then the writer, in reverse order of
        // declaration. The end of the PDF is written only then, so the bytes must not be read
        // inside the block.
        QPdfWriter pdf(&buffer);
        // One unit is a pixel at 96 DPI: the page is the picture's size.
        pdf.setResolution(96);
        // Points are 1/72 inch: a scene 960 units wide gives 960 · 72 / 96 = 720 points, or 10
        // inches, which is 960 pixels again at 96 DPI.
        pdf.setPageSize(
            QPageSize(QSizeF(scene.width * 72 / 96, scene.height * 72 / 96), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(ToQString(title));
        pdf.setCreator(QStringLiteral("polyfit"));
        QPainter painter(&pdf);
        PaintScene(painter, scene);
    }
    return bytes.toStdString();
}

}  // namespace

// The maker set here draws a plain fit without statistics. PlotWindow puts its own maker into each
// of its three views.
PlotView::PlotView(char separator, QWidget* parent)
    : QWidget(parent),
      separator_(separator),
      maker_([separator](const plot::FitSnapshot& fit, double width, double height) {
          return plot::BuildScene(fit, width, height, separator);
      }) {
    setObjectName(QStringLiteral("PlotView"));
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // widget itself, also when there is no fit.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    setAccessibleName(ToQString(kPlotCaption));
}

void PlotView::SetMaker(SceneMaker maker) {
    maker_ = std::move(maker);
    Rebuild();
}

// Only drops the scene. The next paint or tooltip builds it again through CurrentScene, so several
// calls in a row cost one build.
void PlotView::Rebuild() {
    scene_.reset();
    update();
}

// A null fit is allowed: the view turns white, gives no tooltips and has an empty description.
void PlotView::SetFit(std::shared_ptr<const plot::FitSnapshot> fit) {
    fit_ = std::move(fit);
    scene_.reset();
    update();
    // What a screen reader says of the picture: the fit it shows, as its
    // heading gives it, and what the two panels plot.
    std::string description;
    if (fit_) {
        description = plot::TitleText(*fit_) + ". " + plot::ModelText(*fit_, separator_) + ". " +
                      plot::FitSummaryText(*fit_, separator_) + ". " +
                      std::string(fit_->twoVariable ? kTwoVariablePicture : kOneVariablePicture);
    }
    setAccessibleDescription(ToQString(description));
}

// Builds the scene at the first request after a reset and keeps it for later paints and tooltips.
// The reference holds only until the next Rebuild, SetFit or resize.
const plot::Scene& PlotView::CurrentScene() {
    if (!scene_) {
        scene_ =
            std::make_unique<plot::Scene>(fit_ ? maker_(*fit_, width(), height()) : plot::Scene{});
    }
    return *scene_;
}

QString PlotView::ToolTipAt(QPointF at) {
    if (!fit_) return {};
    // The scene is built at the widget's own width and height, so the pointer's position serves as
    // scene coordinates unchanged. Observations count from 1, which leaves 0 to mean that no
    // marker is within reach.
    const int observation = plot::ObservationAt(CurrentScene(), {at.x(), at.y()}, kReach);
    return observation == 0 ? QString()
                            : ToQString(plot::ObservationText(*fit_, observation, separator_));
}

bool PlotView::event(QEvent* event) {
    // The tip depends on where the pointer rests, so it is worked out here instead of being set
    // once with setToolTip. Away from the markers an earlier tip is taken down.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void PlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (fit_) PaintScene(painter, CurrentScene());
}

void PlotView::resizeEvent(QResizeEvent* event) {
    // The scene is laid out for one width and height and cannot be stretched to another. Qt
    // repaints after a resize, so dropping it is enough.
    scene_.reset();
    QWidget::resizeEvent(event);
}

PlotWindow::PlotWindow(char separator, QWidget* parent)
    : QWidget(parent, Qt::Window), separator_(separator) {
    setObjectName(QStringLiteral("PlotWindow"));
    setWindowTitle(ToQString(kPlotCaption));
    // Closing deletes the window, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setWordWrap(true);
    Note->setStyleSheet(QStringLiteral("QLabel { color: #9a3b00; }"));
    Note->hide();
    Meaning = new QLabel(this);
    Meaning->setObjectName(QStringLiteral("Meaning"));
    Meaning->setWordWrap(true);
    Meaning->hide();

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    View = new PlotView(separator_, Tabs);
    Table = new ObservationTableView(Tabs);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setAccessibleName(ToQString(kPlotTableName));
    model_ = new ObservationTableModel(separator_, Table);
    Table->setModel(model_);
    Table->SetCopy([this] { CopyTable(); });
    Tabs->addTab(View, ToQString(kPlotTab));
    Tabs->addTab(Table, ToQString(kTableTab));
    // The views of the residuals after the picture's own two tabs.
    AgainstFitted = new PlotView(separator_, Tabs);
    AgainstFitted->setObjectName(QStringLiteral("AgainstFitted"));
    AgainstFitted->setAccessibleName(ToQString(statistics_texts::kAgainstFittedTab));
    Quantiles = new PlotView(separator_, Tabs);
    Quantiles->setObjectName(QStringLiteral("Quantiles"));
    Quantiles->setAccessibleName(ToQString(statistics_texts::kQuantilesTab));
    for (auto [view, shown] : {std::pair{AgainstFitted, plot::ResidualView::AgainstFitted},
                               {Quantiles, plot::ResidualView::NormalQuantiles}}) {
        // A lambda cannot capture a structured binding before C++20, hence the named copy. It is
        // captured by value because the maker outlives this loop.
        const plot::ResidualView kind = shown;
        view->SetMaker([this, kind](const plot::FitSnapshot& fit, double w, double h) {
            return ViewScene(kind, fit, w, h);
        });
    }
    View->SetMaker(
        [this](const plot::FitSnapshot& fit, double w, double h) { return MainScene(fit, w, h); });
    Tabs->addTab(AgainstFitted, ToQString(statistics_texts::kAgainstFittedTab));
    Tabs->addTab(Quantiles, ToQString(statistics_texts::kQuantilesTab));
    // Tabs count from 0 in the order of the addTab calls: the picture is 0, the table 1, the
    // residual views 2 and 3. ShowFit uses the same numbers, so a tab added or moved means
    // changing them in both places.
    Tabs->setTabEnabled(2, false);
    Tabs->setTabEnabled(3, false);

    Bands = new QCheckBox(ToQString(statistics_texts::kBandsCheck), this);
    Bands->setObjectName(QStringLiteral("Bands"));
    Bands->setToolTip(ToQString(statistics_texts::kBandsMeaning));
    Bands->setAccessibleDescription(ToQString(statistics_texts::kBandsMeaning));
    Marks = new QCheckBox(ToQString(statistics_texts::kMarksCheck), this);
    Marks->setObjectName(QStringLiteral("Marks"));
    Marks->setToolTip(ToQString(statistics_texts::kMarksMeaning));
    Marks->setAccessibleDescription(ToQString(statistics_texts::kMarksMeaning));
    // The stored choices are set before the toggled signals are connected, so restoring them
    // neither writes the settings again nor touches views that have no fit yet.
    Bands->setChecked(UserSettings().value(kBandsKey, false).toBool());
    Marks->setChecked(UserSettings().value(kMarksKey, false).toBool());
    Bands->setEnabled(false);
    Marks->setEnabled(false);
    connect(Bands, &QCheckBox::toggled, this, [this](bool on) {
        UserSettings().setValue(kBandsKey, on);
        // The kept additions belong to the earlier pair of choices, and PictureAdditions checks
        // only whether they exist. Without this reset the rebuilt picture would show the old bands
        // and marks.
        additions_.reset();
        View->Rebuild();
    });
    connect(Marks, &QCheckBox::toggled, this, [this](bool on) {
        UserSettings().setValue(kMarksKey, on);
        additions_.reset();
        View->Rebuild();
        // The marks appear in the table as well as in the picture; the bands are in the picture
        // alone.
        MarkTableRows();
    });

    auto button = [this](const char* name, std::string_view caption) {
        auto* b = new QPushButton(ToQString(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    Command1 = button("Command1", kSavePictureButton);
    Command2 = button("Command2", kCopyPictureButton);
    Command3 = button("Command3", kCopyTableButton);
    Command4 = button("Command4", kCloseButton);
    Command5 = button("Command5", kLabReportButton);
    connect(Command5, &QPushButton::clicked, this, &PlotWindow::SaveLabReport);
    connect(Command1, &QPushButton::clicked, this, &PlotWindow::SavePicture);
    connect(Command2, &QPushButton::clicked, this, &PlotWindow::CopyPicture);
    connect(Command3, &QPushButton::clicked, this, &PlotWindow::CopyTable);
    connect(Command4, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addWidget(Command5);
    buttons->addStretch(1);
    buttons->addWidget(Command4);
    auto* choices = new QHBoxLayout;
    choices->addWidget(Bands);
    choices->addSpacing(16);
    choices->addWidget(Marks);
    choices->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Note);
    layout->addWidget(Tabs, 1);
    layout->addLayout(choices);
    layout->addWidget(Meaning);
    layout->addLayout(buttons);
    // Tab follows the controls on the screen: the tabs, the two choices
    // under them, then the buttons left to right, «Κλείσιμο» last.
    QWidget* previous = Table;
    for (QWidget* next : std::initializer_list<QWidget*>{Bands, Marks, Command1, Command2, Command3,
                                                         Command5, Command4}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // The first time: room for a picture of 1000 × 700, within a small
    // laptop's screen.
    SetUpModelessWindow(*this, kGeometryKey, QSize(1000, 780));
}

// A window that its parent deletes gets no close event, so the geometry is saved here as well as
// in closeEvent.
PlotWindow::~PlotWindow() { SaveGeometry(); }

void PlotWindow::SaveGeometry() const { UserSettings().setValue(kGeometryKey, saveGeometry()); }

void PlotWindow::closeEvent(QCloseEvent* event) {
    SaveGeometry();
    event->accept();
}

void PlotWindow::ShowFit(std::shared_ptr<const plot::FitSnapshot> fit,
                         std::shared_ptr<const FitState> state) {
    fit_ = std::move(fit);
    // A state without a fit is dropped, so that a state_ that is set means fit_ is set too.
    // Statistics() tests only state_.
    state_ = fit_ ? std::move(state) : nullptr;
    statistics_.reset();
    additions_.reset();
    const bool statistics = state_ != nullptr;
    // Disabling a box leaves its tick in place. PictureAdditions and MarkTableRows ask for enabled
    // and checked together, so the choice rests while a fit cannot carry it and counts again with
    // one that can.
    Bands->setEnabled(statistics && !fit_->twoVariable);
    Marks->setEnabled(statistics);
    Tabs->setTabEnabled(2, statistics);
    Tabs->setTabEnabled(3, statistics);
    // SetFit writes the main picture's description for a screen reader, so the descriptions of
    // these two views have to be set after it.
    AgainstFitted->SetFit(statistics ? fit_ : nullptr);
    Quantiles->SetFit(statistics ? fit_ : nullptr);
    // What a screen reader says of the views: what they plot.
    AgainstFitted->setAccessibleDescription(ToQString(plot::kAgainstFittedHeading));
    Quantiles->setAccessibleDescription(ToQString(plot::kQuantilesHeading));
    View->SetFit(fit_);
    model_->SetFit(fit_);
    // Must follow three steps above: the reset of statistics_, or it would mark by the previous
    // fit; the enabling of Marks, which it tests; and model_->SetFit, which clears the marks.
    MarkTableRows();
    Note->hide();
    Note->clear();
    // What χ² says of the file's σ, under the picture whose caption gives it.
    if (fit_ && fit_->chiSquare) {
        Meaning->setText(ToQString(ChiSquareMeaning(stats::AgreementOf(*fit_->chiSquare))));
        Meaning->show();
    } else {
        Meaning->hide();
        Meaning->clear();
    }
}

// Works the statistics out again for the same fit and state. Both kept results go first, since the
// additions are made from the statistics; the three views then rebuild at their next paint.
void PlotWindow::RefreshStatistics() {
    statistics_.reset();
    additions_.reset();
    for (PlotView* view : {View, AgainstFitted, Quantiles}) view->Rebuild();
    MarkTableRows();
}

void PlotWindow::MarkTableRows() {
    std::vector<std::pair<int, std::string>> marked;
    // The statistics are asked for only when the marks are on, so a fit shown without them does
    // not pay for the computation here.
    if (Marks->isEnabled() && Marks->isChecked()) {
        if (const stats::FitStatistics* s = Statistics()) {
            for (int index : s->marked) {
                const stats::ObservationStatistics& o =
                    s->observations[static_cast<std::size_t>(index)];
                // The list s->marked holds indices into s->observations, while SetMarked expects
                // observation numbers from 1, so o.row is passed on and not the index.
                marked.emplace_back(o.row, MarkReasonText(o));
            }
        }
    }
    // An empty list is handed over too: that is how the marks vanish from the table when the box
    // is cleared.
    model_->SetMarked(std::move(marked));
}

// Computes the statistics at the first call and keeps them; gives null when the fit came without a
// state. The pointer holds until ShowFit or RefreshStatistics resets statistics_, so callers fetch
// it anew each time.
const stats::FitStatistics* PlotWindow::Statistics() const {
    if (!statistics_ && state_) {
        statistics_ = std::make_shared<const stats::FitStatistics>(CurrentStatistics(*state_));
    }
    return statistics_.get();
}

const plot::PictureStatistics* PlotWindow::PictureAdditions() const {
    const bool bands = Bands->isEnabled() && Bands->isChecked();
    const bool marks = Marks->isEnabled() && Marks->isChecked();
    // Null means a plain picture. Past this line state_ is set, so Statistics() cannot give null
    // and may be dereferenced below.
    if (!fit_ || !state_ || (!bands && !marks)) return nullptr;
    if (!additions_) {
        additions_ = plot::PictureStatisticsOf(*fit_, *state_, *Statistics(), bands, marks);
    }
    // Points into additions_, so it holds only until the next reset by a check box, ShowFit or
    // RefreshStatistics.
    return &*additions_;
}

plot::Scene PlotWindow::MainScene(const plot::FitSnapshot& fit, double width, double height) const {
    // Without the bands and marks, the very picture it always was.
    return plot::BuildScene(fit, width, height, separator_, PictureAdditions());
}

plot::Scene PlotWindow::ViewScene(plot::ResidualView view, const plot::FitSnapshot& fit,
                                  double width, double height) const {
    const stats::FitStatistics* s = Statistics();
    // No statistics, no view: the empty scene paints nothing.
    if (s == nullptr) return {};
    const plot::ResidualViewData data = view == plot::ResidualView::NormalQuantiles
                                            ? plot::NormalQuantilesView(*s)
                                            : plot::AgainstFittedView(*s);
    return plot::BuildResidualViewScene(fit, data, width, height, separator_);
}

// The fit on show stays as it is; the note stands above it until the next ShowFit hides it.
void PlotWindow::NoteRefusedRun() {
    Note->setText(ToQString(kRefusedRunNote));
    Note->show();
}

plot::Scene PlotWindow::PictureScene() const {
    // The picture at its own size, whatever the window's: a small window
    // must not give a cramped file.
    if (!fit_) return {};
    // A view of the residuals when its tab is shown, else the picture.
    if (Tabs->currentWidget() == AgainstFitted || Tabs->currentWidget() == Quantiles) {
        return ViewScene(Tabs->currentWidget() == Quantiles ? plot::ResidualView::NormalQuantiles
                                                            : plot::ResidualView::AgainstFitted,
                         *fit_, plot::kPictureWidth, plot::kPictureHeight);
    }
    return MainScene(*fit_, plot::kPictureWidth, plot::kPictureHeight);
}

QImage PlotWindow::PictureImage(double scale) const {
    const plot::Scene scene = PictureScene();
    // At scale 2, a scene of 1000 × 700 units becomes 2000 × 1400 pixels. The painter is scaled by
    // the same factor, so PaintScene still draws in units and lines and letters grow with the
    // picture.
    QImage image(static_cast<int>(scene.width * scale), static_cast<int>(scene.height * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintScene(painter, scene);
    return image;
}

// Needs a fit, since the name comes from its input path; both callers test fit_ first. False means
// that no name was chosen, and the callers then write nothing.
bool PlotWindow::AskForName(std::string_view filter, const QString& suffix) {
    CommonDialog1.Filter = ToQString(filter);
    // The file is named after the observations: "parabola.txt" suggests
    // "parabola.png" for the picture and "parabola-αναφορά.pdf" for the lab
    // report, which a picture saved as PDF never takes the place of; beside
    // the observations the first time, later in the folder a picture was
    // last saved to. The dialog asks before it hands over a file that exists.
    const QFileInfo input(ToQString(fit_->inputPath));
    // Only the last ending is taken off: "run.2.txt" suggests "run.2.png".
    const QString name = input.completeBaseName() + suffix;
    CommonDialog1.FolderKey = kFolderKey;
    const bool firstTime =
        RememberedFolder(kFolderKey).isEmpty() && CommonDialog1.FileName().isEmpty();
    // For "/data/parabola.txt" the first suggestion is "/data/parabola.png", which opens the
    // dialog beside the observations. Once a folder is remembered or a file was chosen, the bare
    // "parabola.png" leaves the folder to the dialog.
    CommonDialog1.SuggestedName = firstTime ? input.absoluteDir().filePath(name) : name;
    return CommonDialog1.Show(this, FileRole::Output);
}

void PlotWindow::SavePicture() {
    if (!fit_ || !AskForName(kPictureFilter, QStringLiteral(".png"))) return;
    SavePictureAs(CommonDialog1.FileName());
}

// Saves without a dialog, in the format that the path's ending names. True only when the file was
// written; an unknown ending is reported before anything is drawn.
bool PlotWindow::SavePictureAs(const QString& path) {
    if (!fit_) return false;
    const std::optional<PictureType> type = TypeOfName(path);
    if (!type) {
        ShowMessage(Diagnosis::Of(Problem::PictureTypeUnknown, path.toStdString()));
        return false;
    }
    // Each format is first made whole in memory, and WritePicture alone deals with the file. SVG
    // and PDF are drawn from the scene as vectors, PNG from its pixels.
    std::string bytes;
    switch (*type) {
        case PictureType::Svg:
            bytes = plot::RenderSvg(PictureScene());
            break;
        case PictureType::Pdf:
            bytes = PdfBytes(PictureScene(), fit_->title);
            break;
        case PictureType::Png: {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            PictureImage(kPictureScale).save(&buffer, "PNG");
            bytes = png.toStdString();
            break;
        }
    }
    return plot::WritePicture(path.toStdString(), bytes, fit_->inputPath);
}

void PlotWindow::SaveLabReport() {
    if (!fit_ || !AskForName(kLabReportFilter, ToQString(kLabReportNameEnding))) return;
    // Asked only once a file name is chosen, so cancelling the dialog does not use up the one
    // question. It must come before SaveLabReportAs, which reads the name and group from the
    // settings.
    AskForTheStudentOnce();
    SaveLabReportAs(CommonDialog1.FileName());
}

bool PlotWindow::SaveLabReportAs(const QString& path) {
    if (!fit_) return false;
    // Statistics() is null for a fit without a state, and the report is then made without them.
    const std::string bytes =
        LabReportPdf(*fit_, CurrentLabReportFacts(), separator_, Statistics());
    const Problem problem = ReplaceFile(path.toStdString(), bytes, fit_->inputPath);
    if (problem == Problem::None) return true;
    ShowMessage(WriteDiagnosis(problem, path.toStdString(), WrittenFile::Report));
    return false;
}

void PlotWindow::CopyPicture() {
    if (!fit_) return;
    QApplication::clipboard()->setImage(PictureImage(kPictureScale));
}

void PlotWindow::CopyTable() {
    if (!fit_) return;
    // Serves both the button and Ctrl+C. With no row selected the list stays empty, which asks
    // TableText for the whole table.
    std::vector<std::size_t> rows;
    if (QItemSelectionModel* selection = Table->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows()) {
            rows.push_back(static_cast<std::size_t>(index.row()));
        }
    }
    QApplication::clipboard()->setText(ToQString(plot::TableText(*fit_, rows, separator_)));
}

}  // namespace polyfit::ui
