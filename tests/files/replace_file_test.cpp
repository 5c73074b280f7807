// Replacing a file the user named: whose file it is, where a link leads, what
// a kill leaves behind, and a name that ends like a folder's.

#include "files/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace polyfit {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

const std::string kOld = "the report of yesterday\r\n";
const std::string kNew = "the report of today\r\n";

std::string Name(NewFileWay way) { return way == NewFileWay::Unnamed ? "unnamed" : "named"; }

// The names a folder holds, sorted, each ended by '/'.
std::string Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names) listing += name + '/';
    return listing;
}

struct Stat {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
};

Stat StatOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

class FileReplacementTest : public ::testing::TestWithParam<NewFileWay> {
  protected:
    // A folder anyone may enter, so that a child turned nobody reaches it.
    fs::path Folder() const {
        fs::permissions(scratch_.path(), fs::perms::all);
        return scratch_.path();
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        return scratch_.Write(name, bytes);
    }
    Problem Replace(const fs::path& path, const std::string& bytes = kNew) const {
        return ReplaceFile(path.string(), bytes, "", GetParam());
    }

  private:
    TempDir scratch_;
};

TEST_P(FileReplacementTest, a_new_file_takes_the_mode_the_umask_leaves_and_nothing_is_left_beside) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        const fs::path target = Folder() / "report.txt";
        fs::remove(target);
        const mode_t saved = umask(mask);
        const Problem problem = Replace(target);
        umask(saved);
        ASSERT_EQ(problem, Problem::None) << mask;
        EXPECT_EQ(ReadBytes(target), kNew);
        EXPECT_EQ(StatOf(target).mode, 0666 & ~mask) << mask;
        EXPECT_EQ(ReplaceFile(target.string(), kOld, "", GetParam()), Problem::None);
        EXPECT_EQ(ReadBytes(target), kOld);
        EXPECT_EQ(Listing(Folder()), "report.txt/");
    }
}

