// The page's way into the program: the window's fit, report and picture,
// called from the page's script. The page keeps one fit state, as the
// window does; the file the student chooses is copied into the module's
// memory file system and read from there by the engine's own reader.

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adjustment.h"
#include "engine/condition.h"
#include "engine/fit_state.h"
#include "engine/terms.h"
#include "files/table_file.h"
#include "messages/chi_square_meaning.h"
#include "messages/lab_report_content.h"
#include "messages/lab_report_texts.h"
#include "messages/message.h"
#include "messages/statistics_tables.h"
#include "messages/statistics_texts.h"
#include "messages/message_text.h"
#include "plot/scene.h"
#include "plot/scene_texts.h"
#include "plot/snapshot.h"
#include "plot/svg_writer.h"
#include "plot/table_text.h"
#include "report/number_text.h"
#include "report/report_writer.h"
#include "report/residual_listing.h"
#include "stats/fit_statistics.h"
#include "texts.h"

namespace polyfit::page {

namespace {

using emscripten::val;

// The folder of the chosen file: the engine is handed its bare name, as the
// batch command is when it runs beside the file, so the picture names it
// the same way.
constexpr const char* kFolder = "/observations";

// The picture's size, that of the batch command's --plot.
constexpr double kPictureWidth = 1000;
constexpr double kPictureHeight = 700;

struct Page {
    FitState state;
    char separator = '.';
    std::shared_ptr<const plot::FitSnapshot> fit;  // the last completed fit
    std::optional<plot::Scene> scene;               // its picture
    bool lastRunRefused = false;
    // The statistics of the last completed fit, at the page's level and σ.
    stats::StatisticsOptions statisticsOptions;
    std::optional<stats::FitStatistics> statistics;
    // A table whose roles the student confirmed: the input of the next run
    // instead of the chosen file, with its columns' names for the axes.
    std::optional<ObservationData> table;
    AxisNames names;
};

Page& ThePage() {
    static Page* page = [] {
        auto* p = new Page;
        ResetOnLoad(p->state);
        std::filesystem::create_directories(kFolder);
        ::chdir(kFolder);
        return p;
    }();
    return *page;
}

val Bytes(const std::string& bytes) {
    // A copy: the view into the module's memory would not outlive a growth.
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const std::uint8_t*>(bytes.data())));
}

val Strings(const std::vector<std::string>& texts) {
    val list = val::array();
    for (const std::string& t : texts) list.call<void>("push", val(t));
    return list;
}

const plot::Scene& Scene(Page& page) {
    if (!page.scene) {
        page.scene = plot::BuildScene(*page.fit, kPictureWidth, kPictureHeight, page.separator);
    }
    return *page.scene;
}

// The decimal separator of the numbers, from the browser's language
// ("el-GR"), by the rule the native programs apply to a locale's name.
void SetLanguage(std::string language) {
    Page& page = ThePage();
    for (char& c : language) {
        if (c == '-') c = '_';
    }
    page.separator = DecimalSeparatorForLocaleName(language);
    page.scene.reset();
}

// What choosing a file in the window's dialog does: the file becomes the
// input of the next run. The bytes replace whatever file was chosen before.
void ChooseInput(const std::string& name, const std::string& bytes) {
    Page& page = ThePage();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder, ec)) {
        std::filesystem::remove(entry.path(), ec);
    }
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    page.state.InputPath = name;
    page.state.FileChosen(kInputFlag) = true;
    page.table.reset();
    page.names = {};
}

bool IsTableName(const std::string& name) { return IsTableFileName(name); }

// The grid's rows count from 1 where its text has the header on line 1.
std::string GridMessage(Diagnosis d, bool grid) {
    if (grid && d.line > 0) --d.line;
    return MessageText(d);
}

