#include "report/report_writer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "engine/message.h"
#include "report/number_text.h"
#include "report/print_line.h"

namespace polyfit {

namespace fs = std::filesystem;

namespace {

// The fixed texts of the report, exactly as the users' files have always
// held them, leading and trailing spaces included.
constexpr const char* kHeading = " Τελικά αποτελέσματα";
constexpr const char* kRule = "====================";
constexpr const char* kBlank = " ";
constexpr const char* kColumns = "     Τιμή παραμέτρου     Τυπική απόκλιση";
constexpr const char* kSigma0Caption = "  Συντελεστής διασποράς = ";
constexpr const char* kResidualsHeading = "       Υπόλοιπα";

constexpr int kCoefficientColumn = 8;
constexpr int kSigmaColumn = 30;
constexpr int kResidualColumn = 10;

// ObservationCount can outrun the residuals held (a run ended early sizes
// Residuals for its own file); the report then stops at the last one held.
std::size_t ResidualLines(const FitState& state) {
    if (state.ObservationCount <= 0) return 0;
    return std::min(static_cast<std::size_t>(state.ObservationCount), state.Residuals.size());
}

enum class WriteProblem {
    None,
    EmptyPath,
    SameAsInput,
    IsFolder,
    NotAFile,
    FolderMissing,
    NoPermission,
    DiskFull,
    TooLarge,
    CannotWrite,
    CannotReplace,
};

// Every refusal and failure of a report write becomes its text here.
std::string WriteMessageText(WriteProblem problem, const std::string& path) {
    const std::string notWritten = "\nΗ αναφορά δεν γράφτηκε.";
    const std::string oldKept = notWritten + " Το προηγούμενο αρχείο, αν υπήρχε, έμεινε όπως ήταν.";
    switch (problem) {
        case WriteProblem::None:
            break;
        case WriteProblem::EmptyPath:
            return "Δεν έχει δοθεί όνομα αρχείου εξόδου." + notWritten;
        case WriteProblem::SameAsInput:
            return "Το αρχείο εξόδου είναι το ίδιο το αρχείο εισόδου:\n" + path +
                   "\nΗ αναφορά δεν γράφτηκε, για να μη χαθούν οι παρατηρήσεις. Διάλεξε άλλο "
                   "αρχείο εξόδου.";
        case WriteProblem::IsFolder:
            return "Το αρχείο εξόδου είναι φάκελος και όχι αρχείο:\n" + path + notWritten;
        case WriteProblem::NotAFile:
            return "Το αρχείο εξόδου δεν είναι κανονικό αρχείο:\n" + path + notWritten;
        case WriteProblem::FolderMissing:
            return "Ο φάκελος του αρχείου εξόδου δεν υπάρχει:\n" + path + notWritten;
        case WriteProblem::NoPermission:
            return "Δεν επιτρέπεται η εγγραφή στον φάκελο του αρχείου εξόδου:\n" + path + oldKept;
        case WriteProblem::DiskFull:
            return "Ο δίσκος γέμισε όσο γραφόταν η αναφορά:\n" + path + oldKept;
        case WriteProblem::TooLarge:
            return "Η αναφορά ξεπερνά το μέγεθος αρχείου που επιτρέπεται:\n" + path + oldKept;
        case WriteProblem::CannotWrite:
            return "Το αρχείο εξόδου δεν μπορεί να γραφτεί:\n" + path + oldKept;
        case WriteProblem::CannotReplace:
            return "Το αρχείο εξόδου δεν μπορεί να αντικατασταθεί:\n" + path + notWritten +
                   " Το προηγούμενο αρχείο έμεινε όπως ήταν.";
    }
    return "";
}

WriteProblem ProblemOfErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return WriteProblem::NoPermission;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return WriteProblem::DiskFull;
        case EFBIG:
            return WriteProblem::TooLarge;
        default:
            return WriteProblem::CannotWrite;
    }
}

std::string RandomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator = [] {
        std::uint64_t seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        try {
            seed ^= std::random_device{}();
        } catch (const std::exception&) {
            // The clock alone still makes clashes rare, and a clash only costs
            // another try.
        }
        return std::mt19937_64(seed);
    }();
    std::string suffix(8, 'a');
    for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
    return suffix;
}

