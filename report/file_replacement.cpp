#include "report/file_replacement.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace polyfit {

namespace fs = std::filesystem;

namespace {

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

// The file to be replaced: a link is followed, so that the link stays and the
// file it points at receives the bytes.
fs::path ResolvedTarget(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec) return resolved;
    }
    return path;
}

WriteProblem CheckTarget(const fs::path& target, const std::string& input,
                         fs::file_status& status) {
    std::error_code ec;
    status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return WriteProblem::IsFolder;
        if (!fs::is_regular_file(status)) return WriteProblem::NotAFile;
        // The files are compared, not their names: "./a.txt", "a.txt" and a
        // hard link to it are all the observations.
        if (!input.empty() && fs::equivalent(target, fs::path(input), ec) && !ec) {
            return WriteProblem::SameAsInput;
        }
    }
    return WriteProblem::None;
}

WriteProblem Replace(const fs::path& target, const fs::file_status& old,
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

WriteProblem ReplaceFile(const std::string& path, const std::string& bytes,
                         const std::string& input) {
    if (path.empty()) return WriteProblem::EmptyPath;
    const fs::path target = ResolvedTarget(fs::path(path));
    fs::file_status old;
    if (WriteProblem p = CheckTarget(target, input, old); p != WriteProblem::None) return p;
    return Replace(target, old, bytes);
}

// Every refusal and failure of a file replacement becomes its text here.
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

}  // namespace polyfit