// A table's bytes (a file, or a block pasted from a spreadsheet) as the
// reader sees them: its columns' names and units, its cells, the roles the
// header suggests; or the message that refuses it.
val ReadTable(const std::string& bytes) {
    Table table;
    const Diagnosis d = ParseTable(bytes, table);
    val result = val::object();
    result.set("ok", val(d.ok()));
    if (!d.ok()) {
        result.set("message", val(MessageText(d)));
        return result;
    }
    val columns = val::array();
    for (const ColumnName& column : table.columns) {
        val entry = val::object();
        entry.set("heading", val(column.heading));
        entry.set("name", val(column.name));
        entry.set("unit", val(column.unit));
        entry.set("label", val(column.Label()));
        columns.call<void>("push", entry);
    }
    val rows = val::array();
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        val row = val::array();
        for (std::size_t c = 0; c < table.ColumnCount(); ++c)
            row.call<void>("push", val(std::string(table.Cell(r, c))));
        rows.call<void>("push", row);
    }
    const TableRoles roles = ProposeRoles(table);
    val proposed = val::object();
    proposed.set("x", val(roles.x));
    proposed.set("y", val(roles.y));
    proposed.set("value", val(roles.value));
    proposed.set("sigma", val(roles.sigma));
    result.set("columns", columns);
    result.set("rows", rows);
    result.set("header", val(table.dialect.header));
    result.set("roles", proposed);
    return result;
}

// The grid's text, its header line first, with the roles the student
// confirmed and the names of the columns: the input of the next run. The
// message that refuses it, or "".
std::string UseTable(const std::string& bytes, int x, int y, int value, int sigma,
                     const std::vector<std::string>& names, const std::string& title,
                     const std::string& name) {
    Page& page = ThePage();
    Table table;
    Diagnosis d = ParseTable(bytes, table);
    ObservationData data;
    const TableRoles roles{x, y, value, sigma};
    if (d.ok()) d = TableObservations(table, roles, title, data);
    if (!d.ok()) return GridMessage(d, true);
    for (std::size_t c = 0; c < table.columns.size() && c < names.size(); ++c)
        table.columns[c] = SplitHeading(names[c]);
    page.names = AxisNamesOf(table, roles);
    page.table = std::move(data);
    page.state.InputPath = name;
    page.state.FileChosen(kInputFlag) = true;
    return "";
}

// The observations of the next run (the confirmed table, or the chosen
// file) as an observation file, or the message that refuses them; `ok`
// says which.
val ObservationsAs(bool observationFile, const std::vector<std::string>& headings) {
    Page& page = ThePage();
    ObservationData data;
    Diagnosis d;
    if (page.table) {
        data = *page.table;
    } else if (page.state.InputChosen()) {
        d = ReadObservationFile(page.state.InputPath, data);
    } else {
        d = Diagnosis::Of(Problem::NoInputChosen);
    }
    std::string text;
    if (d.ok()) {
        if (observationFile) {
            d = ObservationFileText(data, text);
        } else {
            // Columns the grid did not name are named as the report names them.
            std::vector<std::string> named = headings;
            std::vector<std::string> plain{"X"};
            if (data.Iopt == 2) plain.push_back("Y");
            plain.push_back(data.Iopt == 2 ? "dxy" : "dx");
            if (data.sigmaColumn) plain.push_back("σ");
            named.resize(plain.size());
            for (std::size_t k = 0; k < plain.size(); ++k) {
                if (named[k].empty()) named[k] = plain[k];
            }
            text = ObservationTableText(data, named, page.separator);
        }
    }
    val result = val::object();
    result.set("ok", val(d.ok()));
    if (d.ok())
        result.set("bytes", Bytes(text));
    else
        result.set("message", val(MessageText(d)));
    return result;
}

val ObservationFileBytes() { return ObservationsAs(true, {}); }

val TableBytes(const std::vector<std::string>& headings) { return ObservationsAs(false, headings); }

val Results(const Page& page) {
    val coefficients = val::array();
    val deviations = val::array();
    for (int k = 1; k <= kTermCount; ++k) {
        coefficients.call<void>("push", val(NumberText(page.state.Coefficients(k), page.separator)));
        deviations.call<void>("push",
                              val(NumberText(page.state.CoefficientSigmas(k), page.separator)));
    }
    val results = val::object();
    results.set("coefficients", coefficients);
    results.set("deviations", deviations);
    results.set("varianceFactor", val(FormatNumber(page.state.Sigma0, Mask::Compact, page.separator)));
    return results;
}

