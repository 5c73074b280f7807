// Arbitrary bytes as an observation file, through everything a student's file
// meets: the reader, the whole run with a term selection, the report, the
// label texts and the plot window's picture (read back by a real XML parser)
// and table. Any crash, sanitizer
// finding, or broken promise below is a finding.
//
// Input: two bytes of settings, then the file.
//   bits 0 … 14 of the little-endian pair: terms A1 … A15 ticked
//   bit 15: the decimal separator is "," instead of "."
// The file lives in memory (memfd), so the fuzzer writes nothing to disk.

#include <libxml/parser.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/adjustment.h"
#include "engine/condition.h"
#include "engine/fit_state.h"
#include "engine/observation_file.h"
#include "engine/problems.h"
#include "fuzz/checks.h"
#include "messages/message.h"
#include "messages/message_text.h"
#include "plot/scene.h"
#include "plot/scene_texts.h"
#include "plot/snapshot.h"
#include "plot/svg_writer.h"
#include "plot/table_text.h"
#include "report/number_text.h"
#include "report/report_writer.h"

namespace polyfit::fuzz {
namespace {

// One in-memory file for the whole process, rewritten for every input. The
// engine opens it by name, through /proc, as it would open a file on disk.
class MemoryFile {
  public:
    MemoryFile() {
        fd_ = memfd_create("observations", 0);
        if (fd_ >= 0) {
            path_ = "/proc/self/fd/" + std::to_string(fd_);
        } else {
            // No memfd: a file of its own in the temporary folder.
            path_ = (std::filesystem::temp_directory_path() /
                     ("polyfit-fuzz-" + std::to_string(getpid()) + ".txt"))
                        .string();
        }
    }

    const std::string& path() const { return path_; }

    void Store(const std::uint8_t* bytes, std::size_t size) {
        if (fd_ < 0) {
            std::FILE* f = std::fopen(path_.c_str(), "wb");
            REQUIRE(f != nullptr);
            REQUIRE(std::fwrite(bytes, 1, size, f) == size);
            REQUIRE(std::fclose(f) == 0);
            return;
        }
        REQUIRE(ftruncate(fd_, 0) == 0);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd_, bytes + done, size - done, static_cast<off_t>(done));
            REQUIRE(n > 0);
            done += static_cast<std::size_t>(n);
        }
    }

  private:
    int fd_ = -1;
    std::string path_;
};