struct Temporary {
    std::FILE* file = nullptr;
    fs::path path;
};

// Creates a new file beside the target; "x" makes the creation exclusive, so
// no other file, nor a link planted under the same name, is ever overwritten.
WriteProblem CreateTemporary(const fs::path& folder, Temporary& temporary) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Not derived from the target's name, which may already be as long
        // as the file system allows.
        std::string hidden(".polyfit-");
        hidden.append(RandomSuffix()).append(".tmp");
        fs::path candidate = folder / hidden;
        errno = 0;
        if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
            temporary = {file, std::move(candidate)};
            return WriteProblem::None;
        }
        if (errno != EEXIST) return ProblemOfErrno(errno);
    }
    return WriteProblem::CannotWrite;
}

// The file the report is to replace: a link is followed, so that the link
// stays and the file it points at receives the report.
fs::path ResolvedTarget(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec) return resolved;
    }
    return path;
}

WriteProblem CheckTarget(const fs::path& target, const FitState& state, fs::file_status& status) {
    std::error_code ec;
    status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return WriteProblem::IsFolder;
        if (!fs::is_regular_file(status)) return WriteProblem::NotAFile;
        // The files are compared, not their names: "./a.txt", "a.txt" and a
        // hard link to it are all the observations.
        if (!state.InputPath.empty() && fs::equivalent(target, fs::path(state.InputPath), ec) &&
            !ec) {
            return WriteProblem::SameAsInput;
        }
    }
    return WriteProblem::None;
}

WriteProblem ReplaceFile(const fs::path& target, const fs::file_status& old,
                         const std::string& bytes) {
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return WriteProblem::FolderMissing;

    Temporary temporary;
    if (WriteProblem p = CreateTemporary(folder, temporary); p != WriteProblem::None) {
        return p;
    }

    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), temporary.file) == bytes.size();
    const bool flushed = written && std::fflush(temporary.file) == 0;
    int error = errno;
    const bool closed = std::fclose(temporary.file) == 0;
    if (error == 0) error = errno;
    if (!written || !flushed || !closed) {
        fs::remove(temporary.path, ec);
        return ProblemOfErrno(error);
    }

    // The new file keeps the permissions of the one it replaces.
    if (fs::exists(old)) fs::permissions(temporary.path, old.permissions(), ec);
    fs::rename(temporary.path, target, ec);
    if (ec) {
        fs::remove(temporary.path, ec);
        return WriteProblem::CannotReplace;
    }
    return WriteProblem::None;
}

}  // namespace

std::string RenderReport(const FitState& state, char separator) {
    const std::size_t residuals = ResidualLines(state);
    FileTarget target(separator);
    // About 17 bytes a residual line, 40 a term line: one allocation.
    target.Reserve(state.Title.size() + 1024 + 20 * residuals);

    PrintLine(target, {state.Title}, true);
    PrintLine(target, {kHeading}, true);
    PrintLine(target, {kRule}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kColumns}, true);
    for (int k = 1; k <= kTermCount; ++k) {
        PrintLine(target,
                  {k, Tab{kCoefficientColumn}, state.Coefficients(k), Tab{kSigmaColumn},
                   state.CoefficientSigmas(k)},
                  true);
    }
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kSigma0Caption, FormatNumber(state.Sigma0, Mask::Compact, separator)}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kResidualsHeading}, true);
    for (std::size_t i = 1; i <= residuals; ++i) {
        PrintLine(target, {static_cast<int>(i)}, false);
        PrintLine(target,
                  {Tab{kResidualColumn}, FormatNumber(state.Residuals(i), Mask::Fixed, separator)},
                  true);
    }
    return target.TakeText();
}

bool WriteReport(const FitState& state, char separator) {
    WriteProblem problem = WriteProblem::None;
    if (state.OutputPath.empty()) {
        problem = WriteProblem::EmptyPath;
    } else {
        const fs::path target = ResolvedTarget(fs::path(state.OutputPath));
        fs::file_status old;
        problem = CheckTarget(target, state, old);
        if (problem == WriteProblem::None) {
            problem = ReplaceFile(target, old, RenderReport(state, separator));
        }
    }
    if (problem == WriteProblem::None) return true;
    ShowMessage(WriteMessageText(problem, state.OutputPath));
    return false;
}

}  // namespace polyfit
