#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/input_file.h"

namespace polyfit {

namespace fs = std::filesystem;

namespace {

Problem ProblemOfErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return Problem::WriteNoPermission;
        case EROFS:
            return Problem::WriteReadOnlyDisk;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return Problem::WriteDiskFull;
        case EFBIG:
            return Problem::WriteTooLarge;
        default:
            return Problem::WriteFailed;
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

// Not derived from the target's name, which may already be as long as the
// file system allows.
std::string HiddenName() { return ".polyfit-" + RandomSuffix() + ".tmp"; }

constexpr int kAttempts = 100;

// A descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, for the error a late write reports on some file systems.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// The file a path leads to once every link on the way is followed, whether
// that file exists or not: a link to a missing file names where the new file
// goes, and the link itself stays. As many links as the kernel follows in one
// path; more means a loop.
constexpr int kMaxLinks = 40;

// In a folder anyone may write but only owners may delete from (the sticky
// bit, as on /tmp), anyone may plant a link under the name the user is about
// to write, aimed at one of the user's own files. The kernel follows such a
// link only for its owner or the folder's owner (fs.protected_symlinks), but
// never sees these links: they are followed here. The same rule applies.
bool PlantedByAnother(const fs::path& link, const struct stat& linkStatus) {
    fs::path folder = link.parent_path();
    if (folder.empty()) folder = ".";
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
    return shared && linkStatus.st_uid != ::geteuid() && linkStatus.st_uid != st.st_uid;
}

// Whether a link on the way to `path`, in any folder of it and not only as
// its last name, is one that another user planted in a shared folder. The
// kernel refuses such a link only where fs.protected_symlinks is set, and
// only as the last name; every link is walked here, one name at a time, so
// that the rule holds on every machine and for every part of the path.
bool PlantedLinkOnTheWay(const fs::path& path) {
    std::error_code ec;
    const fs::path whole = fs::absolute(path, ec);
    if (ec) return false;  // no working folder left: the write tells the cause
    std::vector<fs::path> names(whole.begin(), whole.end());
    std::reverse(names.begin(), names.end());  // a stack: the next name last
    names.pop_back();                          // the root
    fs::path walked = "/";
    for (int followed = 0; !names.empty();) {
        const fs::path name = names.back();
        names.pop_back();
        if (name.empty() || name == ".") continue;
        if (name == "..") {  // `walked` holds no link, so its parent is the folder above
            walked = walked.parent_path();
            continue;
        }
        const fs::path next = walked / name;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) return false;  // missing: nothing further to follow
        if (!S_ISLNK(st.st_mode)) {
            walked = next;
            continue;
        }
        if (PlantedByAnother(next, st)) return true;
        if (++followed > kMaxLinks) return false;  // a loop: told as one by its write
        const fs::path target = fs::read_symlink(next, ec);
        if (ec) return false;
        std::vector<fs::path> more(target.begin(), target.end());
        if (target.is_absolute()) {
            walked = "/";
            more.erase(more.begin());
        }
        names.insert(names.end(), more.rbegin(), more.rend());
    }
    return false;
}

// Empty when a link on the way is refused: a loop, or a link planted by
// another user (`planted` tells which).
std::optional<fs::path> FollowLinks(fs::path path, bool& planted) {
    planted = PlantedLinkOnTheWay(path);
    if (planted) return std::nullopt;
    for (int followed = 0;; ++followed) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ELOOP) return std::nullopt;  // a loop inside the folder part
            return path;
        }
        if (!S_ISLNK(st.st_mode)) return path;
        if (followed == kMaxLinks) return std::nullopt;
        std::error_code ec;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return path;
        // A relative link is read from the folder of the link; the folder part
        // is left as written so that the kernel resolves its "..".
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

struct Target {
    fs::path path;
    std::optional<struct stat> old;  // the file it replaces, if there is one
};

// The files are compared, not their names: "./a.txt", "a.txt", a hard link
// to it and the standard input it was read from are all the observations.
// To the batch command "-" is standard input, whose descriptor is the file;
// to the window it is a file of that name, and either is protected.
bool IsInput(const struct stat& st, const std::string& input) {
    const auto same = [&](int found, const struct stat& in) {
        return found == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino;
    };
    struct stat in {};
    if (!input.empty() && same(::stat(input.c_str(), &in), in)) return true;
    return input == kStandardInput && same(::fstat(STDIN_FILENO, &in), in);
}

Problem CheckTarget(const fs::path& path, const std::string& input, Target& target) {
    target.path = path;
    const std::string& name = path.native();
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        if (errno == ELOOP) return Problem::WriteLinkLoop;
        if (!name.empty() && name.back() == '/') return Problem::WriteNameEndsInSlash;
        return Problem::None;
    }
    if (S_ISDIR(st.st_mode)) return Problem::WriteIsFolder;
    if (!S_ISREG(st.st_mode)) return Problem::WriteNotAFile;
    if (IsInput(st, input)) return Problem::WriteIsInput;
    target.old = st;
    return Problem::None;
}

