// polyfit-batch: one fit and its report without the windows, for scripts and
// for checking a file from the command line. It runs the same adjustment and
// writes the same bytes as the main window's write button.

#include <malloc.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adjustment.h"
#include "engine/condition.h"
#include "engine/fit_state.h"
#include "engine/number_conversion.h"
#include "engine/problems.h"
#include "engine/terms.h"
#include "files/replace_file.h"
#include "files/table_file.h"
#include "messages/chi_square_meaning.h"
#include "messages/message.h"
#include "messages/message_text.h"
#include "plot/chi_square_text.h"
#include "plot/picture_file.h"
#include "plot/scene.h"
#include "plot/snapshot.h"
#include "plot/svg_writer.h"
#include "problems/problem_hook.h"
#include "report/number_text.h"
#include "report/report_writer.h"
#include "report/statistics_json.h"
#include "stats/chi_square.h"
#include "stats/fit_statistics.h"

namespace {

using namespace polyfit;

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "Χρήση: polyfit-batch --terms ΟΡΟΙ ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ [--output ΑΡΧΕΙΟ_ΑΝΑΦΟΡΑΣ]\n"
    "                     [--plot ΓΡΑΦΗΜΑ.svg] [--precise]\n"
    "                     [--table] [--x ΣΤ] [--y ΣΤ] [--value ΣΤ] [--sigma ΣΤ]\n"
    "                     [--title ΤΙΤΛΟΣ] [--save-observations ΑΡΧΕΙΟ]\n"
    "                     [--json ΑΡΧΕΙΟ.json] [--at X[,Y]]… [--level 0.90|0.95|0.99]\n"
    "                     [--absolute-sigma] [--new-sigma Σ]\n"
    "\n"
    "Προσαρμόζει τους όρους ΟΡΟΙ στις παρατηρήσεις του ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ και γράφει\n"
    "την αναφορά των αποτελεσμάτων στο ΑΡΧΕΙΟ_ΑΝΑΦΟΡΑΣ ή, χωρίς --output, στην\n"
    "τυπική έξοδο. Το ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ «-» διαβάζει την τυπική είσοδο· ένας σωλήνας\n"
    "διαβάζεται και με το όνομά του.\n"
    "\n"
    "  --terms ΟΡΟΙ      οι όροι, χωρισμένοι με κόμμα, με το όνομα (A1 … A15) ή\n"
    "                    τον αριθμό τους (1 … 15): --terms A1,A2,A5 ή --terms 1,2,5\n"
    "  --output ΑΡΧΕΙΟ   το αρχείο της αναφοράς· αντικαθίσταται ολόκληρο\n"
    "  --plot ΑΡΧΕΙΟ     γράφει και το γράφημα της προσαρμογής, ως SVG·\n"
    "                    αντικαθίσταται ολόκληρο\n"
    "  --precise         ο ακριβής υπολογισμός: σωστά σχεδόν όλα τα ψηφία και για\n"
    "                    δεδομένα μακριά από το μηδέν, σε λίγο περισσότερο χρόνο\n"
    "\n"
    "Πίνακας (CSV) από λογιστικό φύλλο ή καταγραφικό: το ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ διαβάζεται ως\n"
    "πίνακας όταν τελειώνει σε .csv, .tsv ή .tab, ή με --table. Κάθε ΣΤ είναι μια\n"
    "στήλη, με τον αριθμό της (από 1) ή με το όνομά της στην επικεφαλίδα· χωρίς\n"
    "καμία, οι στήλες προτείνονται από την επικεφαλίδα (x, t, y, σ, sigma, err, dy),\n"
    "αλλιώς X η πρώτη στήλη αριθμών και παρατηρήσεις η επόμενη.\n"
    "  --table           το ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ είναι πίνακας, όποια κατάληξη κι αν έχει\n"
    "  --x ΣΤ            η στήλη του X\n"
    "  --y ΣΤ            η στήλη του Y, για δύο μεταβλητές (Iopt = 2)\n"
    "  --value ΣΤ        η στήλη των παρατηρούμενων τιμών\n"
    "  --sigma ΣΤ        η στήλη των τυπικών αποκλίσεων σ των παρατηρήσεων\n"
    "  --title ΤΙΤΛΟΣ    ο τίτλος· χωρίς αυτό, το όνομα του αρχείου χωρίς κατάληξη\n"
    "  --save-observations ΑΡΧΕΙΟ\n"
    "                    γράφει τις παρατηρήσεις ως αρχείο παρατηρήσεων αντί για την\n"
    "                    προσαρμογή, ή δίπλα στην αναφορά όταν δίνεται και --output\n"
    "\n"
    "Στατιστικά: R², t, p, διαστήματα εμπιστοσύνης, πίνακας συνδιακύμανσης, επιρροή\n"
    "κάθε παρατήρησης, προβλέψεις και σύγκριση μοντέλων, σε ένα αντικείμενο JSON.\n"
    "Η αναφορά μένει ίδια byte προς byte.\n"
    "  --json ΑΡΧΕΙΟ     γράφει τα στατιστικά ως JSON· «-» για την τυπική έξοδο, και\n"
    "                    τότε η αναφορά γράφεται μόνο με --output\n"
    "  --at X[,Y]        πρόβλεψη στο X (και Y, για δύο μεταβλητές) με τα δύο\n"
    "                    διαστήματά της· δίνεται όσες φορές χρειάζεται\n"
    "  --level Ε         το επίπεδο εμπιστοσύνης: 0.90, 0.95 (χωρίς αυτό) ή 0.99\n"
    "  --absolute-sigma  τα σ του αρχείου είναι απόλυτα: τυπικές αποκλίσεις χωρίς\n"
    "                    την κλίμακα του σ0 και διαστήματα της κανονικής κατανομής\n"
    "  --new-sigma Σ     το σ μιας νέας παρατήρησης στις προβλέψεις· χωρίς αυτό, η\n"
    "                    τετραγωνική μέση τιμή των σ του αρχείου\n"
    "\n"
    "  --help            αυτό το κείμενο\n"
    "  --version         η έκδοση του προγράμματος\n"
    "\n"
    "Κατάσταση εξόδου: 0 όταν γράφτηκε η αναφορά (και το γράφημα), 1 όταν ο\n"
    "υπολογισμός ή μια εγγραφή απέτυχε (το αρχείο της δεν άλλαξε), 2 για λάθος στη\n"
    "χρήση.\n";

// "-" as the report or the picture: standard output, by the usual convention.
constexpr std::string_view kStandardOutput = "-";

struct Options {
    std::vector<int> terms;
    std::string input;
    std::optional<std::string> output;  // kStandardOutput, or a file
    std::optional<std::string> plot;    // likewise
    bool precise = false;
    bool table = false;
    std::optional<std::string> x, y, value, sigma, title;
    std::optional<std::string> saveObservations;
    // The statistics: where the JSON goes, and how they are worked out.
    std::optional<std::string> json;
    stats::StatisticsOptions statistics;
    std::vector<std::string> atTyped;        // each --at as typed, for the messages
    std::vector<bool> atHasY;
    std::string firstStatisticsOption;       // for the message when --json is missing
    bool levelGiven = false;
    bool help = false;
    bool version = false;
};

bool EndsWithSvg(std::string_view name) {
    if (name.size() < 4) return false;
    std::string ending(name.substr(name.size() - 4));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".svg";
}

// Two names of one file, whether or not it exists yet. Only the forms that
// cannot throw: a working folder deleted under the command, say, leaves no
// absolute name, and the writes themselves then tell the cause.
// Links are followed first, as the writes follow them, also a link to a file
// that does not exist yet: "l.svg -> n.svg" and "n.svg" are one new file.
bool SameFile(const std::string& givenA, const std::string& givenB) {
    const std::string a = WriteTarget(givenA);
    const std::string b = WriteTarget(givenB);
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
    namespace fs = std::filesystem;
    std::error_code ecA, ecB;
    const fs::path canonicalA = fs::weakly_canonical(fs::absolute(a, ecA), ecA);
    const fs::path canonicalB = fs::weakly_canonical(fs::absolute(b, ecB), ecB);
    // A name that does not resolve (a loop of links, a folder that may not
    // be searched) is no proof of anything; its own write tells the cause.
    return !ecA && !ecB && canonicalA == canonicalB;
}

// A terminal is shown the control characters of a title by their codes, and
// obeys none of them; a file or a pipe gets the bytes as they are.
std::string ForStream(const std::string& text, int fd) {
    return ::isatty(fd) ? ForTerminal(text) : text;
}

// All of `bytes` to standard output; otherwise the message that it was cut
// short, of the report or of the picture.
bool WriteToStandardOutput(const std::string& raw, WrittenFile written) {
    const std::string bytes = ForStream(raw, STDOUT_FILENO);
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (std::cout.flush()) return true;
    ShowMessage(Diagnosis::Of(Problem::WriteCutShort, {}, written));
    return false;
}

// The picture the window shows, at its first size.
// A table's column names, «t (s)», name the axes.
bool WritePlot(const FitState& state, const std::string& path, char separator,
               const AxisNames& names) {
    std::optional<plot::FitSnapshot> fit = plot::TakeSnapshot(state);
    if (!fit) return false;
    fit->xName = names.x.Label();
    fit->yName = names.y.Label();
    fit->observedName = names.value.Label();
    const plot::Scene scene =
        plot::BuildScene(*fit, plot::kPictureWidth, plot::kPictureHeight, separator);
    if (path == kStandardOutput) {
        return WriteToStandardOutput(plot::RenderSvg(scene), WrittenFile::Picture);
    }
    return plot::WritePicture(path, plot::RenderSvg(scene), state.InputPath);
}

// A usage problem about one argument, quoted as it was typed.
Diagnosis Usage(Problem problem, std::string_view argument) {
    Diagnosis d = Diagnosis::Of(problem);
    d.field = std::string(argument);
    return d;
}

// A term by name ("A5", "a5", with a Latin or a Greek A) or by number ("5");
// 0 when it is neither.
int ParseTerm(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // The Greek capital and small alpha look like the Latin letters, and a
    // Greek keyboard types them.
    for (std::string_view alpha : {"A", "a", "\u0391", "\u03B1"}) {
        if (text.substr(0, alpha.size()) == alpha) {
            text.remove_prefix(alpha.size());
            break;
        }
    }
    if (text.empty() || text.size() > 2) return 0;
    int k = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        k = k * 10 + (c - '0');
    }
    return (k >= 1 && k <= kTermCount && text.front() != '0') ? k : 0;
}