// The fit that a refused run must leave exactly as it was: two-variable data
// with every term of degree one, read once per process.
const FitState& PreviousFit() {
    static const FitState fit = [] {
        MemoryFile file;
        const std::string text =
            "Προηγούμενη\n2\n0, 0, 1\n1, 0, 3\n0, 1, 4\n1, 1, 6.5\n999, 0, 0\n";
        file.Store(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        FitState state;
        ResetOnLoad(state);
        state.InputPath = file.path();
        for (int k : {1, 2, 3, 4}) SetTermSelected(state, k, true);
        std::int16_t u = 4;
        const ScopedMessageHook quiet({});
        REQUIRE(RunAdjustment(state, u).ok());
        return state;
    }();
    return fit;
}

// What an SVG viewer's XML reader makes of the picture: a document, or a
// refusal. Nothing is fetched from the network, and nothing is printed.
bool IsWellFormedXml(const std::string& text) {
    xmlDocPtr document =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "plot.svg", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (document == nullptr) return false;
    xmlFreeDoc(document);
    return true;
}

// Two reads of the same bytes, one with records in place and one field by
// field, agree on everything the user can be shown or the run can use.
void CheckSameRead(const Diagnosis& fast, const ObservationData& fastData, const Diagnosis& general,
                   const ObservationData& generalData) {
    REQUIRE(fast.problem == general.problem);
    REQUIRE(fast.line == general.line);
    REQUIRE(fast.field == general.field);
    REQUIRE(fast.found == general.found && fast.needed == general.needed);
    REQUIRE(fast.iopt == general.iopt);
    REQUIRE(MessageText(fast) == MessageText(general));
    REQUIRE(fastData.Title == generalData.Title && fastData.Iopt == generalData.Iopt);
    REQUIRE(fastData.n == generalData.n);
    REQUIRE(fastData.Table.rows() == generalData.Table.rows());
    REQUIRE(fastData.Table.columns() == generalData.Table.columns());
    for (std::size_t i = 1; i <= fastData.Table.rows(); ++i) {
        for (std::size_t c = 1; c <= fastData.Table.columns(); ++c) {
            REQUIRE(std::bit_cast<std::uint64_t>(fastData.Table(i, c)) ==
                    std::bit_cast<std::uint64_t>(generalData.Table(i, c)));
        }
    }
}

void CheckReaderResult(const Diagnosis& d, const ObservationData& data) {
    if (!d.ok()) {
        const std::string text = MessageText(d);
        REQUIRE(!text.empty());
        REQUIRE(IsUtf8(text));
        // A cause found on a line of the file names that line first.
        if (d.line > 0) REQUIRE(text.rfind("Γραμμή " + std::to_string(d.line) + ": ", 0) == 0);
        // A file that fails to read leaves nothing behind.
        REQUIRE(data.Title.empty() && data.n == 0 && data.Table.rows() == 0);
        return;
    }
    REQUIRE(data.n >= 1 && data.n <= kMaxRecords);
    REQUIRE(data.Table.rows() == static_cast<std::size_t>(data.n));
    REQUIRE(data.Table.columns() == (data.Iopt == 2 ? 3u : 2u));
    for (std::size_t i = 1; i <= data.Table.rows(); ++i) {
        for (std::size_t c = 1; c <= data.Table.columns(); ++c) {
            REQUIRE(std::isfinite(data.Table(i, c)));
        }
        REQUIRE(data.Table(i, 1) != 999.0);
    }
    // Every number a file can hold prints as a number, in each form.
    constexpr std::size_t kPrinted = 64;
    for (std::size_t i = 1; i <= std::min(data.Table.rows(), kPrinted); ++i) {
        for (std::size_t c = 1; c <= data.Table.columns(); ++c) {
            const double value = data.Table(i, c);
            for (const char separator : {'.', ','}) {
                REQUIRE(IsNumberText(NumberText(value, separator), separator));
                REQUIRE(
                    IsMaskedText(FormatNumber(value, Mask::Compact, separator), separator, false));
                REQUIRE(IsMaskedText(FormatNumber(value, Mask::Fixed, separator), separator, true));
            }
        }
    }
    REQUIRE(IsUtf8(data.Title));
    REQUIRE(data.Title.size() <= 3 * static_cast<std::size_t>(kMaxTitleBytes));
}

void CheckCompletedRun(const FitState& s, const ObservationData& data) {
    REQUIRE(s.ObservationCount == data.n);
    REQUIRE(s.Residuals.size() == static_cast<std::size_t>(data.n));
    REQUIRE(s.ObservationSigmas.size() == static_cast<std::size_t>(data.n));
    REQUIRE(s.ObservationTable == data.Table);
    REQUIRE(s.Title == data.Title);
    REQUIRE(std::isfinite(s.Sigma0) && s.Sigma0 >= 0.0);
    for (int k = 1; k <= kTermCount; ++k) {
        REQUIRE(std::isfinite(s.Coefficients(k)));
        if (s.TermSelection(k) == kSelected) {
            REQUIRE(s.CoefficientSigmas(k).isReal());
            REQUIRE(std::isfinite(s.CoefficientSigmas(k).real()));
        } else {
            REQUIRE(s.Coefficients(k) == 0.0);
            REQUIRE(s.CoefficientSigmas(k).isIntegerZero());
        }
    }
    for (std::size_t o = 1; o <= s.Residuals.size(); ++o) REQUIRE(std::isfinite(s.Residuals(o)));
}

void CheckRefusedRun(const Diagnosis& d, const FitState& before, const FitState& after) {
    if (d.problem != Problem::YTermsForOneVariable) {
        REQUIRE(after == before);
        return;
    }
    // The new file's observations arrive, the results stay.
    REQUIRE(after.ObservationCount == 0);
    REQUIRE(after.Coefficients == before.Coefficients);
    REQUIRE(after.CoefficientSigmas == before.CoefficientSigmas);
    REQUIRE(after.Sigma0 == before.Sigma0);
}

// What the main window's labels and the report show.
void CheckTexts(const FitState& s, char separator) {
    for (int k = 1; k <= kTermCount; ++k) {
        REQUIRE(IsNumberText(NumberText(s.Coefficients(k), separator), separator));
        const std::string sigma = NumberText(s.CoefficientSigmas(k), separator);
        REQUIRE(sigma.empty() || IsNumberText(sigma, separator));
    }
    REQUIRE(IsNumberText(NumberText(s.Sigma0, separator), separator));

    const std::string report = RenderReport(s, separator);
    REQUIRE(IsUtf8(report));
    const ReportShape shape = ShapeOf(report);
    // A residual line for every observation counted, as far as the residuals
    // held reach; a very long coefficient text adds one line to its term.
    const std::size_t residuals = std::min(
        static_cast<std::size_t>(std::max<int>(s.ObservationCount, 0)), s.Residuals.size());
    REQUIRE(shape.crlfOnly);
    REQUIRE(shape.lines >= 27 + residuals);
    REQUIRE(shape.lines <= 27 + kTermCount + residuals);
    // Line 1 is the title, which may say anything.
    REQUIRE(!HasNonFiniteText(std::string_view(report).substr(shape.firstLineEnd)));
}

bool Finite(plot::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether a heading line is a piece of the title, as the heading wraps it
// (its last kept line may end in an ellipsis): only the title may say "inf"
// or "nan", since the file's name here never does.
bool PieceOfTitle(const plot::FitSnapshot& fit, std::string_view line) {
    constexpr std::string_view kEllipsis = "…";
    if (line.ends_with(kEllipsis)) line.remove_suffix(kEllipsis.size());
    return plot::TitleText(fit).find(line) != std::string::npos;
}

// The plot window's picture and table of a completed fit, at its first size
// and at the smallest: every point finite and inside a panel, every text
// UTF-8 and free of "inf" and "nan" beyond the title and the file's name.
void CheckPicture(const FitState& s, char separator) {
    const std::optional<plot::FitSnapshot> fit = plot::TakeSnapshot(s);
    REQUIRE(fit.has_value());
    REQUIRE(fit->size() == static_cast<std::size_t>(s.ObservationCount));
    for (auto [width, height] : {std::pair{1000.0, 700.0}, std::pair{320.0, 240.0}}) {
        const plot::Scene scene = plot::BuildScene(*fit, width, height, separator);
        REQUIRE(scene.panels.size() == 2);
        auto inside = [&scene](plot::Point p) {
            return Finite(p) &&
                   (scene.panels[0].frame.Contains(p) || scene.panels[1].frame.Contains(p));
        };
        for (const plot::MarkerSet& set : scene.markers) {
            for (const plot::Marker& m : set.markers) REQUIRE(inside(m.at));
        }
        for (const auto* layer : {&scene.lines, &scene.overlays}) {
            for (const plot::Polyline& line : *layer) {
                for (const plot::Point& p : line.points) REQUIRE(inside(p));
            }
        }
        for (const plot::Text& text : scene.texts) {
            REQUIRE(Finite(text.at) && IsUtf8(text.text));
            if (HasNonFiniteText(text.text)) REQUIRE(PieceOfTitle(*fit, text.text));
        }
        const std::string svg = plot::RenderSvg(scene);
        REQUIRE(IsUtf8(svg));
        REQUIRE(IsWellFormedXml(svg));
    }
    const std::string table = plot::TableText(*fit, {}, separator);
    REQUIRE(IsUtf8(table) && !HasNonFiniteText(table.substr(table.find('\n'))));
    REQUIRE(!HasNonFiniteText(plot::ObservationText(*fit, 1, separator)));
}

}  // namespace
}  // namespace polyfit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace polyfit;
    using namespace polyfit::fuzz;
    static MemoryFile file;

    std::uint16_t settings = 0;
    if (size >= 2) {
        settings = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
        bytes += 2;
        size -= 2;
    }
    const char separator = (settings & 0x8000) ? ',' : '.';
    file.Store(bytes, size);

    ObservationData data;
    const Diagnosis read = ReadObservationFile(file.path(), data);
    CheckReaderResult(read, data);
    // Records read in place and field by field: the same values to the bit
    // and the same diagnosis.
    {
        ObservationData slow;
        const Diagnosis again = ReadObservationFile(file.path(), slow, InputSource::FilesOnly,
                                                    {.records = RecordReading::FieldByField});
        CheckSameRead(read, data, again, slow);
    }

    FitState state = PreviousFit();
    state.InputPath = file.path();
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, settings & (1u << (k - 1)));
    std::int16_t u = CountSelectedTerms(state);
    // With nothing ticked the main window stops before the run.
    if (u == 0) {
        CheckTexts(state, separator);
        return 0;
    }

    int messages = 0;
    std::string shown;
    const FitState before = state;
    const Diagnosis run = [&] {
        const ScopedMessageHook recorder([&](const std::string& text) {
            ++messages;
            shown = text;
        });
        return RunAdjustment(state, u);
    }();

    REQUIRE(u == CountSelectedTerms(state));
    // Whatever the reader refuses, the run refuses for the same cause.
    if (!read.ok()) REQUIRE(run.problem == read.problem);
    if (run.ok()) {
        REQUIRE(read.ok());
        REQUIRE(messages == 0);
        CheckCompletedRun(state, data);
        CheckPicture(state, separator);
        // Two runs on the same file and selection give identical results.
        FitState again = before;
        std::int16_t uAgain = u;
        {
            const ScopedMessageHook quiet({});
            REQUIRE(RunAdjustment(again, uAgain).ok());
        }
        REQUIRE(again == state);
        // The warning of lost digits, if any, is one line of UTF-8.
        if (const std::optional<LostDigitsWarning> warning = LostDigits(run, state)) {
            const std::string text = MessageText(*warning);
            REQUIRE(IsUtf8(text) && text.find('\n') == std::string::npos);
        }
    } else {
        REQUIRE(messages == 1);
        REQUIRE(shown == MessageText(run));
        REQUIRE(IsUtf8(shown));
        CheckRefusedRun(run, before, state);
    }
    CheckTexts(state, separator);
    return 0;
}