// The window's compute button with the given terms ticked, and the precise
// computation or not: the messages the
// run showed, in order, the labels' texts afterwards (the previous results
// after a refusal), and the warning about lost digits, if any.
val Compute(const std::vector<int>& terms, bool precise) {
    Page& page = ThePage();
    page.state.PreciseComputation = precise;
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(page.state, k, false);
    for (int k : terms) {
        if (k >= 1 && k <= kTermCount) SetTermSelected(page.state, k, true);
    }
    std::vector<std::string> messages;
    std::vector<std::string> warnings;
    bool ran = false;
    bool completed = false;
    {
        const ScopedMessageHook record([&](const std::string& text) { messages.push_back(text); });
        std::int16_t u = CountSelectedTerms(page.state);
        if (u == 0) {
            ShowMessage(CheckText(Problem::NoTermSelected));
        } else if (!page.state.InputChosen()) {
            ShowMessage(CheckText(Problem::NoInputChosen));
        } else {
            ran = true;
            const ScopedWarningHook warn([&](const std::string& text) { warnings.push_back(text); });
            const Diagnosis run =
                page.table ? RunAdjustment(page.state, u, *page.table) : RunAdjustment(page.state, u);
            completed = run.ok();
            if (const std::optional<LostDigitsWarning> warning = LostDigits(run, page.state))
                ShowWarning(*warning);
        }
    }
    if (completed) {
        if (std::optional<plot::FitSnapshot> fit = plot::TakeSnapshot(page.state)) {
            if (page.table) {
                fit->xName = page.names.x.Label();
                fit->yName = page.names.y.Label();
                fit->observedName = page.names.value.Label();
            }
            page.fit = std::make_shared<const plot::FitSnapshot>(std::move(*fit));
            page.scene.reset();
            page.statistics.reset();
        }
        page.lastRunRefused = false;
    } else if (ran && page.fit) {
        page.lastRunRefused = true;
    }
    val results = Results(page);
    if (completed) {
        results.set("announcement",
                    val(RunText(CountSelectedTerms(page.state),
                                results["varianceFactor"].as<std::string>())));
    }
    results.set("ran", val(ran));
    results.set("completed", val(completed));
    results.set("messages", Strings(messages));
    results.set("warnings", Strings(warnings));
    results.set("lastRunRefused", val(page.lastRunRefused));
    results.set("hasFit", val(page.fit != nullptr));
    return results;
}

// The residuals window's listing, one line a residual.
std::string ResidualList() {
    const Page& page = ThePage();
    FileTarget target(page.separator);
    PrintResiduals(target, page.state);
    std::string text = target.TakeText();
    std::string lines;
    lines.reserve(text.size());
    for (char c : text) {
        if (c != '\r') lines.push_back(c);
    }
    return lines;
}

// The bytes the write button stores, which polyfit-batch --output writes too.
val ReportBytes() {
    const Page& page = ThePage();
    return Bytes(RenderReport(page.state, page.separator));
}

// The picture of the last completed fit, as the batch command's --plot writes it.
val PictureBytes() {
    Page& page = ThePage();
    if (!page.fit) return val::null();
    return Bytes(plot::RenderSvg(Scene(page)));
}