// The folder is asked first: without its permission nothing can be replaced,
// whoever owns the file.
Problem CheckPermissions(const Target& target, const fs::path& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return ProblemOfErrno(errno);
    }
    // Rename needs only the folder's permission, so a file the user made
    // read-only, or another user's file in a folder open to all, would be
    // replaced without a word; an editor asks the file, and so does this.
    if (target.old && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0 &&
        errno == EACCES) {
        return Problem::WriteNotWritable;
    }
    return Problem::None;
}

Problem WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ProblemOfErrno(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    return Problem::None;
}

// The new file takes the old one's owner and group (which only root may give
// away; others keep at least the group where they belong to it) and then its
// permission bits, after the owner, whose change would clear them. Only the
// read, write and execute bits: a report is no program, and a set-user-ID
// or set-group-ID bit carried over would make it one that runs as its
// owner (a file root replaces keeps root as owner).
void KeepOwnerAndMode(int fd, const std::optional<struct stat>& old) {
    if (!old) return;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old->st_uid || now.st_gid != old->st_gid)) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        }
    }
    [[maybe_unused]] const int ignored = ::fchmod(fd, old->st_mode & 0777);
}

constexpr const char* kAccessList = "system.posix_acl_access";
// The privileges a program file is given to run with; never a report's.
constexpr std::string_view kCapabilities = "security.capability";

// The rights of the owning group in an access list as the kernel stores it:
// a version word, then entries of tag, permissions and id. -1 when the list
// has none.
int GroupRightsInAccessList(std::string_view list) {
    constexpr std::size_t kHeader = 4, kEntry = 8;
    constexpr unsigned kGroupObject = 0x04;
    for (std::size_t at = kHeader; at + kEntry <= list.size(); at += kEntry) {
        const auto half = [&](std::size_t k) {
            return static_cast<unsigned>(static_cast<unsigned char>(list[at + k])) |
                   static_cast<unsigned>(static_cast<unsigned char>(list[at + k + 1])) << 8;
        };
        if (half(0) == kGroupObject) return static_cast<int>(half(2) & 07);
    }
    return -1;
}

// Nothing when it cannot be read (or went meanwhile).
std::optional<std::string> Attribute(const char* file, const char* name) {
    for (;;) {
        const ssize_t size = ::getxattr(file, name, nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::getxattr(file, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew meanwhile
    }
}

// A replaced file keeps its access list (the named users and groups an
// owner gave rights to) and the other extended attributes the user may set,
// as careful editors do: the mode alone would give the owning group the
// list's mask, often more than it had. Where the list cannot be set, the
// group gets no more than the list gave it. What the user may not set (the
// security labels of another user's file, say) is left as the new file got
// it.
void KeepAttributes(int fd, const Target& target) {
    if (!target.old) return;
    const char* const file = target.path.c_str();
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::listxattr(file, nullptr, 0);
        if (size <= 0) return;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(file, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return;
    }
    for (std::size_t at = 0; at < names.size();) {
        const char* const name = names.data() + at;
        at += std::string_view(name).size() + 1;
        if (name == kCapabilities) continue;
        const std::optional<std::string> value = Attribute(file, name);
        if (!value) continue;
        const bool set = ::fsetxattr(fd, name, value->data(), value->size(), 0) == 0;
        if (set || std::string_view(name) != kAccessList) continue;
        const int group = GroupRightsInAccessList(*value);
        if (group < 0) continue;
        const mode_t mode = target.old->st_mode & 0777;
        [[maybe_unused]] const int ignored =
            ::fchmod(fd, (mode & ~mode_t{070}) | (mode & static_cast<mode_t>(group << 3)));
    }
}

// Writes the bytes, keeps owner, mode and attributes and flushes them to the
// disk: until fsync returns, a power cut may leave the new name on an empty
// file.
Problem Fill(int fd, const std::string& bytes, const Target& target) {
    if (Problem p = WriteAll(fd, bytes); p != Problem::None) return p;
    KeepOwnerAndMode(fd, target.old);
    KeepAttributes(fd, target);
    if (::fsync(fd) != 0) return ProblemOfErrno(errno);
    return Problem::None;
}

// Links the unnamed file under `name`; the descriptor's own path under /proc
// serves where linking the descriptor itself needs a privilege.
int LinkUnnamed(int fd, int folder, const std::string& name) {
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

// A folder that may be written but not read still takes the file; only its
// flush to the disk is then out of reach.
int OpenFolder(const fs::path& folder, bool& syncable) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    syncable = fd >= 0;
    if (fd < 0) fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

enum class Outcome { Done, Unsupported };

// The unnamed way: the file has no name until it is complete, so a process
// killed while writing leaves nothing. A missing target is linked in place
// directly; an existing one is replaced by linking under a hidden name and
// renaming, the only moment a name of ours exists, and only for a complete
// file.
Problem ReplaceUnnamed(int folder, const Target& target, const std::string& bytes,
                       Outcome& outcome) {
    outcome = Outcome::Done;
    Descriptor file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        // EISDIR and EINVAL: a kernel without unnamed files; EOPNOTSUPP: a
        // file system without them.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            outcome = Outcome::Unsupported;
            return Problem::None;
        }
        return ProblemOfErrno(errno);
    }
    if (Problem p = Fill(file.get(), bytes, target); p != Problem::None) return p;

    const std::string name = target.path.filename().native();
    if (!target.old) {
        const int error = LinkUnnamed(file.get(), folder, name);
        if (error == 0) return Problem::None;
        if (error == ENOENT) {  // no way to link it here: the named way
            outcome = Outcome::Unsupported;
            return Problem::None;
        }
        if (error != EEXIST) return ProblemOfErrno(error);
        // Created meanwhile: replaced like any existing file.
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string hidden = HiddenName();
        const int error = LinkUnnamed(file.get(), folder, hidden);
        if (error == EEXIST) continue;
        if (error == ENOENT) {
            outcome = Outcome::Unsupported;
            return Problem::None;
        }
        if (error != 0) return ProblemOfErrno(error);
        if (::renameat(folder, hidden.c_str(), folder, name.c_str()) != 0) {
            ::unlinkat(folder, hidden.c_str(), 0);
            return Problem::WriteCannotReplace;
        }
        return Problem::None;
    }
    return Problem::WriteFailed;
}

// The named way, for file systems without unnamed files: a hidden file beside
// the target, renamed over it when complete. O_EXCL makes the creation
// exclusive, so no other file, nor a link planted under the same name, is
// ever overwritten; a failure removes it, a kill cannot.
Problem ReplaceNamed(int folder, const Target& target, const std::string& bytes) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string hidden = HiddenName();
        Descriptor file(::openat(folder, hidden.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.get() < 0) {
            if (errno == EEXIST) continue;
            return ProblemOfErrno(errno);
        }
        Problem problem = Fill(file.get(), bytes, target);
        if (problem == Problem::None && file.Close() != 0) problem = ProblemOfErrno(errno);
        if (problem == Problem::None &&
            ::renameat(folder, hidden.c_str(), folder, target.path.filename().c_str()) != 0) {
            problem = Problem::WriteCannotReplace;
        }
        if (problem != Problem::None) ::unlinkat(folder, hidden.c_str(), 0);
        return problem;
    }
    return Problem::WriteFailed;
}

}  // namespace

