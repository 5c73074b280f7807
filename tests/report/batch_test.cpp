// The batch command end to end: its exit statuses, its standard output and
// error, and the report bytes, compared with what the window writes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/adjustment.h"
#include "engine/condition.h"
#include "engine/problems.h"
#include "plot/scene.h"
#include "plot/snapshot.h"
#include "plot/svg_writer.h"
#include "report/report_writer.h"
#include "report/statistics_json.h"
#include "stats/fit_statistics.h"
#include "tests/report/report_test_support.h"

namespace polyfit {
namespace {

namespace fs = std::filesystem;

// What one run of the command left behind. The status stays -1 unless the run ended by an exit of
// its own.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps a text in single quotes for the shell, where a quote inside has to close the string, stand
// escaped and open it again: it's becomes 'it'\''s'. An empty text becomes '', so an empty
// argument still reaches the command.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the real command through a shell, inside the test's temporary folder, so relative names in
// the arguments mean files there. Tests work on copies of the data files, because several of them
// try to make the command overwrite its input.
class BatchTest : public TempFolderTest {
  protected:
    // Runs the command with LC_ALL set to `locale`, in the test's folder,
    // with the file `piped` on a pipe as its standard input, if one is given,
    // and the file `redirected` as its standard input itself.
    Outcome Run(const std::vector<std::string>& args, const std::string& locale = "C",
                const std::string& piped = "", const std::string& redirected = "") {
        std::string command("cd ");
        command.append(Quoted(folder().string())).append(" && ");
        // The pipe binds tighter than the && before it, so cd has taken effect for both cat and
        // the command.
        if (!piped.empty()) command.append("cat ").append(Quoted(piped)).append(" | ");
        // LC_ALL stands directly before the command and holds for it alone. The locale is not
        // quoted, so it has to be a plain name.
        command.append("LC_ALL=").append(locale);
        command.append(" ").append(Quoted(POLYFIT_BATCH));
        for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
        if (!redirected.empty()) command.append(" <").append(Quoted(redirected));
        command += " >out.bin 2>err.bin";
        const int raw = std::system(command.c_str());
        Outcome outcome;
        // The shell passes on the status of its last command, which is the one under test, also
        // behind a pipe.
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadBytes(folder() / "out.bin");
        outcome.err = ReadBytes(folder() / "err.bin");
        // Removed after the run, so the folder holds just what the test and the command put there.
        fs::remove(folder() / "out.bin");
        fs::remove(folder() / "err.bin");
        return outcome;
    }