// The picture for the page itself: the same SVG, but each set of markers one
// path of circles instead of a circle element each. The largest file has
// 65,532 markers, which as elements take the browser most of a second to
// parse and lay out; as two paths, a few hundredths.
std::string CompactMarkers(const std::string& svg) {
    constexpr std::string_view kCircle = "<circle cx=\"";
    std::string out;
    out.reserve(svg.size());
    std::size_t at = 0;
    while (at < svg.size()) {
        const std::size_t start = svg.find(kCircle, at);
        if (start == std::string::npos) break;
        out.append(svg, at, start - at);
        std::string path = "<path d=\"";
        std::size_t line = start;
        while (svg.compare(line, kCircle.size(), kCircle) == 0) {
            // <circle cx="X" cy="Y" r="R"/>
            const std::size_t x = line + kCircle.size();
            const std::size_t xEnd = svg.find('"', x);
            const std::size_t y = svg.find('"', xEnd + 1) + 1;
            const std::size_t yEnd = svg.find('"', y);
            const std::size_t r = svg.find('"', yEnd + 1) + 1;
            const std::size_t rEnd = svg.find('"', r);
            const std::string_view radius(svg.data() + r, rEnd - r);
            // From the leftmost point, four quarter arcs around the centre:
            // the radius as written is all the numbers need.
            const std::string r1(radius), arc = "a" + r1 + " " + r1 + " 0 0 0 ";
            path.append("M").append(svg, x, xEnd - x).append(" ").append(svg, y, yEnd - y);
            path.append("m-").append(r1).append(" 0");
            path.append(arc).append(r1).append(" ").append(r1);
            path.append(arc).append(r1).append(" -").append(r1);
            path.append(arc).append("-").append(r1).append(" -").append(r1);
            path.append(arc).append("-").append(r1).append(" ").append(r1);
            line = svg.find('\n', rEnd) + 1;
        }
        out.append(path).append("\"/>\n");
        at = line;
    }
    out.append(svg, at, std::string::npos);
    return out;
}

val InlinePictureBytes() {
    Page& page = ThePage();
    if (!page.fit) return val::null();
    return Bytes(CompactMarkers(plot::RenderSvg(Scene(page))));
}

// The observation under the pointer at (x, y) in picture units, or 0.
int ObservationAt(double x, double y, double reach) {
    Page& page = ThePage();
    if (!page.fit) return 0;
    return plot::ObservationAt(Scene(page), plot::Point{x, y}, reach);
}

std::string ObservationText(int observation) {
    const Page& page = ThePage();
    if (!page.fit || observation < 1 || static_cast<std::size_t>(observation) > page.fit->size()) {
        return "";
    }
    return plot::ObservationText(*page.fit, observation, page.separator);
}

int TableRows() {
    const Page& page = ThePage();
    return page.fit ? static_cast<int>(page.fit->size()) : 0;
}

val TableHeads() {
    const Page& page = ThePage();
    return page.fit ? Strings(plot::TableHeads(*page.fit)) : val::array();
}

// Rows first … first + count − 1 of the table, each an array of its cells.
val TableRowsFrom(int first, int count) {
    const Page& page = ThePage();
    val rows = val::array();
    if (!page.fit || first < 0) return rows;
    const std::size_t columns = plot::TableHeads(*page.fit).size();
    for (std::size_t r = static_cast<std::size_t>(first);
         r < page.fit->size() && r < static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
         ++r) {
        val row = val::array();
        for (std::size_t c = 0; c < columns; ++c) {
            row.call<void>("push", val(plot::TableCell(*page.fit, r, c, page.separator)));
        }
        rows.call<void>("push", row);
    }
    return rows;
}

// The whole table as tab-separated text, as the plot window copies it.
std::string TableText() {
    const Page& page = ThePage();
    return page.fit ? plot::TableText(*page.fit, {}, page.separator) : "";
}

bool HasFit() { return ThePage().fit != nullptr; }

// What the picture shows, for a screen reader: the model and the fit.
std::string PictureDescription() {
    const Page& page = ThePage();
    if (!page.fit) return "";
    return plot::ModelText(*page.fit, page.separator) + ". " +
           plot::FitSummaryText(*page.fit, page.separator);
}

// What χ² says of the file's σ, under the picture; "" without σ.
std::string ChiSquareMeaningText() {
    const Page& page = ThePage();
    if (!page.fit || !page.fit->chiSquare) return "";
    return std::string(ChiSquareMeaning(stats::AgreementOf(*page.fit->chiSquare)));
}