// None when the list is good; otherwise what is wrong with it.
Diagnosis ParseTerms(std::string_view list, std::vector<int>& terms) {
    if (list.empty()) return Diagnosis::Of(Problem::UsageEmptyTermList);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item = list.substr(start, comma - start);
        const int k = ParseTerm(item);
        if (k == 0) return Usage(Problem::UsageUnknownTerm, item);
        terms.push_back(k);
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
}

// A finite number written whole, with a point for its decimals.
std::optional<double> ParseNumber(std::string_view text) {
    double v = 0.0;
    // The engine's reading: the page's C++ library has no from_chars for doubles.
    const auto [end, error] = ReadDouble(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// One of the statistics' options at argv[i], its value taken as --terms
// takes its own; false when argv[i] is none of them.
bool ParseStatisticsOption(int argc, char** argv, int& i, Options& options, Diagnosis& d) {
    const std::string_view arg = argv[i];
    const std::string_view name = arg.substr(0, arg.find('='));
    const bool flag = arg == "--absolute-sigma";
    if (!flag && name != "--json" && name != "--at" && name != "--level" && name != "--new-sigma")
        return false;
    if (name != "--json" && options.firstStatisticsOption.empty())
        options.firstStatisticsOption = std::string(name);
    if (flag) {
        if (options.statistics.absoluteSigma) d = Usage(Problem::UsageOptionTwice, arg);
        options.statistics.absoluteSigma = true;
        return true;
    }
    std::string_view value;
    if (name.size() < arg.size()) {
        value = arg.substr(name.size() + 1);
    } else if (i + 1 < argc) {
        value = argv[++i];
    } else {
        d = Usage(Problem::UsageOptionWithoutValue, name);
        return true;
    }
    if (name == "--json") {
        if (options.json) d = Usage(Problem::UsageOptionTwice, name);
        else if (value.empty()) d = Usage(Problem::UsageOptionWithoutValue, name);
        options.json = std::string(value);
    } else if (name == "--at") {
        const std::size_t comma = value.find(',');
        const std::optional<double> x = ParseNumber(value.substr(0, comma));
        const std::optional<double> y =
            comma == std::string_view::npos ? std::optional<double>(0.0)
                                            : ParseNumber(value.substr(comma + 1));
        if (!x || !y) {
            d = Usage(Problem::UsagePointNotNumbers, value);
            return true;
        }
        options.statistics.at.push_back({*x, *y});
        options.atTyped.emplace_back(value);
        options.atHasY.push_back(comma != std::string_view::npos);
    } else if (name == "--level") {
        const std::optional<double> level = ParseNumber(value);
        if (options.levelGiven) d = Usage(Problem::UsageOptionTwice, name);
        else if (!level || !stats::OfferedLevel(*level)) d = Usage(Problem::UsageLevelNotOffered, value);
        else options.statistics.level = *level;
        options.levelGiven = true;
    } else {
        const std::optional<double> sigma = ParseNumber(value);
        if (options.statistics.newSigma) d = Usage(Problem::UsageOptionTwice, name);
        else if (!sigma || !(*sigma > 0.0)) d = Usage(Problem::UsageNewSigmaNotPositive, value);
        else options.statistics.newSigma = *sigma;
    }
    return true;
}

// None when the arguments are good; otherwise what is wrong with them.
Diagnosis ParseArguments(int argc, char** argv, Options& options) {
    bool termsGiven = false;
    bool optionsEnded = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg.front() != '-' || arg == "-") {
            inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            return {};
        }
        if (arg == "--precise") {
            if (options.precise) return Usage(Problem::UsageOptionTwice, arg);
            options.precise = true;
            continue;
        }
        if (arg == "--table") {
            if (options.table) return Usage(Problem::UsageOptionTwice, arg);
            options.table = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return {};
        }
        if (Diagnosis d; ParseStatisticsOption(argc, argv, i, options, d)) {
            if (!d.ok()) return d;
            continue;
        }
        // "--terms LIST" or "--terms=LIST", and likewise for --output and --plot.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::string_view value;
        // The table's options, each a text taken as it is.
        std::optional<std::string>* const text = name == "--x"       ? &options.x
                                                 : name == "--y"     ? &options.y
                                                 : name == "--value" ? &options.value
                                                 : name == "--sigma" ? &options.sigma
                                                 : name == "--title" ? &options.title
                                                 : name == "--save-observations"
                                                     ? &options.saveObservations
                                                     : nullptr;
        if (name != "--terms" && name != "--output" && name != "--plot" && text == nullptr) {
            return Usage(Problem::UsageUnknownOption, arg);
        }
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return Usage(Problem::UsageOptionWithoutValue, name);
        }
        if (text != nullptr) {
            if (*text) return Usage(Problem::UsageOptionTwice, name);
            *text = std::string(value);
        } else if (name == "--terms") {
            if (termsGiven) return Usage(Problem::UsageOptionTwice, name);
            termsGiven = true;
            if (Diagnosis d = ParseTerms(value, options.terms); !d.ok()) return d;
        } else if (name == "--plot") {
            if (options.plot) return Usage(Problem::UsageOptionTwice, name);
            if (value.empty()) return Diagnosis::Of(Problem::UsageEmptyPlotName);
            // Only SVG comes without the windows; a ".png" would get SVG bytes.
            if (value != kStandardOutput && !EndsWithSvg(value))
                return Usage(Problem::UsagePlotNotSvg, value);
            options.plot = std::string(value);
        } else {
            if (options.output) return Usage(Problem::UsageOptionTwice, name);
            if (value.empty()) return Diagnosis::Of(Problem::UsageEmptyReportName);
            options.output = std::string(value);
        }
    }
    const bool reportToFile = options.output && *options.output != kStandardOutput;
    if (options.plot == kStandardOutput && !reportToFile) {
        return Diagnosis::Of(Problem::UsagePlotToStandardOutput);
    }
    if (options.plot && *options.plot != kStandardOutput && reportToFile &&
        SameFile(*options.plot, *options.output)) {
        return Diagnosis::Of(Problem::UsagePlotIsReport, *options.plot);
    }
    if (!options.json && !options.firstStatisticsOption.empty())
        return Usage(Problem::UsageStatisticsWithoutJson, options.firstStatisticsOption);
    // Standard output carries one thing: "--json -" leaves it no room for the
    // report or the picture.
    if (options.json == kStandardOutput &&
        (options.output == kStandardOutput || options.plot == kStandardOutput ||
         options.saveObservations == kStandardOutput)) {
        return Diagnosis::Of(Problem::UsageJsonWithReportOnStandardOutput);
    }
    if (options.json && *options.json != kStandardOutput) {
        for (const std::optional<std::string>& other :
             {options.output, options.plot, options.saveObservations}) {
            if (other && *other != kStandardOutput && SameFile(*options.json, *other))
                return Diagnosis::Of(Problem::UsageJsonIsAnotherFile, *options.json);
        }
    }
    // Only the observations are written without a fit: then no terms are needed.
    const bool fits =
        !options.saveObservations || options.output || options.plot || options.json;
    if (!termsGiven && fits) return Diagnosis::Of(Problem::UsageNoTerms);
    if (inputs.empty()) return Diagnosis::Of(Problem::UsageNoInput);
    if (inputs.size() > 1) return Diagnosis::Of(Problem::UsageSeveralInputs);
    options.input = inputs.front();
    if (!options.table && !IsTableFileName(options.input)) {
        const std::pair<const std::optional<std::string>*, const char*> tableOnly[] = {
            {&options.x, "--x"},         {&options.y, "--y"},         {&options.value, "--value"},
            {&options.sigma, "--sigma"}, {&options.title, "--title"},
        };
        for (const auto& [given, option] : tableOnly) {
            if (*given) return Usage(Problem::UsageTableOptionForFile, option);
        }
    }
    if (const auto& saved = options.saveObservations) {
        if (saved->empty()) return Usage(Problem::UsageOptionWithoutValue, "--save-observations");
        const bool clash =
            (*saved != kStandardOutput && options.input != kStandardInput &&
             SameFile(*saved, options.input)) ||
            (options.output && *saved == *options.output) ||
            (options.output && *saved != kStandardOutput && *options.output != kStandardOutput &&
             SameFile(*saved, *options.output)) ||
            (options.plot && *saved != kStandardOutput && *options.plot != kStandardOutput &&
             SameFile(*saved, *options.plot));
        if (clash) return Diagnosis::Of(Problem::UsageObservationsIsInput, *saved);
    }
    return {};
}