// Replacing through rename needs only the folder's permission; the file's own
// must be asked for, as an editor does. Root may write any file, so the
// attempt is made as nobody.
struct Unwritable {
    const char* name;
    bool otherOwner;  // the file belongs to root, the folder is open to all
    // The file is open to all too, in a sticky folder (as /tmp): its content
    // may be written, but only its owner may rename over it.
    bool sticky = false;
    Problem refusal = Problem::WriteNotWritable;
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class UnwritableTargetTest : public ::testing::TestWithParam<std::tuple<NewFileWay, Unwritable>> {};

TEST_P(UnwritableTargetTest, is_refused_and_kept) {
    const auto [way, c] = GetParam();
    if (c.otherOwner && geteuid() != 0) GTEST_SKIP() << "only root can make a file of another";
    TempDir scratch;
    const fs::path folder = scratch.path() / "shared";
    fs::create_directory(folder);
    const fs::path target = scratch.Write("shared/report.txt", kOld);
    fs::permissions(scratch.path(), fs::perms::all);
    if (c.sticky) {
        ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
        ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    } else if (c.otherOwner) {
        fs::permissions(folder, fs::perms::all);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
    } else {
        // The user's own file, made read-only by the user.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(folder.c_str(), testing::kNobody, testing::kNobody), 0);
            ASSERT_EQ(chown(target.c_str(), testing::kNobody, testing::kNobody), 0);
        }
        fs::permissions(target,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // A copy in the capture: clang before 16 cannot capture a structured binding.
    const testing::ChildEnd child = testing::RunInChild([&, way = way] {
        if (!testing::DropRootToNobody()) return std::string("cannot become nobody");
        return std::to_string(static_cast<int>(ReplaceFile(target.string(), kNew, "", way)));
    });
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.sent, std::to_string(static_cast<int>(c.refusal)));
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(Listing(folder), "report.txt/") << "left behind";
}

const Unwritable kUnwritable[] = {
    {"read_only_file_of_ones_own", false},
    {"file_of_another_in_a_folder_open_to_all", true},
    // The rename is refused after the new file got its hidden name, which
    // must go again.
    {"file_of_another_open_to_all_in_a_sticky_folder", true, true, Problem::WriteCannotReplace},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableTargetTest,
                         ::testing::Combine(::testing::Values(NewFileWay::Unnamed,
                                                              NewFileWay::Named),
                                            ::testing::ValuesIn(kUnwritable)),
                         [](const auto& info) {
                             return Name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The permission bits only: a set-user-ID bit carried over would make the
// report a program that runs as its owner, root when root replaced it.
TEST_P(FileReplacementTest, root_replacing_a_file_of_another_keeps_its_owner_group_and_mode) {
    if (geteuid() != 0) GTEST_SKIP() << "only root replaces a file of another";
    for (const mode_t mode : {mode_t{0640}, mode_t{04755}, mode_t{02750}, mode_t{01604}}) {
        for (const unsigned owner : {unsigned{0}, testing::kNobody}) {
            const fs::path target = Write("report.txt", kOld);
            ASSERT_EQ(chown(target.c_str(), owner, owner + 1), 0);
            ASSERT_EQ(chmod(target.c_str(), mode), 0);
            ASSERT_EQ(Replace(target), Problem::None);
            EXPECT_EQ(ReadBytes(target), kNew);
            const Stat after = StatOf(target);
            EXPECT_EQ(after.uid, owner);
            EXPECT_EQ(after.gid, owner + 1);
            EXPECT_EQ(after.mode, mode & 0777) << std::oct << mode << " of " << owner;
        }
    }
}

// File capabilities are privileges a program runs with: a report replacing
// such a file must not receive them.
TEST_P(FileReplacementTest, never_carries_the_file_capabilities_over) {
    if (geteuid() != 0) GTEST_SKIP() << "only root gives a file capabilities";
    const fs::path target = Write("report.txt", kOld);
    ASSERT_EQ(chmod(target.c_str(), 0755), 0);
    // The kernel's version 2 form: effective, then CAP_NET_RAW (13) permitted.
    const unsigned char capability[20] = {0x01, 0, 0, 0x02, 0, 0x20, 0, 0};
    if (setxattr(target.c_str(), "security.capability", capability, sizeof capability, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no capabilities";
    }
    const std::string note = "kept";
    ASSERT_EQ(setxattr(target.c_str(), "user.note", note.data(), note.size(), 0), 0);
    ASSERT_EQ(Replace(target), Problem::None);
    EXPECT_EQ(ReadBytes(target), kNew);
    char got[64] = {};
    EXPECT_EQ(getxattr(target.c_str(), "security.capability", got, sizeof got), -1);
    EXPECT_EQ(getxattr(target.c_str(), "user.note", got, sizeof got),
              static_cast<ssize_t>(note.size()));
    EXPECT_EQ(StatOf(target).mode, mode_t{0755});
}

// The new file takes the name's place, so a second hard link of the old file
// still holds the old bytes: nothing is half written, and the other name
// loses nothing. The manual page says so.
TEST_P(FileReplacementTest, a_second_hard_link_keeps_the_old_content) {
    const fs::path target = Write("report.txt", kOld);
    const fs::path other = Folder() / "copy-for-the-teacher.txt";
    fs::create_hard_link(target, other);
    ASSERT_EQ(Replace(target), Problem::None);
    EXPECT_EQ(ReadBytes(target), kNew);
    EXPECT_EQ(ReadBytes(other), kOld);
    EXPECT_EQ(fs::hard_link_count(target), 1U);
    EXPECT_EQ(fs::hard_link_count(other), 1U);
}

// What `command` prints, run by the shell.
std::string Output(const std::string& command) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// The group's bits of a file with an access list are the list's mask: the
// mode alone would give the owning group what the named user had.
TEST_P(FileReplacementTest, keeps_the_access_list_and_the_extended_attributes) {
    const fs::path target = Write("report.txt", kOld);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(std::system(("setfacl -m u:nobody:rw " + target.string()).c_str()), 0)
        << "setfacl, of Debian's acl, is needed";
    const std::string note = "checked by the teacher";
    ASSERT_EQ(setxattr(target.c_str(), "user.note", note.data(), note.size(), 0), 0);
    const std::string list = Output("getfacl -c " + target.string());
    ASSERT_NE(list.find("user:nobody:rw-"), std::string::npos) << list;
    const Stat before = StatOf(target);

    ASSERT_EQ(Replace(target), Problem::None);
    EXPECT_EQ(ReadBytes(target), kNew);
    EXPECT_EQ(Output("getfacl -c " + target.string()), list);
    EXPECT_EQ(StatOf(target).mode, before.mode);
    char got[64] = {};
    EXPECT_EQ(getxattr(target.c_str(), "user.note", got, sizeof got),
              static_cast<ssize_t>(note.size()));
    EXPECT_EQ(std::string(got), note);
}

// "-" names no file: the file behind standard input is the observations,
// however the input was named.
TEST_P(FileReplacementTest, refuses_the_file_behind_standard_input) {
    const fs::path target = Write("obs.txt", kOld);
    for (const char* input : {"-", "/dev/stdin", "/proc/self/fd/0"}) {
        const testing::ChildEnd child = testing::RunInChild([&] {
            const int fd = ::open(target.c_str(), O_RDONLY);
            if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) return std::string("no input");
            return std::to_string(
                static_cast<int>(ReplaceFile(target.string(), kNew, input, GetParam())));
        });
        EXPECT_EQ(child.sent, std::to_string(static_cast<int>(Problem::WriteIsInput))) << input;
    }
    EXPECT_EQ(ReadBytes(target), kOld);
    // The window reads "-" as a file of that name, which stays protected too.
    const fs::path dash = Write("-", kOld);
    const testing::ChildEnd window = testing::RunInChild([&] {
        if (::chdir(dash.parent_path().c_str()) != 0) return std::string("no folder");
        return std::to_string(static_cast<int>(ReplaceFile("-", kNew, "-", GetParam())));
    });
    EXPECT_EQ(window.sent, std::to_string(static_cast<int>(Problem::WriteIsInput)));
    EXPECT_EQ(ReadBytes(dash), kOld);
}

// A link is followed to its end, however far: the links stay links, and the
// file at the end receives the bytes, created when it is missing.
TEST_P(FileReplacementTest, a_dangling_link_leads_to_a_new_file_where_it_points) {
    const fs::path folder = Folder();
    fs::create_directory(folder / "sub");
    struct Case {
        const char* link;
        fs::path pointsAt;  // as written in the link
        fs::path created;
    };
    const std::vector<Case> cases = {
        {"relative", "new1.txt", folder / "new1.txt"},
        {"into_a_folder", "sub/new2.txt", folder / "sub" / "new2.txt"},
        {"absolute", folder / "new3.txt", folder / "new3.txt"},
        {"to_a_dangling_link", "relative2", folder / "new4.txt"},
    };
    fs::create_symlink("new4.txt", folder / "relative2");
    for (const Case& c : cases) {
        fs::create_symlink(c.pointsAt, folder / c.link);
        EXPECT_EQ(Replace(folder / c.link), Problem::None) << c.link;
        EXPECT_TRUE(fs::is_symlink(folder / c.link)) << c.link;
        EXPECT_EQ(ReadBytes(c.created), kNew) << c.link;
    }
    EXPECT_EQ(Listing(folder),
              "absolute/into_a_folder/new1.txt/new3.txt/new4.txt/relative/relative2/sub/"
              "to_a_dangling_link/");
}

TEST_P(FileReplacementTest, a_link_loop_or_a_link_into_a_missing_folder_is_refused) {
    const fs::path folder = Folder();
    fs::create_symlink("b", folder / "a");
    fs::create_symlink("a", folder / "b");
    fs::create_symlink("self", folder / "self");
    fs::create_symlink("missing/new.txt", folder / "nowhere");
    const std::string before = Listing(folder);
    struct Case {
        fs::path path;
        Problem problem;
    };
    const std::vector<Case> cases = {
        {folder / "a", Problem::WriteLinkLoop},
        {folder / "self", Problem::WriteLinkLoop},
        {folder / "self" / "report.txt", Problem::WriteLinkLoop},
        {folder / "nowhere", Problem::WriteFolderMissing},
    };
    for (const Case& c : cases) EXPECT_EQ(Replace(c.path), c.problem) << c.path;
    EXPECT_EQ(Listing(folder), before);
}

// "report.txt/" names a folder that is not there; saying so beats "the folder
// does not exist", which sends the user looking for the wrong thing.
TEST_P(FileReplacementTest, a_name_ending_in_a_slash_is_told_so) {
    const fs::path folder = Folder();
    const fs::path existing = Write("report.txt", kOld);
    fs::create_directory(folder / "sub");
    struct Case {
        std::string path;
        Problem problem;
    };
    const std::vector<Case> cases = {
        {existing.string() + "/", Problem::WriteNameEndsInSlash},
        {(folder / "new.txt").string() + "/", Problem::WriteNameEndsInSlash},
        {(folder / "sub").string() + "/", Problem::WriteIsFolder},
    };
    for (const Case& c : cases) EXPECT_EQ(Replace(c.path), c.problem) << c.path;
    EXPECT_EQ(ReadBytes(existing), kOld);
    EXPECT_EQ(Listing(folder), "report.txt/sub/");
}

INSTANTIATE_TEST_SUITE_P(Ways, FileReplacementTest,
                         ::testing::Values(NewFileWay::Unnamed, NewFileWay::Named),
                         [](const auto& info) { return Name(info.param); });

// In a folder open to all with the sticky bit (as /tmp), user B plants a link
// where user A is about to write, aimed at a file of A's: followed, it would
// have A overwrite (or create) a file of its own at B's choosing. Only a link
// of A's own, or of the folder's owner, is followed, as the kernel does.
TEST(FileReplacement, a_link_planted_by_another_user_in_a_shared_folder_is_not_followed) {
    if (geteuid() != 0) GTEST_SKIP() << "two users are needed";
    TempDir scratch;
    fs::permissions(scratch.path(), fs::perms::all);
    const fs::path home = scratch.path() / "a";
    const fs::path shared = scratch.path() / "shared";
    fs::create_directory(home);
    fs::create_directory(shared);
    const fs::path own = scratch.Write("a/own.txt", kOld);
    for (const fs::path& p : {home, own}) {
        ASSERT_EQ(chown(p.c_str(), testing::kSecondUser, testing::kSecondUser), 0);
    }
    ASSERT_EQ(chmod(home.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);

    const testing::ChildEnd planted = testing::RunInChild([&] {
        if (!testing::DropRootToNobody()) return std::string("cannot become nobody");
        const bool made =
            symlink(own.c_str(), (shared / "report.txt").c_str()) == 0 &&
            symlink((home / "new.txt").c_str(), (shared / "dangling.txt").c_str()) == 0;
        return std::string(made ? "planted" : "not planted");
    });
    ASSERT_EQ(planted.sent, "planted");
    fs::create_symlink(home / "by_the_folders_owner.txt", shared / "root.txt");
    // A link to a folder, earlier in the path, which the kernel follows
    // wherever fs.protected_symlinks is 0, and everywhere but as the last
    // name; the same link of A's own, or further on behind a link of A's.
    const testing::ChildEnd plantedFolder = testing::RunInChild([&] {
        if (!testing::DropRootToNobody()) return std::string("cannot become nobody");
        return std::string(symlink(home.c_str(), (shared / "folder").c_str()) == 0 ? "planted"
                                                                                   : "not planted");
    });
    ASSERT_EQ(plantedFolder.sent, "planted");

    const testing::ChildEnd victim = testing::RunInChild([&] {
        if (!testing::DropRootTo(testing::kSecondUser)) return std::string("cannot become A");
        if (symlink((home / "mine.txt").c_str(), (shared / "mine.txt").c_str()) != 0 ||
            symlink(home.c_str(), (shared / "my_folder").c_str()) != 0 ||
            symlink((shared / "folder").c_str(), (home / "to_shared").c_str()) != 0)
            return std::string("no link of A's own");
        std::string results;
        for (const char* name : {"report.txt", "dangling.txt", "folder/own.txt", "folder/new.txt",
                                 "my_folder/../a/to_shared/own.txt", "mine.txt", "root.txt",
                                 "my_folder/mine2.txt"}) {
            results +=
                std::to_string(static_cast<int>(ReplaceFile((shared / name).string(), kNew, ""))) +
                " ";
        }
        return results;
    });
    const std::string refused = std::to_string(static_cast<int>(Problem::WriteLinkOfAnother));
    const std::string none = std::to_string(static_cast<int>(Problem::None));
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += refused + " ";
    for (int i = 0; i < 3; ++i) expected += none + " ";
    EXPECT_EQ(victim.sent, expected);
    EXPECT_EQ(ReadBytes(own), kOld);
    EXPECT_FALSE(fs::exists(home / "new.txt"));
    EXPECT_EQ(ReadBytes(home / "mine.txt"), kNew);
    EXPECT_EQ(ReadBytes(home / "mine2.txt"), kNew);
    EXPECT_EQ(ReadBytes(home / "by_the_folders_owner.txt"), kNew);
}

// A folder on the way that the user may not enter once made the message say
// the report's folder did not exist.
TEST(FileReplacement, a_folder_that_may_not_be_entered_is_a_refusal_naming_it) {
    if (geteuid() != 0) GTEST_SKIP() << "a folder nobody may not enter needs root to make";
    TempDir scratch;
    fs::permissions(scratch.path(), fs::perms::all);
    fs::create_directories(scratch.path() / "closed" / "inner");
    ASSERT_EQ(chmod((scratch.path() / "closed").c_str(), 0700), 0);
    const fs::path target = scratch.path() / "closed" / "inner" / "report.txt";
    const testing::ChildEnd child = testing::RunInChild([&] {
        if (!testing::DropRootToNobody()) return std::string("cannot become nobody");
        const Problem problem = ReplaceFile(target.string(), kNew, "");
        return std::to_string(static_cast<int>(problem)) + " " +
               WriteDiagnosis(problem, target.string(), WrittenFile::Report).field;
    });
    // The message names the folder that refused.
    EXPECT_EQ(child.sent, std::to_string(static_cast<int>(Problem::WriteNoPermission)) + " " +
                              (scratch.path() / "closed").string());
    EXPECT_FALSE(fs::exists(target));
}

// That the bytes reach the disk before the rename, and the rename before the
// call returns, only a power cut could show; no test here can cut the power,
// so the order of fsync, link, rename and the folder's fsync is kept in one
// place in the code, with its reason beside it.

// A process killed part way through the write (here by the file size limit's
// own signal) leaves the old file and nothing else: the unnamed file vanishes
// with the process. The named way, kept for file systems without unnamed
// files, cannot promise this.
TEST(FileReplacement, a_kill_while_writing_leaves_the_old_file_and_no_other) {
    TempDir scratch;
    const fs::path target = scratch.Write("report.txt", kOld);
    const testing::ChildEnd child = testing::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
        ReplaceFile(target.string(), std::string(100000, 'x'), "");
        return std::string("not killed");
    });
    EXPECT_EQ(child.signal, SIGXFSZ) << child.sent;
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(Listing(scratch.path()), "report.txt/") << "left behind";
}

}  // namespace
}  // namespace polyfit