// The statistics of the last completed fit, worked out when first asked for.
const stats::FitStatistics* Statistics(Page& page) {
    if (!page.fit) return nullptr;
    if (!page.statistics) page.statistics = stats::StatisticsOf(page.state, page.statisticsOptions);
    return &*page.statistics;
}

val Table(const StatisticsTable& t) {
    val table = val::object();
    table.set("caption", val(t.caption));
    table.set("meaning", val(t.meaning));
    table.set("heads", Strings(t.heads));
    table.set("headMeanings", Strings(t.headMeanings));
    val rows = val::array();
    for (const std::vector<std::string>& row : t.rows) rows.call<void>("push", Strings(row));
    table.set("rows", rows);
    table.set("rowMeanings", Strings(t.rowMeanings));
    val apart = val::array();
    for (bool b : t.setApart) apart.call<void>("push", val(b));
    table.set("setApart", apart);
    return table;
}

// What the window «Στατιστικά» shows, for the page under its picture, at the
// level (0.90, 0.95 or 0.99) and with the σ absolute or not.
val StatisticsView(double level, bool absoluteSigma) {
    using namespace statistics_texts;
    Page& page = ThePage();
    if (!page.fit) return val::null();
    if (!stats::OfferedLevel(level)) level = 0.95;
    if (level != page.statisticsOptions.level ||
        absoluteSigma != page.statisticsOptions.absoluteSigma) {
        page.statisticsOptions.level = level;
        page.statisticsOptions.absoluteSigma = absoluteSigma;
        page.statistics.reset();
    }
    const stats::FitStatistics& s = *Statistics(page);
    const StatisticsPage content = ComposeStatisticsPage(s, page.separator);
    val view = val::object();
    view.set("heading", val(std::string(kStatisticsCaption)));
    view.set("levelCaption", val(std::string(kLevelCaption)));
    view.set("absoluteCaption", val(std::string(kAbsoluteSigmaCheck)));
    view.set("absoluteMeaning", val(std::string(kAbsoluteSigmaMeaning)));
    view.set("predictionCaption", val(std::string(kPredictionTab)));
    view.set("x0Caption", val(std::string(kX0Caption)));
    view.set("y0Caption", val(std::string(kY0Caption)));
    view.set("newSigmaCaption", val(std::string(kNewSigmaCaption)));
    view.set("newSigmaMeaning", val(std::string(kNewSigmaMeaning)));
    view.set("defaultNewSigma",
             val(RoundedDigitsText(s.defaultNewSigma, kStatisticDigits, page.separator)));
    view.set("twoVariables", val(s.twoVariables));
    view.set("weighted", val(s.weighted));
    view.set("note", val(content.note));
    val tables = val::array();
    for (const StatisticsTable& t : content.tables) tables.call<void>("push", Table(t));
    view.set("tables", tables);
    view.set("correlationWarning", val(content.correlationWarning));
    view.set("strongCorrelation", val(!s.strongCorrelations.empty()));
    view.set("modelChoice", val(content.modelChoice));
    view.set("marked", val(content.marked));
    return view;
}