// Each --at point has a Y exactly when the file has two variables.
bool PointsFit(const Options& options, const FitState& state) {
    const bool two = state.Iopt == 2;
    for (std::size_t i = 0; i < options.atTyped.size(); ++i) {
        if (options.atHasY[i] == two) continue;
        Diagnosis d = Diagnosis::Of(two ? Problem::PointNeedsY : Problem::PointHasY);
        d.field = options.atTyped[i];
        ShowMessage(d);
        return false;
    }
    return true;
}

// The statistics of the run as JSON, to their file or to standard output.
bool WriteStatistics(const FitState& state, const Options& options) {
    const std::string json = StatisticsJson(stats::StatisticsOf(state, options.statistics));
    if (*options.json == kStandardOutput) return WriteToStandardOutput(json, WrittenFile::Statistics);
    const Problem problem = ReplaceFile(*options.json, json, state.InputPath);
    if (problem == Problem::None) return true;
    RaiseProblem(WriteDiagnosis(problem, *options.json, WrittenFile::Statistics));
    return false;
}

// The observations of the table `options` names, with its roles.
bool ReadTableObservations(const Options& options, ObservationData& data, AxisNames& names) {
    // Standard input has no name to give the title.
    const std::string title =
        options.title ? *options.title
        : options.input == kStandardInput ? std::string()
                                          : std::filesystem::path(options.input).stem().string();
    const TableChoices choices{options.x, options.y, options.value, options.sigma};
    const Diagnosis d = ReadTableObservations(options.input, choices, title, data, names,
                                              InputSource::FilesAndPipes);
    if (d.ok()) return true;
    ShowMessage(d);
    return false;
}