    // Copies the fixture on the first call and returns the same path afterwards. A second call
    // does not restore a file that has changed in between.
    std::string Input() {
        const fs::path input = folder() / "mean_of_three.obs";
        if (!fs::exists(input)) fs::copy_file(DataPath("mean_of_three.obs"), input);
        return input.string();
    }
};

// The three spellings of the first term must give the same bytes, and a run without trouble says
// nothing on standard error.
TEST_F(BatchTest, report_goes_to_standard_output_byte_for_byte) {
    const std::string expected = ReadBytes(DataPath("mean_of_three.txt"));
    for (const char* terms : {"A1", "1", "a1"}) {
        const Outcome o = Run({"--terms", terms, Input()});
        EXPECT_EQ(o.status, 0) << terms << o.err;
        EXPECT_EQ(o.out, expected) << terms;
        EXPECT_EQ(o.err, "") << terms;
    }
}

// A pipe can be read through once and has no size to ask for, so neither spelling may depend on
// opening the input twice or measuring it first.
TEST_F(BatchTest, reads_standard_input_as_dash_and_a_pipe_given_as_a_path) {
    const std::string expected = ReadBytes(DataPath("mean_of_three.txt"));
    for (const char* input : {"-", "/dev/stdin"}) {
        const Outcome o = Run({"--terms", "A1", input}, "C", Input());
        EXPECT_EQ(o.status, 0) << input << o.err;
        EXPECT_EQ(o.out, expected) << input;
        const Outcome toFile = Run({"--terms", "A1", input, "--output", "r.txt"}, "C", Input());
        EXPECT_EQ(toFile.status, 0) << input << toFile.err;
        EXPECT_EQ(ReadBytes(folder() / "r.txt"), expected) << input;
    }
}

// "-" names no file, but the file behind it is the observations all the same.
TEST_F(BatchTest, the_file_behind_standard_input_is_never_written) {
    // The observations carry an .svg name because --plot refuses other endings as a usage error,
    // with status 2; the third case would then stop before the files are compared.
    const fs::path observations = folder() / "obs.svg";
    fs::copy_file(DataPath("mean_of_three.obs"), observations);
    const std::string before = ReadBytes(observations);
    struct Case {
        std::vector<std::string> args;
        WrittenFile written;
    };
    const std::vector<Case> cases = {
        {{"--terms", "1", "-", "--output", "obs.svg"}, WrittenFile::Report},
        {{"--terms", "1", "/dev/stdin", "--output", "obs.svg"}, WrittenFile::Report},
        {{"--terms", "1", "-", "--output", "r.txt", "--plot", "obs.svg"}, WrittenFile::Picture},
    };
    for (const Case& c : cases) {
        // Redirected, not piped: standard input is the file itself, so the command can find out
        // which file it is.
        const Outcome o = Run(c.args, "C", "", observations.string());
        EXPECT_EQ(o.status, 1) << c.args[2];
        // The whole message is compared, and c.written decides whether it speaks of the report or
        // of the picture.
        EXPECT_EQ(o.err,
                  MessageText(Diagnosis::Of(Problem::WriteIsInput, "obs.svg", c.written)) + "\n");
        EXPECT_EQ(ReadBytes(observations), before) << c.args[2];
    }
}

// A shell may open the observations themselves as standard output: the
// report or the picture written there would overwrite or extend them.
TEST_F(BatchTest, standard_output_that_is_the_input_is_refused_and_the_observations_stay) {
    const fs::path observations = folder() / "in.obs";
    fs::copy_file(DataPath("mean_of_three.obs"), observations);
    const std::string before = ReadBytes(observations);
    struct Case {
        const char* args;
        WrittenFile written;
    };
    // 1<> opens the file for reading and writing without emptying it, and 1>> appends. A plain >
    // would have the shell empty the observations before the command starts, and nothing would be
    // left to protect.
    const std::vector<Case> cases = {
        {"--terms 1,2 in.obs 1<>in.obs", WrittenFile::Report},
        {"--terms 1 --output - in.obs 1<>in.obs", WrittenFile::Report},
        {"--terms 1 --output r.txt --plot - in.obs 1<>in.obs", WrittenFile::Picture},
        {"--terms 1 - <in.obs 1<>in.obs", WrittenFile::Report},
        {"--terms 1 in.obs 1>>in.obs", WrittenFile::Report},
        {"--terms 1 ./in.obs 1<>in.obs", WrittenFile::Report},
    };
    for (const Case& c : cases) {
        // Run() cannot serve here, since it sends standard output to a file of its own. The
        // arguments go in unquoted so that the shell carries out their redirections.
        const std::string command = "cd " + Quoted(folder().string()) + " && LC_ALL=C " +
                                    Quoted(POLYFIT_BATCH) + " " + c.args + " 2>err.bin";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << c.args;
        // The message gives the full path of the file behind standard output, also where the input
        // was typed as ./in.obs or came in as a dash.
        EXPECT_EQ(ReadBytes(folder() / "err.bin"),
                  MessageText(Diagnosis::Of(Problem::WriteIsInput, observations.string(),
                                            c.written)) +
                      "\n")
            << c.args;
        EXPECT_EQ(ReadBytes(observations), before) << c.args;
        // Concerns the third case: the report has its own file there, yet it must not be written
        // when the picture is refused.
        EXPECT_FALSE(fs::exists(folder() / "r.txt")) << c.args;
    }
}

// A title's escape sequence reaches a terminal as codes to read, not as
// orders that retitle or recolour it; a file receives the title's bytes.
TEST_F(BatchTest, a_terminal_is_shown_the_control_characters_of_a_title_by_their_codes) {
    const fs::path observations = folder() / "title.obs";
    std::string obs = ReadBytes(DataPath("mean_of_three.obs"));
    // ESC ]0; up to the BEL sets a terminal's title, and the bytes C2 9B are U+009B, which opens a
    // colour sequence like ESC [. The literal is split because \x would otherwise take the digits
    // 31 into the same escape.
    const std::string title = "\x1B]0;hacked\a\xC2\x9B" "31mred";
    // The first line of an observation file is its title; just that line is replaced.
    obs.replace(0, obs.find('\n'), title);
    {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before the command reads it.
        std::ofstream(observations, std::ios::binary) << obs;
    }
    // Run() sends standard output to a file, and there the title must arrive byte for byte.
    const Outcome toFile = Run({"--terms", "1", observations.string()});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_NE(toFile.out.find(title), std::string::npos);
    // `script` gives the command a terminal of its own; what it prints
    // there comes back here.
    const std::string command = "cd " + Quoted(folder().string()) +
                                " && LC_ALL=C script -qec " +
                                Quoted(Quoted(POLYFIT_BATCH) + " --terms 1 title.obs") +
                                " /dev/null >tty.bin 2>&1 </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string shown = ReadBytes(folder() / "tty.bin");
    // The two bytes C2 9B are one character and come out as one code, <U+009B>, not as two.
    EXPECT_NE(shown.find("<U+001B>]0;hacked<U+0007><U+009B>31mred"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1B'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << shown;
}

// A file size limit (ulimit -f) once killed the command with SIGXFSZ and no
// word; the write now fails like any other, the old file kept.
TEST_F(BatchTest, a_file_size_limit_fails_the_write_and_keeps_the_old_file) {
    const std::string input = folder().string() + "/many.obs";
    // The old file holds a copy of the observations, which gives the last check something to
    // compare it with.
    fs::copy_file(Input(), folder() / "keep.txt");
    {
        std::ofstream out(input, std::ios::binary);
        // 400 records have to make a report larger than the limit set below. The input is written
        // beforehand, from this process, to which the limit does not apply.
        out << testing::RecordsFile(400);
    }
    // ulimit works in the shell that system() starts and in what that shell runs, so the test
    // itself stays unlimited.
    const std::string command = "cd " + Quoted(folder().string()) + " && ulimit -f 2 && " +
                                Quoted(POLYFIT_BATCH) + " --terms A1,A2 " + Quoted(input) +
                                " --output keep.txt 2>err.bin";
    const int raw = std::system(command.c_str());
    // A shell that remains the command's parent reports a signal as 128 plus its number; the check
    // for status 1 catches that form.
    ASSERT_TRUE(WIFEXITED(raw)) << "killed by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(ReadBytes(folder() / "err.bin"),
              MessageText(Diagnosis::Of(Problem::WriteTooLarge, "keep.txt")) + "\n");
    EXPECT_EQ(ReadBytes(folder() / "keep.txt"), ReadBytes(Input()));
}

// A shell left standing in a folder that was deleted: no absolute name, and
// no file can be made there. The message says the folder is missing.
TEST_F(BatchTest, a_deleted_working_folder_is_named_as_missing) {
    // The input is named by its path in the test's folder, because a relative name would lead
    // nowhere from the deleted one.
    const std::string input = Input();
    for (const bool plot : {false, true}) {
        // The shell enters the folder and removes it from under itself. Standard error goes to a
        // full path, since err.bin could not be created there either.
        std::string command =
            "cd " + Quoted(folder().string()) + " && mkdir gone && cd gone && rmdir ../gone && " +
            Quoted(POLYFIT_BATCH) + " --terms A1 " + Quoted(input) + " --output r.txt" +
            (plot ? " --plot p.svg" : "") + " 2>" + Quoted((folder() / "err.bin").string());
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << "killed";
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        // The message is the same with and without --plot: it names the report's file, and nothing
        // about the picture follows it.
        EXPECT_EQ(ReadBytes(folder() / "err.bin"),
                  MessageText(Diagnosis::Of(Problem::WriteFolderMissing, "r.txt")) + "\n");
    }
}

// The Greek capital alpha looks like the Latin A, and a Greek keyboard types it.
TEST_F(BatchTest, terms_typed_with_a_greek_alpha_are_the_same_terms) {
    const Outcome latin = Run({"--terms", "A1,a2", Input()});
    const Outcome greek = Run({"--terms", "\u03911,\u03B12", Input()});
    EXPECT_EQ(greek.status, 0) << greek.err;
    EXPECT_EQ(greek.out, latin.out);
}

TEST_F(BatchTest, a_folder_behind_standard_input_is_called_standard_input) {
    // The shell can open a folder for reading, so the command does start and has to notice by
    // itself what its input is. The message names standard input, not the folder's path.
    const Outcome o = Run({"--terms", "A1", "-"}, "C", "", folder().string());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Το αρχείο εισόδου είναι φάκελος και όχι αρχείο:\nτυπική είσοδος (-)\n");
}

TEST_F(BatchTest, report_goes_to_the_output_file_and_nothing_to_standard_output) {
    // Also shows that --terms=A1 works like the two-word form and that an option may follow the
    // input.
    const Outcome o = Run({"--terms=A1", Input(), "--output", "report.txt"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ReadBytes(folder() / "report.txt"), ReadBytes(DataPath("mean_of_three.txt")));
}

// Swapping every point for a comma is right just as long as the fixture's report uses points for
// decimals alone; a full stop in its title would break the comparison.
TEST_F(BatchTest, a_greek_locale_writes_decimal_commas) {
    std::string expected = ReadBytes(DataPath("mean_of_three.txt"));
    for (char& c : expected) {
        if (c == '.') c = ',';
    }
    const Outcome o = Run({"--terms", "A1", Input()}, "el_GR.UTF-8");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, expected);
}

TEST_F(BatchTest, writes_the_bytes_of_the_window_for_the_same_fit) {
    FitState window;
    ResetOnLoad(window);
    ASSERT_TRUE(testing::Compute(window, Input(), {1, 2}).diagnosis.ok());
    window.OutputPath = (folder() / "window.txt").string();
    // The separator is given as a point to match the C locale in which Run() starts the command.
    ASSERT_TRUE(WriteReport(window, '.'));

    const Outcome o = Run({"--terms", "A1,A2", Input()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, ReadBytes(window.OutputPath));
}

// Lost digits earn one line on standard error after the report; the report
// and the exit status are those of a run that warns of nothing.
TEST_F(BatchTest, warns_of_lost_digits_in_one_line_and_leaves_the_report_as_it_is) {
    const std::string input = (folder() / "Wampler1.obs").string();
    fs::copy_file(fs::path(POLYFIT_TEST_DATA) / "nist" / "Wampler1.obs", input);
    FitState window;
    ResetOnLoad(window);
    // The same six terms go to the command below as 1,2,5,7,9,11; the two lists have to change
    // together.
    for (int k : {1, 2, 5, 7, 9, 11}) SetTermSelected(window, k, true);
    window.InputPath = input;
    std::int16_t u = CountSelectedTerms(window);
    const Diagnosis run = RunAdjustment(window, u);
    ASSERT_TRUE(run.ok());
    const std::optional<LostDigitsWarning> lost = LostDigits(run, window);
    ASSERT_TRUE(lost.has_value());
    // The command line's own cure: --precise, not the window's check box.
    const std::string inWindow = MessageText(*lost);
    // MessageText takes no surface as an argument, so the setting is shared by the whole process.
    // It has to go back to Window before the test goes on, or later tests would compare texts
    // worded for the command line.
    SetMessageSurface(MessageSurface::CommandLine);
    const std::string warning = MessageText(*lost);
    SetMessageSurface(MessageSurface::Window);
    EXPECT_NE(warning.find("δώσε και το --precise"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("τσέκαρε"), std::string::npos) << warning;
    EXPECT_EQ(inWindow.find("--precise"), std::string::npos) << inWindow;
    EXPECT_NE(inWindow.find("τσέκαρε το «Ακριβής υπολογισμός»"), std::string::npos) << inWindow;
    const std::string report = RenderReport(window, '.');

    // The report goes to standard output and the warning to standard error, so a redirected report
    // stays free of it; the status is still 0.
    const Outcome shown = Run({"--terms", "1,2,5,7,9,11", input});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, report);
    EXPECT_EQ(shown.err, warning + "\n");

    const Outcome written = Run({"--terms", "1,2,5,7,9,11", input, "--output", "report.txt"});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, warning + "\n");
    EXPECT_EQ(ReadBytes(folder() / "report.txt"), report);
}

// --precise: the window's precise computation, the same report format; far
// from zero it fits what the default refuses, and Wampler1 keeps every digit
// and so is not warned about.
TEST_F(BatchTest, precise_fits_what_the_default_refuses_in_the_windows_bytes) {
    const std::string input = (folder() / "years.obs").string();
    fs::copy_file(fs::path(POLYFIT_TEST_DATA) / "precise" / "years.obs", input);
    FitState window;
    ResetOnLoad(window);
    for (int k : {1, 2, 5, 7, 9}) SetTermSelected(window, k, true);
    window.InputPath = input;
    window.PreciseComputation = true;
    std::int16_t u = CountSelectedTerms(window);
    ASSERT_TRUE(RunAdjustment(window, u).ok());

    // Status 1 without the option shows that the file really needs --precise; otherwise the
    // success below would prove little.
    EXPECT_EQ(Run({"--terms", "1,2,5,7,9", input}).status, 1);
    const Outcome o = Run({"--terms", "1,2,5,7,9", "--precise", input});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, RenderReport(window, '.'));
    EXPECT_EQ(o.err, "");
    // An option given twice is a usage error even where the second one would change nothing.
    EXPECT_EQ(Run({"--precise", "--terms", "1,2,5,7,9", input, "--precise"}).status, 2);

    const std::string wampler = (folder() / "Wampler1.obs").string();
    fs::copy_file(fs::path(POLYFIT_TEST_DATA) / "nist" / "Wampler1.obs", wampler);
    // The same file and terms bring the lost digits warning without --precise, as the test before
    // this one shows.
    const Outcome exact = Run({"--terms", "1,2,5,7,9,11", wampler, "--precise"});
    EXPECT_EQ(exact.status, 0);
    EXPECT_EQ(exact.err, "");
}

// The σ column of all ones: the fixture's report to the byte, and χ² with
// its meaning on a line of standard error of its own.
TEST_F(BatchTest, a_sigma_column_of_ones_keeps_the_report_and_adds_the_chi_square_line) {
    const std::string input = (folder() / "sigmas.obs").string();
    {
        std::ofstream file(input, std::ios::binary);
        // The values 1, 2 and 3 have the mean 2, so χ² = 1 + 0 + 1 = 2 with ν = 3 - 1 = 2. For two
        // degrees of freedom P is exp(-χ²/2) = exp(-1) = 0.37, as in the expected line.
        file << "Τρεις μετρήσεις\n1, σ\n1, 1, 1\n2, 2, 1\n3, 3, 1\n999, 0, 0\n";
    }
    const Outcome o = Run({"--terms", "A1", input});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, ReadBytes(DataPath("mean_of_three.txt")));
    EXPECT_EQ(o.err,
              "χ² = 2.00, ν = 2, χ²/ν = 1.00, P = 0.37: Το P είναι από 5 % έως 95 %: η διασπορά "
              "των μετρήσεων γύρω από την προσαρμογή συμφωνεί με τις αβεβαιότητες σ που "
              "δόθηκαν.\n");
}

// A3 is a term that exists, so the command line is accepted; it takes the data, which have one
// variable, to refuse it. Hence status 1 and not 2, and no report file.
TEST_F(BatchTest, a_refused_run_shows_its_message_unchanged_and_writes_nothing) {
    const Outcome o = Run({"--terms", "A1,A3", Input(), "--output", "report.txt"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, MessageText(Diagnosis::Of(Problem::YTermsForOneVariable)) + "\n");
    EXPECT_FALSE(fs::exists(folder() / "report.txt"));
}

TEST_F(BatchTest, a_missing_input_file_fails_with_its_message) {
    const Outcome o = Run({"--terms", "A1", "nowhere.obs"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("nowhere.obs"), std::string::npos) << o.err;
}

// The input is given by its path in the folder and the output as ./mean_of_three.obs, so comparing
// the two names as text would miss that they are one file.
TEST_F(BatchTest, output_naming_the_input_is_refused_and_the_observations_stay) {
    const std::string input = Input();
    const std::string before = ReadBytes(input);
    const Outcome o = Run({"--terms", "A1", input, "--output", "./mean_of_three.obs"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("αρχείο εισόδου"), std::string::npos) << o.err;
    EXPECT_EQ(ReadBytes(input), before);
}

TEST_F(BatchTest, usage_errors_exit_with_2_and_the_usage_text) {
    const std::string input = Input();
    // The link's target does not exist, so the command has to follow the link by name to see that
    // both outputs would end up in n.svg.
    fs::create_symlink("n.svg", folder() / "l2.svg");
    // Faults that show on the command line itself: something missing, empty, given twice or
    // unknown, a term outside those on offer or written with a leading zero, and two outputs meant
    // for one place.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {input},
        {"--terms", "A1"},
        {"--terms"},
        {"--terms", "", input},
        {"--terms", "A16", input},
        {"--terms", "0", input},
        {"--terms", "A01", input},
        {"--terms", "A1,,A2", input},
        {"--terms", "A1", "--terms", "A2", input},
        {"--terms", "A1", input, input},
        {"--terms", "A1", "--verbose", input},
        {"--terms", "A1", input, "--output"},
        {"--terms", "A1", input, "--output="},
        {"--terms", "A1", input, "--plot="},
        {"--terms", "A1", input, "--plot", "fit.png"},
        {"--terms", "A1", input, "--plot", "a.svg", "--plot", "b.svg"},
        {"--terms", "A1", input, "--plot", "same.svg", "--output", "./same.svg"},
        // Through a link to a file not made yet: "l2.svg -> n.svg".
        {"--terms", "A1", input, "--output", "l2.svg", "--plot", "n.svg"},
        {"--terms", "A1", input, "--output", "n.svg", "--plot", "l2.svg"},
        // The picture on standard output needs the report elsewhere.
        {"--terms", "A1", input, "--plot", "-"},
        {"--terms", "A1", input, "--plot", "-", "--output", "-"},
    };
    for (const auto& args : cases) {
        std::string shown;
        // The brackets make an empty argument visible in a failure: [--terms][] and then the
        // input.
        for (const std::string& a : args) shown.append("[").append(a).append("]");
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, 2) << shown;
        EXPECT_EQ(o.out, "") << shown;
        EXPECT_NE(o.err.find("Χρήση: polyfit-batch"), std::string::npos) << shown << o.err;
    }
    // Neither order of the two linked names may have created the target before the refusal.
    EXPECT_FALSE(fs::exists(folder() / "n.svg"));
}

// "-" as an output is standard output, by the usual convention, and no file
// named "-" is made.
TEST_F(BatchTest, a_dash_as_the_report_or_the_picture_is_standard_output) {
    const std::string report = ReadBytes(DataPath("mean_of_three.txt"));
    const Outcome o = Run({"--terms", "A1", Input(), "--output", "-"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, report);
    const Outcome picture = Run({"--terms", "A1", Input(), "--output", "r.txt", "--plot", "-"});
    EXPECT_EQ(picture.status, 0) << picture.err;
    // rfind with position 0 can match at the start alone, so this asks whether the output begins
    // with the XML declaration.
    EXPECT_EQ(picture.out.rfind("<?xml", 0), 0u) << picture.out.substr(0, 40);
    EXPECT_EQ(ReadBytes(folder() / "r.txt"), report);
    EXPECT_FALSE(fs::exists(folder() / "-"));
}

TEST_F(BatchTest, plot_writes_the_windows_picture_as_svg_beside_the_report) {
    FitState window;
    ResetOnLoad(window);
    ASSERT_TRUE(testing::Compute(window, Input(), {1, 2}).diagnosis.ok());
    const auto fit = plot::TakeSnapshot(window);
    ASSERT_TRUE(fit);

    for (const char* locale : {"C", "el_GR.UTF-8"}) {
        // The separator expected from the library has to follow the locale given to the command,
        // in the report as well as in the picture.
        const char separator = std::string(locale) == "C" ? '.' : ',';
        // The ending is accepted in capitals too. The second pass writes over the picture of the
        // first, so it also covers replacing an existing file.
        const Outcome o = Run({"--terms", "A1,A2", Input(), "--plot", "fit.SVG"}, locale);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, RenderReport(window, separator));
        // 1000 × 700 is the size at which the command draws; changing it there means changing it
        // here.
        EXPECT_EQ(ReadBytes(folder() / "fit.SVG"),
                  plot::RenderSvg(plot::BuildScene(*fit, 1000, 700, separator)))
            << locale;
    }
}

TEST_F(BatchTest, plot_is_refused_over_the_input_and_after_a_refused_run) {
    // An observation file that happens to end in ".svg".
    const std::string input = (folder() / "data.svg").string();
    fs::copy_file(DataPath("mean_of_three.obs"), input);
    const std::string before = ReadBytes(input);
    const Outcome o = Run({"--terms", "A1", input, "--plot", "./data.svg"});
    EXPECT_EQ(o.status, 1);
    // The message repeats the path as it was typed, with the ./ in front, although the input was
    // given differently.
    EXPECT_EQ(o.err, MessageText(Diagnosis::Of(Problem::WriteIsInput, "./data.svg",
                                               WrittenFile::Picture)) +
                         "\n");
    EXPECT_NE(o.err.find("Η εικόνα δεν γράφτηκε"), std::string::npos) << o.err;
    EXPECT_EQ(ReadBytes(input), before);

    // Refused because A3 does not fit data of one variable; the picture must not appear when there
    // is no fit to draw.
    const Outcome refused = Run({"--terms", "A1,A3", Input(), "--plot", "fit.svg"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(fs::exists(folder() / "fit.svg"));
}

TEST_F(BatchTest, plot_and_report_behind_two_link_loops_are_not_taken_for_one_file) {
    // Neither name resolves to a file, so neither can be the other: the
    // report's own write tells what it met.
    fs::create_symlink("loop2", folder() / "loop1");
    // Each link of a pair points to the other, so resolving either fails. Two failed look-ups must
    // not count as the same file, which would end in a usage error with status 2.
    fs::create_symlink("loop1", folder() / "loop2");
    fs::create_symlink("knot2.svg", folder() / "knot1.svg");
    fs::create_symlink("knot1.svg", folder() / "knot2.svg");
    const Outcome o = Run({"--terms", "A1", Input(), "--output", "loop1", "--plot", "knot1.svg"});
    EXPECT_EQ(o.status, 1) << o.err;
    // Comparing the whole text also rules out a second message about knot1.svg.
    EXPECT_EQ(o.err, MessageText(Diagnosis::Of(Problem::WriteLinkLoop, "loop1")) + "\n");
}

// Each cause of a failed write must speak of the picture when a picture was being written, with no
// word left over from the report's version.
TEST(PictureMessages, say_the_report_causes_of_the_picture) {
    for (Problem p :
         {Problem::WriteIsInput, Problem::WriteIsFolder, Problem::WriteNotAFile,
          Problem::WriteFolderMissing, Problem::WriteNoPermission, Problem::WriteDiskFull,
          Problem::WriteTooLarge, Problem::WriteFailed, Problem::WriteCannotReplace,
          Problem::WriteNotWritable, Problem::WriteLinkLoop, Problem::WriteNameEndsInSlash}) {
        // A path that holds the report's own words stays as it is.
        const std::string path = "/tmp/αναφορά εξόδου.svg";
        const std::string text = MessageText(Diagnosis::Of(p, path, WrittenFile::Picture));
        // The path is cut out before the search, because it holds the very words that the message
        // itself must not contain.
        const std::string rest =
            text.substr(0, text.find(path)) + text.substr(text.find(path) + path.size());
        EXPECT_NE(text.find(path), std::string::npos) << text;
        // Searches for the stem, so the other cases of the Greek noun are caught as well.
        EXPECT_EQ(rest.find("αναφορ"), std::string::npos) << text;
        EXPECT_EQ(rest.find("εξόδου"), std::string::npos) << text;
        EXPECT_NE(rest.find("εικόνα"), std::string::npos) << text;
    }
}

// Help that was asked for goes to standard output with status 0; after a usage error the same text
// goes to standard error with status 2.
TEST_F(BatchTest, help_prints_the_usage_text_and_succeeds) {
    const Outcome o = Run({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("Χρήση: polyfit-batch", 0), 0u) << o.out;
    EXPECT_EQ(o.err, "");
}

TEST_F(BatchTest, an_input_named_like_an_option_is_read_after_the_double_dash) {
    fs::copy_file(DataPath("mean_of_three.obs"), folder() / "-data.obs");
    // After the double dash a leading - no longer makes an option, so the name can be given
    // without ./ in front.
    const Outcome o = Run({"--terms", "A1", "--", "-data.obs"});
    EXPECT_EQ(o.status, 0) << o.err;
    // The report's lines end in CR LF, so the text before the first CR is its first line, the
    // title.
    EXPECT_EQ(o.out.substr(0, o.out.find('\r')), "Τρεις μετρήσεις");
}


// The statistics: --json beside the report, which stays the same bytes.
class BatchStatisticsTest : public BatchTest {
  protected:
    // Like Input(), copies once and keeps the file, so a test can call it for the path as often as
    // it likes.
    std::string Pendulum() {
        const fs::path input = folder() / "pendulum.obs";
        if (!fs::exists(input)) fs::copy_file(testing::DataPath("stats/pendulum.obs"), input);
        return input.string();
    }
    // What the library gives for the same run and options.
    std::string Expected(const std::string& input, const std::vector<int>& terms,
                         const stats::StatisticsOptions& options) {
        FitState state;
        state.InputPath = input;
        // Deselects the terms one by one first, so the fit has exactly those asked for, whatever a
        // new FitState starts with. Terms count from 1 up to and including kTermCount.
        for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, false);
        for (int k : terms) SetTermSelected(state, k, true);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(RunAdjustment(state, static_cast<std::int16_t>(terms.size())).ok());
        return StatisticsJson(stats::StatisticsOf(state, options));
    }
};

TEST_F(BatchStatisticsTest, json_beside_the_report_leaves_the_report_as_it_was) {
    const Outcome plain = Run({"--terms", "1,2,5", Pendulum()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Outcome both = Run({"--terms", "1,2,5", Pendulum(), "--json", "fit.json", "--at", "1.5",
                              "--at", "0.3", "--level", "0.99"});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, plain.out);
    stats::StatisticsOptions options;
    options.level = 0.99;
    // The points keep the order of the command line, 1.5 before 0.3. With one variable y is 0.0.
    options.at = {{1.5, 0.0}, {0.3, 0.0}};
    EXPECT_EQ(ReadBytes(folder() / "fit.json"), Expected(Pendulum(), {1, 2, 5}, options));
    // On standard output the statistics stand alone; the report goes to its file.
    const Outcome alone = Run({"--terms", "1,2,5", Pendulum(), "--json", "-", "--output", "r.txt"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.out, Expected(Pendulum(), {1, 2, 5}, {}));
    EXPECT_EQ(ReadBytes(folder() / "r.txt"), plain.out);
    // With the JSON on standard output and no --output, the report is left out and not mixed in
    // with it.
    const Outcome noReport = Run({"--terms", "1,2,5", Pendulum(), "--json", "-"});
    EXPECT_EQ(noReport.out, alone.out);
}

TEST_F(BatchStatisticsTest, absolute_sigma_and_the_sigma_of_a_new_observation) {
    const fs::path input = folder() / "weighted.obs";
    fs::copy_file(testing::DataPath("stats/weighted.obs"), input);
    const Outcome o = Run({"--terms", "A1,A2", input.string(), "--json", "-", "--absolute-sigma",
                           "--at", "2.5", "--new-sigma", "0.05"});
    EXPECT_EQ(o.status, 0) << o.err;
    stats::StatisticsOptions options;
    options.absoluteSigma = true;
    options.newSigma = 0.05;
    options.at = {{2.5, 0.0}};
    EXPECT_EQ(o.out, Expected(input.string(), {1, 2}, options));
    // Looked for as text too: the comparison above would still hold if the library ignored the
    // options on both sides.
    EXPECT_NE(o.out.find("\"absolute_sigma\":true"), std::string::npos);
    EXPECT_NE(o.out.find("\"new_sigma\":0.05}"), std::string::npos);
    EXPECT_NE(o.out.find("\"chi2_dof\":4"), std::string::npos);
}

TEST_F(BatchStatisticsTest, refuses_what_it_cannot_do_and_says_why) {
    struct Case {
        std::vector<std::string> args;
        Diagnosis expected;
        int status;
    };
    // Builds a diagnosis whose message quotes an argument; it goes into field, whereas
    // Diagnosis::Of takes a path as its second argument.
    auto usage = [](Problem p, const std::string& field = "") {
        Diagnosis d = Diagnosis::Of(p);
        d.field = field;
        return d;
    };
    const std::string in = Pendulum();
    // Status 2 is for what the command line alone gives away; status 1 is for what shows against
    // the input. The point 1,2 is well formed, and is refused because the data have no y. Writing
    // the JSON over the input counts as a failed write.
    const std::vector<Case> cases = {
        {{"--at", "1.5"}, usage(Problem::UsageStatisticsWithoutJson, "--at"), 2},
        {{"--absolute-sigma"}, usage(Problem::UsageStatisticsWithoutJson, "--absolute-sigma"), 2},
        {{"--json", "-", "--level", "0.8"}, usage(Problem::UsageLevelNotOffered, "0.8"), 2},
        {{"--json", "-", "--level", "0.95", "--level=0.99"}, usage(Problem::UsageOptionTwice, "--level"), 2},
        {{"--json", "-", "--at", "1,5x"}, usage(Problem::UsagePointNotNumbers, "1,5x"), 2},
        {{"--json", "-", "--at", "1,2,3"}, usage(Problem::UsagePointNotNumbers, "1,2,3"), 2},
        {{"--json", "-", "--new-sigma", "-1"}, usage(Problem::UsageNewSigmaNotPositive, "-1"), 2},
        {{"--json", "-", "--output", "-"}, usage(Problem::UsageJsonWithReportOnStandardOutput), 2},
        {{"--json", "-", "--output", "r.txt", "--plot", "-"},
         usage(Problem::UsageJsonWithReportOnStandardOutput), 2},
        {{"--json", "r.txt", "--output", "r.txt"}, Diagnosis::Of(Problem::UsageJsonIsAnotherFile, "r.txt"), 2},
        {{"--json", "-", "--at", "1,2"}, usage(Problem::PointHasY, "1,2"), 1},
        {{"--json", in}, Diagnosis::Of(Problem::WriteIsInput, in, WrittenFile::Statistics), 1},
    };
    for (const Case& c : cases) {
        // Each case's arguments are added to a command that would succeed without them, so the
        // failure comes from the addition.
        std::vector<std::string> args = {"--terms", "1,2", in};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, c.status) << c.args[0] << ' ' << c.args.back();
        // Searched for and not compared whole, since the usage text stands beside the message
        // after a usage error.
        EXPECT_NE(o.err.find(MessageText(c.expected)), std::string::npos)
            << c.args.back() << ": " << o.err;
        if (c.status == 1 && c.expected.problem != Problem::WriteIsInput) {
            EXPECT_EQ(o.out, "");
        }
    }
    EXPECT_NE(MessageText(Diagnosis::Of(Problem::WriteIsInput, in, WrittenFile::Statistics))
                  .find("στατιστικών"),
              std::string::npos);
}

// In --at the comma parts x from y, so 1.5 alone lacks its y here. The run is refused with nothing
// on standard output, though the JSON was meant to go there.
TEST_F(BatchStatisticsTest, a_point_of_two_variables_needs_its_y) {
    const fs::path input = folder() / "surface.obs";
    fs::copy_file(testing::DataPath("stats/surface.obs"), input);
    Diagnosis needs = Diagnosis::Of(Problem::PointNeedsY);
    needs.field = "1.5";
    const Outcome o = Run({"--terms", "1,2,3", input.string(), "--json", "-", "--at", "1.5"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, MessageText(needs) + "\n");
    EXPECT_EQ(o.out, "");
    const Outcome good = Run({"--terms", "1,2,3", input.string(), "--json", "-", "--at", "1.5,0.5"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_NE(good.out.find("\"predictions\":[{\"x\":1.5,\"y\":0.5,"), std::string::npos);
}

// The reference's example of reading the JSON in Python, run as it stands.
TEST_F(BatchStatisticsTest, the_references_python_example_reads_it) {
    // command -v fails when there is no python3 on the PATH; the test is then skipped, not failed.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::string readme = ReadBytes(fs::path(POLYFIT_SOURCE_DIR) / "docs" / "reference.md");
    // An invisible marker in the reference picks out the example. Moving or rewording it there
    // fails the next check.
    const std::size_t marker = readme.find("<!-- json-example -->\n```python\n");
    ASSERT_NE(marker, std::string::npos);
    // The code starts after the line break that ends the opening fence and runs up to the next
    // fence.
    const std::size_t start = readme.find('\n', readme.find("```python", marker)) + 1;
    const std::string example = readme.substr(start, readme.find("```", start) - start);
    // Called for the copy it makes, since the example reads the file by name from the folder it
    // runs in; the returned path is not needed.
    Pendulum();
    const fs::path bin = folder() / "bin";
    fs::create_directory(bin);
    // The example calls the command by its plain name, so a link of that name is put into a folder
    // that comes first on the PATH.
    fs::create_symlink(POLYFIT_BATCH, bin / "polyfit-batch");
    // The added line prints a variable that the example must have set, which lets the last check
    // see its value.
    WriteBytes(folder() / "example.py", example + "print('marked', marked)\n");
    const std::string command = "cd " + Quoted(folder().string()) + " && PATH=" +
                                Quoted(bin.string()) + ":\"$PATH\" python3 example.py >out.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(folder() / "out.txt");
    const std::string out = ReadBytes(folder() / "out.txt");
    EXPECT_NE(out.find("A2: 4.0339 ± 0.066"), std::string::npos) << out;
    EXPECT_NE(out.find("kept: ['A1', 'A2']"), std::string::npos) << out;
    EXPECT_NE(out.find("f(1.5) = 6.0310"), std::string::npos) << out;
    EXPECT_NE(out.find("marked [8]"), std::string::npos) << out;
}

// Tables: a logger's CSV by column numbers, a Greek spreadsheet's by the
// header's proposal, each the report of the same observations in an
// observation file; the observation file written instead; a bad table's
// line and column with every output untouched.
TEST_F(BatchTest, fits_a_table_as_the_same_observation_file) {
    WriteBytes(folder() / "same.obs", "logger\n1\n0.1, 0.049\n0.2, 0.196\n0.3, 0.441\n999, 0\n");
    WriteBytes(folder() / "logger.csv",
               "# logger 7\ntime,channel,h\n0.1,A,0.049\n0.2,A,0.196\n0.3,B,0.441\n");
    WriteBytes(folder() / "greek.tab", "t (s)\th (m)\n0,1\t0,049\n0,2\t0,196\n0,3\t0,441\n");
    const Outcome expected = Run({"--terms", "A1,A2", "same.obs"});
    ASSERT_EQ(expected.status, 0) << expected.err;
    // The channel column holds letters, so x and the value are picked by number, 1 and 3. No title
    // is given, and the report's is still "logger", from the file's name.
    const Outcome logger = Run({"--terms", "A1,A2", "--x", "1", "--value", "3", "logger.csv"});
    EXPECT_EQ(logger.status, 0) << logger.err;
    EXPECT_EQ(logger.out, expected.out);
    // No columns are named, so they come from the proposal; the decimal commas must be read as 0.1
    // and not as two fields. The title has to be given, as the file is called greek.
    const Outcome greek = Run({"--terms", "A1,A2", "--title", "logger", "greek.tab"});
    EXPECT_EQ(greek.status, 0) << greek.err;
    EXPECT_EQ(greek.out, expected.out);

    // Without --terms the table is converted and not fitted, so nothing appears on standard
    // output. The columns are chosen by their header names this time.
    const Outcome saved = Run({"--save-observations", "saved.obs", "logger.csv", "--x", "time",
                               "--value", "h"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(ReadBytes(folder() / "saved.obs"), ReadBytes(folder() / "same.obs"));
    // With a dash the observations take standard output, so the report needs a file of its own.
    const Outcome beside = Run({"--terms", "A1,A2", "--table", "--x", "1", "--value", "3",
                                "logger.csv", "--output", "report.txt", "--save-observations", "-"});
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(beside.out, ReadBytes(folder() / "same.obs"));
    EXPECT_EQ(ReadBytes(folder() / "report.txt"), expected.out);
}

TEST_F(BatchTest, a_bad_table_names_its_line_and_column_and_writes_nothing) {
    // Lines count from 1 with the header included, so the sixth is 5;δύο. The four good rows
    // before it make sure that the error comes in the middle of reading.
    WriteBytes(folder() / "bad.csv", "x;y\n1;2\n2;3\n3;4\n4;5\n5;δύο\n");
    // An older report stands in the way, to show that the output is not opened or emptied before
    // the table has been read.
    WriteBytes(folder() / "report.txt", "old report");
    const Outcome o = Run({"--terms", "A1", "bad.csv", "--output", "report.txt", "--plot", "p.svg",
                           "--save-observations", "saved.obs"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Γραμμή 6, στήλη 2: το «δύο» δεν είναι αριθμός.\n");
    EXPECT_EQ(ReadBytes(folder() / "report.txt"), "old report");
    EXPECT_FALSE(fs::exists(folder() / "p.svg"));
    EXPECT_FALSE(fs::exists(folder() / "saved.obs"));
    // A missing column shows when the table is read, hence status 1; --x for an observation file
    // is wrong use of the option, hence status 2.
    const Outcome column = Run({"--terms", "A1", "--x", "z", "--value", "2", "bad.csv"});
    EXPECT_EQ(column.status, 1);
    EXPECT_NE(column.err.find("Δεν υπάρχει στήλη «z»"), std::string::npos) << column.err;
    const Outcome forFile = Run({"--terms", "A1", "--x", "1", Input()});
    EXPECT_EQ(forFile.status, 2);
    EXPECT_NE(forFile.err.find("Η επιλογή --x ισχύει μόνο για πίνακα"), std::string::npos);
    const Outcome overInput = Run({"--save-observations", "bad.csv", "bad.csv"});
    EXPECT_EQ(overInput.status, 2);
}

// The README's Greek spreadsheet, fitted by its own commands: the same
// report as its observation file, which the third command writes.
TEST_F(BatchTest, the_readmes_spreadsheet_fits_as_its_observation_file) {
    const std::string readme = ReadBytes(fs::path(POLYFIT_SOURCE_DIR) / "README.md");
    const std::size_t section = readme.find("## Από λογιστικό φύλλο");
    ASSERT_NE(section, std::string::npos);
    // The table is the first indented block under the heading that begins with a quotation mark.
    // The + 1 steps over the line break, so at stands on the first indented line.
    std::size_t at = readme.find("\n    \"", section) + 1;
    std::string table;
    // Takes lines as long as they are indented by four spaces and strips those; the first line
    // without them ends the table.
    while (readme.compare(at, 4, "    ") == 0) {
        const std::size_t end = readme.find('\n', at);
        table += readme.substr(at + 4, end - at - 4) + "\n";
        at = end + 1;
    }
    WriteBytes(folder() / "pendulum.csv", table);
    const Outcome proposed = Run({"--terms", "A1,A2", "pendulum.csv"});
    EXPECT_EQ(proposed.status, 0) << proposed.err;
    // Numbers and header names may be mixed. The result must equal the proposal's, so the proposal
    // has to find the same three columns, σ among them.
    const Outcome chosen = Run({"--terms", "A1,A2", "--x", "1", "--value", "Περίοδος T",
                                "--sigma", "3", "pendulum.csv"});
    EXPECT_EQ(chosen.out, proposed.out);
    ASSERT_EQ(Run({"--save-observations", "pendulum.txt", "pendulum.csv"}).status, 0);
    // The title comes from the table's file name. Numbers are written with points and no trailing
    // zeros, as in 1.8 and 1, and the closing 999 line has a third field because of the σ column.
    EXPECT_EQ(ReadBytes(folder() / "pendulum.txt"),
              "pendulum\n1, σ\n0.2, 0.9, 0.02\n0.4, 1.27, 0.02\n0.6, 1.55, 0.03\n"
              "0.8, 1.8, 0.03\n1, 2.01, 0.04\n1.2, 2.2, 0.04\n999, 0, 0\n");
    // Closes the circle: the saved file, fitted again, must give the report of the table byte for
    // byte, so the saving loses no digit that matters.
    EXPECT_EQ(Run({"--terms", "A1,A2", "pendulum.txt"}).out, proposed.out);
}

}  // namespace
}  // namespace polyfit