// The prediction at the typed X₀ (and Y₀), with the typed σ of a new
// measurement or the default: its lines, or what is wrong with a field.
val PredictAt(const std::string& x0, const std::string& y0, const std::string& sigma) {
    using namespace statistics_texts;
    Page& page = ThePage();
    val result = val::object();
    result.set("problem", val(std::string()));
    result.set("lines", val::array());
    const stats::FitStatistics* s = Statistics(page);
    if (s == nullptr || s->n == 0) return result;
    const auto problem = [&](std::string_view field, std::string_view what,
                             const std::string& text) {
        result.set("problem", val("Το " + std::string(field.substr(0, field.size() - 1)) +
                                  std::string(what) + "«" + text + "»."));
        return result;
    };
    const auto blank = [](const std::string& t) {
        return t.find_first_not_of(" \t") == std::string::npos;
    };
    if (blank(x0)) return result;
    const std::optional<double> x = ParseTypedNumber(x0);
    if (!x) return problem(kX0Caption, kNotANumber, x0);
    std::optional<double> y = 0.0;
    if (s->twoVariables) {
        if (blank(y0)) return result;
        y = ParseTypedNumber(y0);
        if (!y) return problem(kY0Caption, kNotANumber, y0);
    }
    std::optional<double> newSigma;
    if (s->weighted && !blank(sigma)) {
        newSigma = ParseTypedNumber(sigma);
        if (!newSigma || !(*newSigma > 0)) return problem(kNewSigmaCaption, kNotPositive, sigma);
    }
    const stats::Prediction p = stats::Predict(page.state, *s, *x, *y, newSigma);
    val lines = val::array();
    for (const PredictionLine& line : PredictionLines(*s, p, page.separator)) {
        val entry = val::object();
        entry.set("text", val(line.text));
        entry.set("meaning", val(line.meaning));
        lines.call<void>("push", entry);
    }
    result.set("lines", lines);
    return result;
}

// The lines of the lab report, as the plot window's PDF has them, for the
// page's printed form; `date` as the browser's calendar writes it.
val LabReport(const std::string& date) {
    Page& page = ThePage();
    if (!page.fit) return val::null();
    const LabReportContent content = ComposeLabReport(*page.fit, {date, POLYFIT_VERSION, {}},
                                                      page.separator, Statistics(page));
    val lines = val::array();
    for (const LabReportLine& line : content.lines) {
        val entry = val::object();
        entry.set("kind", val(static_cast<int>(line.kind)));
        entry.set("text", val(line.text));
        lines.call<void>("push", entry);
    }
    val report = val::object();
    report.set("lines", lines);
    report.set("pictureHeading", val(content.pictureHeading));
    report.set("tableHeading", val(content.tableHeading));
    report.set("footerTitle", val(content.footerTitle));
    report.set("pageCaption", val(std::string(kLabPageCaption)));
    report.set("pageOf", val(std::string(kLabPageOf)));
    return report;
}

std::string PictureName() {
    const Page& page = ThePage();
    return page.fit ? page.fit->inputPath : "";
}

}  // namespace

EMSCRIPTEN_BINDINGS(polyfit) {
    emscripten::register_vector<int>("Terms");
    emscripten::function("texts", &Texts);
    emscripten::function("cannotReadText", &CannotReadText);
    emscripten::function("fileTooLargeText", &FileTooLargeText);
    emscripten::function("droppedFilesText", &DroppedFilesText);
    emscripten::function("setLanguage", &SetLanguage);
    emscripten::function("hasFit", &HasFit);
    emscripten::function("pictureDescription", &PictureDescription);
    emscripten::function("chooseInput", &ChooseInput);
    emscripten::register_vector<std::string>("Names");
    emscripten::function("isTableName", &IsTableName);
    emscripten::function("readTable", &ReadTable);
    emscripten::function("useTable", &UseTable);
    emscripten::function("observationFileBytes", &ObservationFileBytes);
    emscripten::function("tableBytes", &TableBytes);
    emscripten::function("compute", &Compute);
    emscripten::function("residualList", &ResidualList);
    emscripten::function("reportBytes", &ReportBytes);
    emscripten::function("pictureBytes", &PictureBytes);
    emscripten::function("inlinePictureBytes", &InlinePictureBytes);
    emscripten::function("observationAt", &ObservationAt);
    emscripten::function("observationText", &ObservationText);
    emscripten::function("tableRows", &TableRows);
    emscripten::function("tableHeads", &TableHeads);
    emscripten::function("tableRowsFrom", &TableRowsFrom);
    emscripten::function("tableText", &TableText);
    emscripten::function("pictureName", &PictureName);
    emscripten::function("chiSquareMeaning", &ChiSquareMeaningText);
    emscripten::function("labReport", &LabReport);
    emscripten::function("statistics", &StatisticsView);
    emscripten::function("predict", &PredictAt);
}

}  // namespace polyfit::page