// The observation file's text to `path`, or standard output.
bool WriteObservations(const std::string& text, const std::string& path, const std::string& input) {
    if (path == kStandardOutput) return WriteToStandardOutput(text, WrittenFile::Data);
    const Problem problem =
        ReplaceFile(path, text, input == kStandardInput ? std::string() : input);
    if (problem == Problem::None) return true;
    ShowMessage(WriteDiagnosis(problem, path, WrittenFile::Data));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    LetWritesPastTheSizeLimitFail();
    Options options;
    if (const Diagnosis usage = ParseArguments(argc, argv, options); !usage.ok()) {
        std::cerr << "polyfit-batch: " << MessageText(usage) << "\n\n" << kUsageText;
        return kUsage;
    }
    if (options.help) {
        std::cout << kUsageText;
        return std::cout.flush() ? kWritten : kFailed;
    }
    if (options.version) {
        std::cout << "polyfit-batch " POLYFIT_VERSION "\n";
        return std::cout.flush() ? kWritten : kFailed;
    }

    // The run's messages reach the user as the window would show them, but
    // for the cure they offer: --precise, not the window's check box.
    SetMessageSurface(MessageSurface::CommandLine);
    const ScopedMessageHook toStandardError([](const std::string& text) {
        std::cerr << ForStream(text, STDERR_FILENO) << '\n' << std::flush;
    });

    // The statistics take some 30 MB more for the largest file: memory the
    // run lets go of is kept for them rather than handed back to the system
    // and faulted in again page by page.
    if (options.json) {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
    const char separator = DecimalSeparator();
    FitState state;
    ResetOnLoad(state);
    for (int k : options.terms) SetTermSelected(state, k, true);
    state.InputPath = options.input;
    state.FileChosen(kInputFlag) = true;
    state.PreciseComputation = options.precise;
    const bool reportToFile = options.output && *options.output != kStandardOutput;
    if (reportToFile) {
        state.OutputPath = *options.output;
        state.FileChosen(kOutputFlag) = true;
    }

    // A shell may open the observations themselves as standard output
    // ("1<>in.obs", "1>>in.obs"): written there, the report or the picture
    // would overwrite or extend them. Refused as --output naming the input
    // is, before anything is read or written.
    if ((!reportToFile || options.plot == kStandardOutput ||
         options.saveObservations == kStandardOutput || options.json == kStandardOutput) &&
        IsInputFile(STDOUT_FILENO, options.input)) {
        std::error_code ec;
        const std::string shown = std::filesystem::read_symlink("/proc/self/fd/1", ec).string();
        ShowMessage(Diagnosis::Of(Problem::WriteIsInput, ec ? std::string(kStandardOutput) : shown,
                                  reportToFile ? WrittenFile::Picture : WrittenFile::Report));
        return kFailed;
    }
    // A table, or an observation file to be written again, is read here;
    // otherwise the run reads the file itself.
    const bool asTable = options.table || IsTableFileName(options.input);
    std::optional<ObservationData> data;
    AxisNames names;
    if (asTable || options.saveObservations) {
        ObservationData read;
        if (asTable) {
            if (!ReadTableObservations(options, read, names)) return kFailed;
        } else if (const Diagnosis d =
                       ReadObservationFile(options.input, read, InputSource::FilesAndPipes);
                   !d.ok()) {
            ShowMessage(d);
            return kFailed;
        }
        data = std::move(read);
    }
    // The observation file is made before the fit, and written after the
    // report: a refusal of either leaves every file as it was.
    std::string observationText;
    if (options.saveObservations) {
        if (const Diagnosis d = ObservationFileText(*data, observationText); !d.ok()) {
            ShowMessage(d);
            return kFailed;
        }
        if (!options.output && !options.plot && !options.json)
            return WriteObservations(observationText, *options.saveObservations, options.input)
                       ? kWritten
                       : kFailed;
    }

    std::int16_t u = CountSelectedTerms(state);
    // A command line reads pipes too: its user is there to start the writer.
    const Diagnosis run =
        data ? RunAdjustment(state, u, *data) : RunAdjustment(state, u, InputSource::FilesAndPipes);
    if (!run.ok()) return kFailed;
    if (options.json && !PointsFit(options, state)) return kFailed;

    if (reportToFile) {
        if (!WriteReport(state, separator)) return kFailed;
    } else if (options.json == kStandardOutput) {
        // Standard output carries the statistics instead.
    } else if (!WriteToStandardOutput(RenderReport(state, separator), WrittenFile::Report)) {
        return kFailed;
    }
    if (options.plot && !WritePlot(state, *options.plot, separator, names)) return kFailed;
    if (options.saveObservations &&
        !WriteObservations(observationText, *options.saveObservations, options.input))
        return kFailed;
    if (options.json && !WriteStatistics(state, options)) return kFailed;
    // One line on standard error, after the report: the report itself and
    // the exit status stay what they are without it.
    if (const std::optional<LostDigitsWarning> warning = LostDigits(run, state))
        ShowWarning(*warning);
    // And with the file's σ, what χ² says of them, on a line of its own.
    if (const auto chi = stats::ChiSquareOf(state)) {
        std::cerr << plot::ChiSquareText(*chi, separator, ", ") << ": "
                  << ChiSquareMeaning(stats::AgreementOf(*chi)) << '\n'
                  << std::flush;
    }
    return kWritten;
}