Problem ReplaceFile(const std::string& path, const std::string& bytes, const std::string& input,
                    NewFileWay way) {
    if (path.empty()) return Problem::WritePathEmpty;
    bool planted = false;
    const std::optional<fs::path> followed = FollowLinks(fs::path(path), planted);
    if (!followed) return planted ? Problem::WriteLinkOfAnother : Problem::WriteLinkLoop;
    Target target;
    if (Problem p = CheckTarget(*followed, input, target); p != Problem::None) return p;

    fs::path folder = target.path.parent_path();
    if (folder.empty()) folder = ".";
    // A folder deleted while it is open (the working folder of a shell that
    // stayed in it) still answers stat, with no link left to it.
    // A folder on the way that may not be entered hides the folder: that is
    // a refusal, not a folder that is missing.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 && errno == EACCES) return Problem::WriteNoPermission;
    if (!S_ISDIR(st.st_mode) || st.st_nlink == 0) return Problem::WriteFolderMissing;
    if (Problem p = CheckPermissions(target, folder); p != Problem::None) return p;

    bool syncable = false;
    const Descriptor dir(OpenFolder(folder, syncable));
    if (dir.get() < 0) return ProblemOfErrno(errno);

    Outcome outcome = Outcome::Unsupported;
    Problem problem = Problem::None;
    if (way == NewFileWay::Unnamed) problem = ReplaceUnnamed(dir.get(), target, bytes, outcome);
    if (problem == Problem::None && outcome == Outcome::Unsupported) {
        problem = ReplaceNamed(dir.get(), target, bytes);
    }
    // The new name is in place; flushing the folder makes it survive a power
    // cut. A failure here cannot undo the replacement, so it is not reported.
    if (problem == Problem::None && syncable) ::fsync(dir.get());
    return problem;
}

std::string WriteTarget(const std::string& path) {
    bool planted = false;
    const std::optional<fs::path> followed = FollowLinks(fs::path(path), planted);
    return followed ? followed->native() : path;
}

bool IsInputFile(int fd, const std::string& input) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && IsInput(st, input);
}

void LetWritesPastTheSizeLimitFail() { std::signal(SIGXFSZ, SIG_IGN); }

Diagnosis WriteDiagnosis(Problem problem, const std::string& path, WrittenFile written) {
    Diagnosis d = Diagnosis::Of(problem, path, written);
    if (problem == Problem::WriteNoPermission) d.field = FolderThatRefusesSearch(path);
    return d;
}

}  // namespace polyfit
