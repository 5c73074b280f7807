// The two programs' command lines as a shell runs them: --help and --version
// answer on standard output and succeed, the window program without any
// display; a usage error exits with 2 and the usage on standard error.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace polyfit::testing {
namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class CommandLine : public ::testing::Test {
  protected:
    // Runs `program` with `args` (already safe for the shell) in an
    // environment of its own.
    Outcome Run(const std::string& environment, const char* program, const std::string& args) {
        const std::string out = (folder_.path() / "out").string();
        const std::string err = (folder_.path() / "err").string();
        const std::string command = "env -i " + environment + " '" + program + "' " + args + " >'" +
                                    out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err)};
    }

  private:
    TempDir folder_;
};

TEST_F(CommandLine, help_and_version_print_to_standard_output_without_a_display) {
    struct Case {
        const char* program;
        const char* args;
        std::string out;  // what standard output starts with
    };
    const std::vector<Case> cases = {
        {POLYFIT_PROGRAM, "--version", "polyfit " POLYFIT_VERSION "\n"},
        {POLYFIT_PROGRAM, "--help", "Χρήση: polyfit [ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ]\n"},
        {POLYFIT_PROGRAM, "-h", "Χρήση: polyfit [ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ]\n"},
        {POLYFIT_PROGRAM, "lab.obs --version", "polyfit " POLYFIT_VERSION "\n"},
        {POLYFIT_BATCH, "--version", "polyfit-batch " POLYFIT_VERSION "\n"},
        {POLYFIT_BATCH, "--help", "Χρήση: polyfit-batch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        // No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM.
        const Outcome o = Run("LC_ALL=C.UTF-8", c.program, c.args);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(CommandLine, the_window_program_refuses_an_unknown_option_or_two_files) {
    struct Case {
        const char* args;
        std::string reason;  // the first line on standard error
    };
    const std::vector<Case> cases = {
        {"--verbose", "polyfit: Άγνωστη επιλογή «--verbose»."},
        {"a.obs b.obs", "polyfit: Δόθηκαν περισσότερα από ένα αρχεία εισόδου."},
        {"a.obs -- -b.obs", "polyfit: Δόθηκαν περισσότερα από ένα αρχεία εισόδου."},
        // Qt's own options, and their values, are no files and no refusal.
        {"-style Fusion --stylesheet=a.qss -reverse a.obs -bogus",
         "polyfit: Άγνωστη επιλογή «-bogus»."},
        {"-style Fusion a.obs b.obs", "polyfit: Δόθηκαν περισσότερα από ένα αρχεία εισόδου."},
        {"a.obs -style", "polyfit: Η επιλογή -style θέλει τιμή."},
    };
    // The refusal needs no display: it comes before Qt looks for one.
    for (const char* environment :
         {"QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(environment) + " polyfit " + c.args);
            const Outcome o = Run(environment, POLYFIT_PROGRAM, c.args);
            EXPECT_EQ(o.status, 2);
            EXPECT_EQ(o.out, "");
            EXPECT_NE(o.err.find(c.reason + "\n\nΧρήση: polyfit [ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ]"),
                      std::string::npos)
                << o.err;
        }
    }
}

// Without any display Qt would abort with its own English advice; the
// program says instead, in one Greek sentence, that there is no graphical
// session and what works without one.
TEST_F(CommandLine, the_window_program_without_a_display_says_so_and_exits_with_1) {
    for (const char* args : {"", "lab.obs", "-style Fusion lab.obs", "-- -platform"}) {
        SCOPED_TRACE(std::string("polyfit ") + args);
        const Outcome o = Run("LC_ALL=C.UTF-8 DISPLAY= WAYLAND_DISPLAY=", POLYFIT_PROGRAM, args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "polyfit: Δεν υπάρχει γραφικό περιβάλλον για να ανοίξει το παράθυρο (δεν "
                         "έχει οριστεί ούτε DISPLAY ούτε WAYLAND_DISPLAY)· χωρίς οθόνη κάνε την "
                         "προσαρμογή με την εντολή polyfit-batch ή με τη σελίδα polyfit.html σε "
                         "έναν περιηγητή.\n");
    }
    // A platform chosen, as tests and remote sessions do, is let through to
    // Qt: here one that does not exist, so Qt itself refuses it.
    const Outcome chosen = Run("LC_ALL=C.UTF-8", POLYFIT_PROGRAM, "-platform none-such");
    EXPECT_EQ(chosen.err.find("γραφικό περιβάλλον"), std::string::npos) << chosen.err;
}

TEST_F(CommandLine, every_line_of_the_usage_fits_a_terminal_of_80_columns) {
    for (const char* program : {POLYFIT_PROGRAM, POLYFIT_BATCH}) {
        const Outcome o = Run("LC_ALL=C.UTF-8", program, "--help");
        std::size_t start = 0;
        while (start < o.out.size()) {
            std::size_t end = o.out.find('\n', start);
            if (end == std::string::npos) end = o.out.size();
            const std::string line = o.out.substr(start, end - start);
            // Characters, not bytes: the usage is Greek.
            int characters = 0;
            for (char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            EXPECT_LE(characters, 80) << program << ": " << line;
            start = end + 1;
        }
    }
}

}  // namespace
}  // namespace polyfit::testing
