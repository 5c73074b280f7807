// Replacing a file the user named: whose file it is, where a link leads, what
// a kill leaves behind, and a name that ends like a folder's.

#include "report/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class UnwritableTargetTest
    : public ::testing::TestWithParam<std::tuple<NewFileWay, Unwritable>> {};

TEST_P(UnwritableTargetTest, is_refused_and_kept) {
    const auto [way, c] = GetParam();
    if (c.otherOwner && geteuid() != 0) GTEST_SKIP() << "only root can make a file of another";
    TempDir scratch;
    const fs::path folder = scratch.path() / "shared";
    fs::create_directory(folder);
    const fs::path target = scratch.Write("shared/report.txt", kOld);
    fs::permissions(scratch.path(), fs::perms::all);
    if (c.otherOwner) {
        fs::permissions(folder, fs::perms::all);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
    } else {
        // The user's own file, made read-only by the user.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(folder.c_str(), testing::kNobody, testing::kNobody), 0);
            ASSERT_EQ(chown(target.c_str(), testing::kNobody, testing::kNobody), 0);
        }
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read |
                                    fs::perms::others_read);
    }
    // A copy in the capture: clang before 16 cannot capture a structured binding.
    const testing::ChildEnd child = testing::RunInChild([&, way = way] {
        if (!testing::DropRootToNobody()) return std::string("cannot become nobody");
        return std::to_string(static_cast<int>(ReplaceFile(target.string(), kNew, "", way)));
    });
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.sent, std::to_string(static_cast<int>(Problem::ReportNotWritable)));
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(Listing(folder), "report.txt/") << "left behind";
}

const Unwritable kUnwritable[] = {
    {"read_only_file_of_ones_own", false},
    {"file_of_another_in_a_folder_open_to_all", true},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableTargetTest,
    ::testing::Combine(::testing::Values(NewFileWay::Unnamed, NewFileWay::Named),
                       ::testing::ValuesIn(kUnwritable)),
    [](const auto& info) {
        return Name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

TEST_P(FileReplacementTest, root_replacing_a_file_of_another_keeps_its_owner_group_and_mode) {
    if (geteuid() != 0) GTEST_SKIP() << "only root replaces a file of another";
    const fs::path target = Write("report.txt", kOld);
    ASSERT_EQ(chown(target.c_str(), testing::kNobody, testing::kNobody + 1), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(Replace(target), Problem::None);
    EXPECT_EQ(ReadBytes(target), kNew);
    const Stat after = StatOf(target);
    EXPECT_EQ(after.uid, testing::kNobody);
    EXPECT_EQ(after.gid, testing::kNobody + 1);
    EXPECT_EQ(after.mode, 0640u);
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
        {folder / "a", Problem::ReportLinkLoop},
        {folder / "self", Problem::ReportLinkLoop},
        {folder / "self" / "report.txt", Problem::ReportLinkLoop},
        {folder / "nowhere", Problem::ReportFolderMissing},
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
        {existing.string() + "/", Problem::ReportNameEndsInSlash},
        {(folder / "new.txt").string() + "/", Problem::ReportNameEndsInSlash},
        {(folder / "sub").string() + "/", Problem::ReportIsFolder},
    };
    for (const Case& c : cases) EXPECT_EQ(Replace(c.path), c.problem) << c.path;
    EXPECT_EQ(ReadBytes(existing), kOld);
    EXPECT_EQ(Listing(folder), "report.txt/sub/");
}

INSTANTIATE_TEST_SUITE_P(Ways, FileReplacementTest,
                         ::testing::Values(NewFileWay::Unnamed, NewFileWay::Named),
                         [](const auto& info) { return Name(info.param); });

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
