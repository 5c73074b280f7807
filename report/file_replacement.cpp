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

Problem ProblemOfErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return Problem::ReportNoPermission;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return Problem::ReportDiskFull;
        case EFBIG:
            return Problem::ReportTooLarge;
        default:
            return Problem::ReportCannotWrite;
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
Problem CreateTemporary(const fs::path& folder, Temporary& temporary) {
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
            return Problem::None;
        }
        if (errno != EEXIST) return ProblemOfErrno(errno);
    }
    return Problem::ReportCannotWrite;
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

Problem CheckTarget(const fs::path& target, const std::string& input, fs::file_status& status) {
    std::error_code ec;
    status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return Problem::ReportIsFolder;
        if (!fs::is_regular_file(status)) return Problem::ReportNotAFile;
        // The files are compared, not their names: "./a.txt", "a.txt" and a
        // hard link to it are all the observations.
        if (!input.empty() && fs::equivalent(target, fs::path(input), ec) && !ec) {
            return Problem::ReportIsInput;
        }
    }
    return Problem::None;
}

Problem Replace(const fs::path& target, const fs::file_status& old, const std::string& bytes) {
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Problem::ReportFolderMissing;

    Temporary temporary;
    if (Problem p = CreateTemporary(folder, temporary); p != Problem::None) {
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
        return Problem::ReportCannotReplace;
    }
    return Problem::None;
}

}  // namespace

Problem ReplaceFile(const std::string& path, const std::string& bytes, const std::string& input) {
    if (path.empty()) return Problem::ReportPathEmpty;
    const fs::path target = ResolvedTarget(fs::path(path));
    fs::file_status old;
    if (Problem p = CheckTarget(target, input, old); p != Problem::None) return p;
    return Replace(target, old, bytes);
}

}  // namespace polyfit
