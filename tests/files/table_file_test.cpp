// The table reader: every dialect a spreadsheet or a logger writes gives the
// same doubles, and so byte for byte the same report, as the same
// observations in an observation file; a bad table is refused with its line
// and column; the observation file and the table written from observations
// read back as the same doubles.

#include "files/table_file.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "engine/number_conversion.h"
#include "engine/terms.h"
#include "messages/message_text.h"
#include "problems/problem_hook.h"
#include "report/report_writer.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

using testing::DataPath;
using testing::ReadBytes;
using testing::ReadText;
using testing::TempDir;

// The pendulum of the spreadsheet fixtures, as an observation file.
const std::string kPendulumFile =
    "Εκκρεμές\n1, σ\n"
    "0.2, 0.9, 0.02\n0.4, 1.27, 0.02\n0.6, 1.55, 0.03\n0.8, 1.8, 0.03\n1, 2.01, 0.04\n"
    "1.2, 2.2, 0.04\n999, 0, 0\n";

// The same without σ: X and the observed value.
const std::string kPendulumPlain =
    "Εκκρεμές\n1\n0.2, 0.9\n0.4, 1.27\n0.6, 1.55\n0.8, 1.8\n1, 2.01\n1.2, 2.2\n999, 0\n";

// Two variables: X, Y and the observed value.
const std::string kSurface =
    "Εκκρεμές\n2\n1, 2, 3.5\n2, 1, 4.25\n3, 5, 1.5e-3\n4, 4, -2\n999, 0, 0\n";

// Puts a byte-order mark first, then widens each byte with a zero: 'x' (0x78) becomes 00 78 in big
// endian and 78 00 in little endian. This is valid UTF-16 for ASCII input alone; a UTF-8 Greek
// letter would turn into two wrong characters.
std::string Utf16(const std::string& ascii, bool big) {
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        if (big) out.push_back('\0');
        out.push_back(c);
        if (!big) out.push_back('\0');
    }
    return out;
}

// Compares the bit patterns, not the values: 0.0 and -0.0 count as different here, although ==
// calls them equal, and a NaN matches itself when its bits agree. No tolerance is allowed, since
// the reports must match byte for byte.
bool SameBits(double a, double b) { return BitCast<std::uint64_t>(a) == BitCast<std::uint64_t>(b); }

// The counts and the layout are asserted before the loop because they decide which cells are read.
// A failed ASSERT leaves this helper alone, and the calling test goes on.
void ExpectSameObservations(const ObservationData& a, const ObservationData& b) {
    ASSERT_EQ(a.n, b.n);
    // Asks whether both or neither have two variables; other values of Iopt are not told apart.
    ASSERT_EQ(a.Iopt == 2, b.Iopt == 2);
    ASSERT_EQ(a.sigmaColumn, b.sigmaColumn);
    // Two variables fill three columns of Table (x, y, observed value), one variable fills two.
    // Rows and columns both count from 1.
    const int fields = a.Iopt == 2 ? 3 : 2;
    for (int o = 1; o <= a.n; ++o) {
        for (int f = 1; f <= fields; ++f) EXPECT_TRUE(SameBits(a.Table(o, f), b.Table(o, f))) << o;
        // Sigmas are compared when the data carry a σ column; sigmaColumn was found equal above,
        // so testing one side is enough.
        if (a.sigmaColumn) {
            EXPECT_TRUE(SameBits(a.Sigmas(o), b.Sigmas(o))) << o;
        }
    }
}

// Takes the observations by value because they are moved into the adjustment, so callers can go on
// using their own copy. The count u must follow the selection of the terms. The check is an EXPECT
// because a gtest ASSERT cannot stand in a function that returns a value.
std::string ReportOf(ObservationData data, const std::vector<int>& terms) {
    const ScopedProblemHook quiet({});
    FitState state;
    ResetOnLoad(state);
    for (int k : terms) SetTermSelected(state, k, true);
    std::int16_t u = CountSelectedTerms(state);
    const Diagnosis d = RunAdjustment(state, u, std::move(data));
    EXPECT_TRUE(d.ok()) << MessageText(d);
    return RenderReport(state, '.');
}

// The whole table's way to the observations, which ReadTableObservations
// must match whichever way it reads.
Diagnosis WholeWay(const std::string& bytes, const TableChoices& choices, ObservationData& data,
                   AxisNames& names) {
    // Each step runs if the ones before it succeeded, so the first refusal is the one returned. On
    // a refusal names is not assigned.
    Table table;
    Diagnosis d = ParseTable(bytes, table);
    TableRoles roles;
    if (d.ok()) d = RolesOf(table, choices, roles);
    if (d.ok()) d = TableObservations(table, roles, "t", data);
    if (d.ok()) names = AxisNamesOf(table, roles);
    return d;
}

// Both ways on the same bytes in a file: the same observations and names,
// or the same words of refusal.
void ExpectBothWaysAlike(const std::string& bytes, const TableChoices& choices = {}) {
    TempDir dir;
    const std::string path = dir.Write("t.csv", bytes);
    ObservationData whole, streamed;
    AxisNames wholeNames, streamedNames;
    const Diagnosis a = WholeWay(bytes, choices, whole, wholeNames);
    // Not const, because the path is cleared before the messages are compared.
    Diagnosis b = ReadTableObservations(path, choices, "t", streamed, streamedNames);
    b.path.clear();  // the file's name, which the bytes alone do not have
    // When the whole way succeeds, the expected text is empty, so a buffered reading that refuses
    // the same bytes fails here and shows its message.
    EXPECT_EQ(MessageText(b), a.ok() ? std::string() : MessageText(a));
    // After a refusal there are no observations to compare; the equal messages were the whole
    // test.
    if (!a.ok() || !b.ok()) return;
    ExpectSameObservations(streamed, whole);
    EXPECT_EQ(streamedNames.x.Label(), wholeNames.x.Label());
    EXPECT_EQ(streamedNames.value.Label(), wholeNames.value.Label());
}

// One row of the test: the input, the observation file it must equal, the columns to take, and the
// dialect ParseTable must recognise from the bytes. The bytes are a std::string so that the zero
// bytes of UTF-16 text survive.
struct Dialect {
    const char* name;
    std::string bytes;  // or, when it starts with "@", the fixture of that name
    const std::string* file;
    // The columns by number or name; all empty: the proposal.
    const char* x;
    // Empty with x given means one variable. Whether x is empty decides between proposal and
    // choice, so a row that gives x must give value too.
    const char* y;
    const char* value;
    const char* sigma;
    TableSeparator separator;
    char decimalSign;
    TableEncoding encoding;
};

// Built once, on the first call, and returned by reference. Each entry points to one of the
// constant observation texts above, so those must live as long as this list does.
const std::vector<Dialect>& Dialects() {
    static const std::vector<Dialect> dialects = {
        {"spreadsheet comma CSV, decimal commas quoted, integers not", "@pendulum-comma-utf8.csv",
         &kPendulumFile, "", "", "", "", TableSeparator::Comma, ',', TableEncoding::Utf8},
        {"spreadsheet semicolons", "@pendulum-semicolon-utf8.csv", &kPendulumFile, "", "", "", "",
         TableSeparator::Semicolon, ',', TableEncoding::Utf8},
        {"spreadsheet Windows-1253", "@pendulum-comma-windows1253.csv", &kPendulumFile, "", "", "",
         "", TableSeparator::Comma, ',', TableEncoding::Windows1253},
        {"spreadsheet Unicode text (UTF-16 with tabs)", "@pendulum-tab-utf16.csv", &kPendulumFile,
         "", "", "", "", TableSeparator::Tab, ',', TableEncoding::Utf16LittleEndian},
        {"columns by name", "@pendulum-semicolon-utf8.csv", &kPendulumPlain, "Μήκος L (m)", "",
         "περίοδος t", "", TableSeparator::Semicolon, ',', TableEncoding::Utf8},
        {"quoted CSV with a doubled quote in a note",
         "x,y,note\r\n0.2,0.9,\"a \"\"first\"\" one\"\r\n0.4,1.27,\"b, c\"\r\n0.6,1.55,\r\n"
         "0.8,1.8,\"two\nlines\"\r\n1,2.01,\r\n1.2,2.2,\r\n",
         &kPendulumPlain, "", "", "", "", TableSeparator::Comma, '.', TableEncoding::Utf8},
        {"tabs with a byte-order mark, CR line ends",
         "\xEF\xBB\xBFt (s)\th (m)\r0,2\t0,9\r0,4\t1,27\r0,6\t1,55\r0,8\t1,8\r1\t2,01\r1,2\t2,2\r",
         &kPendulumPlain, "", "", "", "", TableSeparator::Tab, ',', TableEncoding::Utf8},
        {"UTF-16 big endian",
         Utf16("x;y\n0,2;0,9\n0,4;1,27\n0,6;1,55\n0,8;1,8\n1;2,01\n1,2;2,2\n", true),
         &kPendulumPlain, "", "", "", "", TableSeparator::Semicolon, ',',
         TableEncoding::Utf16BigEndian},
        {"a logger's blanks and comments",
         "# logger 7, 30/12\n#  t      h\n   0.2    0.9\n\n   0.4   1.27\n   0.6   1.55\n"
         "   0.8    1.8\n# pause\n   1      2.01\n   1.2    2.2\n",
         &kPendulumPlain, "1", "", "2", "", TableSeparator::Blanks, '.', TableEncoding::Utf8},
        {"blanks with decimal commas", "0,2 0,9\n0,4 1,27\n0,6 1,55\n0,8 1,8\n1 2,01\n1,2 2,2\n",
         &kPendulumPlain, "", "", "", "", TableSeparator::Blanks, ',', TableEncoding::Utf8},
        {"extra columns: a date and a note",
         "ημερομηνία;t;σημείωση;h\n30.12.2026;0,2;;0,9\n30.12.2026;0,4;x;1,27\n;0,6;;1,55\n"
         ";0,8;;1,8\n;1;;2,01\n;1,2;τέλος;2,2\n",
         &kPendulumPlain, "", "", "", "", TableSeparator::Semicolon, ',', TableEncoding::Utf8},
        {"exponents with commas",
         "x;y\n2,0E-1;9E-1\n4e-1;1,27e0\n0,6;155,0E-2\n8,E-1;0,18E+1\n1;2,01\n+1,2;2,2\n",
         &kPendulumPlain, "", "", "", "", TableSeparator::Semicolon, ',', TableEncoding::Utf8},
        {"two variables proposed from x, y, z", "x,y,z\n1,2,3.5\n2,1,4.25\n3,5,1.5E-3\n4,4,-2\n",
         &kSurface, "", "", "", "", TableSeparator::Comma, '.', TableEncoding::Utf8},
        {"two variables chosen", "a;b;c\n1;2;3,5\n2;1;4,25\n3;5;1,5E-3\n4;4;-2\n", &kSurface, "1",
         "2", "3", "", TableSeparator::Semicolon, ',', TableEncoding::Utf8},
        {"one column of each, no header, comma and blank",
         "0.2, 0.9\n0.4, 1.27\n0.6, 1.55\n"
         "0.8, 1.8\n1, 2.01\n1.2, 2.2\n",
         &kPendulumPlain, "", "", "", "", TableSeparator::Comma, '.', TableEncoding::Utf8},
    };
    return dialects;
}

// The parameter is an index into Dialects(), not the row itself, so the test adds the row's name
// to its failure messages.
class TableDialects : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TableDialects, FitsByteIdenticallyToTheObservationFile) {
    const Dialect& c = Dialects()[GetParam()];
    SCOPED_TRACE(c.name);
    // The '@' is a mark for this test and is cut off before the name reaches DataPath:
    // "@pendulum-tab-utf16.csv" reads tables/pendulum-tab-utf16.csv.
    const std::string bytes =
        c.bytes[0] == '@' ? ReadBytes(DataPath("tables/" + c.bytes.substr(1))) : c.bytes;
    Table table;
    const Diagnosis read = ParseTable(bytes, table);
    ASSERT_TRUE(read.ok()) << MessageText(read);
    EXPECT_EQ(table.dialect.separator, c.separator);
    EXPECT_EQ(table.dialect.decimalSign, c.decimalSign);
    EXPECT_EQ(table.dialect.encoding, c.encoding);
    TableRoles roles = ProposeRoles(table);
    if (c.x[0] != '\0') {
        // The proposal is cleared before the chosen columns go in. Otherwise "columns by name"
        // would keep the σ column proposed for the same fixture and could not equal
        // kPendulumPlain, which has none.
        roles = {};
        ASSERT_TRUE(FindColumn(table, c.x, roles.x).ok());
        ASSERT_TRUE(FindColumn(table, c.value, roles.value).ok());
        if (c.y[0] != '\0') {
            ASSERT_TRUE(FindColumn(table, c.y, roles.y).ok());
        }
        if (c.sigma[0] != '\0') {
            ASSERT_TRUE(FindColumn(table, c.sigma, roles.sigma).ok());
        }
    }
    // The same choice again as text, for the reading from a file, which finds the columns itself.
    // A role with no text stays unset, which is different from being set to an empty name.
    TableChoices choices;
    if (c.x[0] != '\0') {
        choices.x = c.x;
        choices.value = c.value;
        if (c.y[0] != '\0') choices.y = c.y;
        if (c.sigma[0] != '\0') choices.sigma = c.sigma;
    }
    ExpectBothWaysAlike(bytes, choices);
    ObservationData fromTable;
    // The title is the first line of the observation files, so the reports cannot differ by their
    // titles.
    const Diagnosis converted = TableObservations(table, roles, "Εκκρεμές", fromTable);
    ASSERT_TRUE(converted.ok()) << MessageText(converted);
    const auto file = ReadText(*c.file);
    ASSERT_TRUE(file.diagnosis.ok()) << MessageText(file.diagnosis);
    ExpectSameObservations(fromTable, file.data);
    // Fewer terms than observations in both cases: the surface has four observations for three
    // terms, the pendulum six for two.
    const std::vector<int> terms =
        fromTable.Iopt == 2 ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2};
    EXPECT_EQ(ReportOf(fromTable, terms), ReportOf(file.data, terms));

    // Written as an observation file and as a table, the observations read
    // back as the same doubles.
    std::string observationText;
    ASSERT_TRUE(ObservationFileText(fromTable, observationText).ok());
    const auto again = ReadText(observationText);
    ASSERT_TRUE(again.diagnosis.ok()) << observationText;
    ExpectSameObservations(again.data, fromTable);
    EXPECT_EQ(again.data.Title, "Εκκρεμές");
    // A heading for σ is passed even when the observations have none. The headings also have to
    // lead ProposeRoles back to the same columns, because no roles are given for the table that is
    // read back.
    const std::vector<std::string> headings =
        fromTable.Iopt == 2 ? std::vector<std::string>{"x", "y", "z", "σ"}
                            : std::vector<std::string>{"t (s)", "h (m)", "σ (m)"};
    // The sign is not told to ParseTable: it must be found from the written text, whichever of the
    // two was used.
    for (char decimal : {'.', ','}) {
        Table written;
        ASSERT_TRUE(ParseTable(ObservationTableText(fromTable, headings, decimal), written).ok());
        EXPECT_EQ(written.dialect.decimalSign, decimal);
        const TableRoles proposed = ProposeRoles(written);
        ObservationData back;
        ASSERT_TRUE(TableObservations(written, proposed, "Εκκρεμές", back).ok());
        ExpectSameObservations(back, fromTable);
    }
}

// The range leaves out its end, so the indexes run from 0 to size minus one and a row added to
// Dialects() is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Tables, TableDialects,
                         ::testing::Range<std::size_t>(0, Dialects().size()));

// Two ways of counting meet here: table.columns and Cell count from 0, and Cell leaves out the
// header row, while roles count from 1 and use 0 for "no such column". So columns[2], the σ
// column, is role 3.
TEST(TableColumns, HeaderNamesGiveNamesUnitsAndRoles) {
    Table table;
    ASSERT_TRUE(ParseTable(ReadBytes(DataPath("tables/pendulum-tab-utf16.csv")), table).ok());
    ASSERT_EQ(table.ColumnCount(), 4u);
    EXPECT_EQ(table.columns[0].name, "Μήκος L");
    EXPECT_EQ(table.columns[0].unit, "m");
    EXPECT_EQ(table.columns[2].Label(), "σ_T (s)");
    EXPECT_EQ(table.columns[3].unit, "");
    EXPECT_EQ(table.Cell(0, 3), "πρώτη");
    const TableRoles roles = ProposeRoles(table);
    EXPECT_EQ(roles.x, 1);
    EXPECT_EQ(roles.y, 0);
    EXPECT_EQ(roles.value, 2);
    EXPECT_EQ(roles.sigma, 3);
    const AxisNames names = AxisNamesOf(table, roles);
    EXPECT_EQ(names.x.Label(), "Μήκος L (m)");
    EXPECT_EQ(names.value.Label(), "Περίοδος T (s)");

    Table timed;
    // The roles follow the headings, not the order of the columns: t is second and still becomes
    // x, h is first and becomes the observed value, and dy is taken as σ.
    ASSERT_TRUE(ParseTable("h (m);t (s);dy\n1;2;3\n", timed).ok());
    const TableRoles t = ProposeRoles(timed);
    EXPECT_EQ(t.x, 2);
    EXPECT_EQ(t.value, 1);
    EXPECT_EQ(t.sigma, 3);
    EXPECT_EQ(SplitHeading("h [m]").unit, "m");
    // A heading that is nothing but a unit in parentheses stays a name; splitting it would leave
    // the column nameless.
    EXPECT_EQ(SplitHeading("(s)").name, "(s)");
}

// The columns are given as text, by number or by name, and an empty sigma means none is chosen.
// The message is compared whole, so a change of wording must be made here too.
struct BadTable {
    std::string bytes;
    const char* x;
    const char* value;
    const char* sigma;
    const char* message;
};

TEST(BadTables, AreRefusedWithTheirLineAndColumn) {
    const BadTable cases[] = {
        {"x;y\n1;2\n1;δύο\n", "1", "2", "", "Γραμμή 3, στήλη 2: το «δύο» δεν είναι αριθμός."},
        {"x;y\n1;2\n1;2;3\n", "1", "2", "",
         "Γραμμή 3, στήλη 3: η γραμμή έχει 3 πεδία, ενώ ο πίνακας έχει 2 στήλες."},
        {"x,y\n0,2,0,9\n", "1", "2", "",
         "Γραμμή 2: η γραμμή έχει 4 πεδία, ενώ η επικεφαλίδα έχει 2: τα πεδία χωρίζονται με κόμμα, "
         "και ένα κόμμα υποδιαστολής έξω από εισαγωγικά δεν ξεχωρίζει από αυτά. Αποθήκευσε τον "
         "πίνακα ως CSV με διαχωριστικό το ερωτηματικό «;» ή τον στηλοθέτη (Tab), ή γράψε τους "
         "δεκαδικούς με τελεία."},
        {"x;y\n1;2\n\n# σχόλιο\n1;\n", "1", "2", "",
         "Γραμμή 5, στήλη 2: το κελί είναι κενό, ενώ η στήλη του χρησιμοποιείται."},
        {"x;y;z\n1;2;3\n1;2\n", "1", "3", "",
         "Γραμμή 3, στήλη 3: η γραμμή έχει μόνο 2 πεδία και δεν φτάνει ως αυτή τη στήλη, που "
         "χρησιμοποιείται."},
        {"x;y\n", "1", "2", "", "Ο πίνακας δεν έχει γραμμές δεδομένων μετά την επικεφαλίδα."},
        {"# μόνο σχόλια\n\n", "1", "2", "", "Ο πίνακας δεν έχει γραμμές δεδομένων."},
        {"x;y\n1;\"2\n", "1", "2", "",
         "Γραμμή 2, στήλη 2: τα εισαγωγικά του πεδίου δεν κλείνουν ως το τέλος του αρχείου."},
        {"x,y\n1,\"2\"3\n", "1", "2", "",
         "Γραμμή 2, στήλη 2: μετά τα εισαγωγικά του πεδίου βρέθηκε «3»· ένα πεδίο σε εισαγωγικά "
         "τελειώνει στο διαχωριστικό ή στο τέλος της γραμμής."},
        {"x;y\n0,2;0.9\n", "1", "2", "",
         "Γραμμή 2, στήλη 2: ο αριθμός «0.9» έχει τελεία, ενώ σε αυτόν τον πίνακα η υποδιαστολή "
         "είναι το κόμμα (ένα για όλο το αρχείο)· γράψε τον με κόμμα."},
        {"x;y;s\n1;2;0\n", "1", "2", "3",
         "Γραμμή 2, στήλη 3: η τυπική απόκλιση σ είναι μηδέν· κάθε μέτρηση έχει αβεβαιότητα, "
         "γράψε θετικό αριθμό."},
        {"x;y;s\n1;2;-0,5\n", "1", "2", "3",
         "Γραμμή 2, στήλη 3: η τυπική απόκλιση σ = -0.5 είναι αρνητική· γράψε θετικό αριθμό."},
        {"x,y\n1,1e999\n", "1", "2", "",
         "Γραμμή 2, στήλη 2: ο αριθμός «1e999» είναι έξω από τα όρια των πραγματικών αριθμών."},
        {"x;y\n1;2\n", "z", "2", "",
         "Δεν υπάρχει στήλη «z»: ο πίνακας έχει 2 στήλες· δώσε τον αριθμό της (από 1) ή το όνομά "
         "της στην επικεφαλίδα."},
        {"x;y\n1;2\n", "3", "2", "",
         "Δεν υπάρχει στήλη «3»: ο πίνακας έχει 2 στήλες· δώσε τον αριθμό της (από 1) ή το όνομά "
         "της στην επικεφαλίδα."},
        {"x;y\n1;2\n", "1", "1", "",
         "Η στήλη 1 έχει επιλεγεί για δύο ρόλους· κάθε στήλη παίζει έναν."},
        {std::string("\xFF\xFE\0\0x\0\0\0\n\0\0\0", 12), "1", "2", "",
         "Γραμμή 1: το αρχείο είναι γραμμένο σε UTF-32. Αποθήκευσέ το ως UTF-8 ή ως απλό κείμενο "
         "(ANSI) και δοκίμασε ξανά."},
    };
    for (const BadTable& c : cases) {
        SCOPED_TRACE(c.bytes);
        Table table;
        // The first refusal is kept through the chain. FindColumn sees one role at a time, so a
        // column chosen twice passes both lookups and is refused by TableObservations.
        Diagnosis d = ParseTable(c.bytes, table);
        TableRoles roles;
        if (d.ok()) d = FindColumn(table, c.x, roles.x);
        if (d.ok()) d = FindColumn(table, c.value, roles.value);
        if (d.ok() && c.sigma[0] != '\0') d = FindColumn(table, c.sigma, roles.sigma);
        ObservationData data;
        // A mark that must survive: a refused table may not touch the observations already held.
        data.Title = "προηγούμενα";
        if (d.ok()) d = TableObservations(table, roles, "t", data);
        EXPECT_EQ(MessageText(d), c.message);
        EXPECT_EQ(data.Title, "προηγούμενα");
        TableChoices choices;
        choices.x = c.x;
        choices.value = c.value;
        if (c.sigma[0] != '\0') choices.sigma = c.sigma;
        ExpectBothWaysAlike(c.bytes, choices);
    }
}

// Files of many buffers, their line ends split between two, comments and
// blank lines among the records: the buffered reading gives what the whole
// table gives, and so does a file that changes its mind late (a decimal
// comma, a quote, a Greek letter, a bad cell past the first buffer).
TEST(TableFiles, ReadBufferByBufferAsAWhole) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        // The first text has semicolons, decimal commas and a σ column; the second, despite its
        // name, has tabs and decimal points until a late line is added.
        std::string bytes = std::string("t (s);h (m);σ") + end;
        std::string commas = std::string("t\th") + end;
        for (int k = 1; k <= 9000; ++k) {
            // For k = 1 the row is "1,1;7,25e-1;0,2", that is 1.1, 0.725 and σ = 0.2. The last
            // digit, k % 9 + 1, runs from 1 to 9, so σ is never the zero that would be refused.
            bytes += std::to_string(k) + "," + std::to_string(k % 97) + ";" +
                     std::to_string(k * 7) + ",25e-1;0," + std::to_string(k % 9 + 1) + end;
            if (k % 1000 == 0) bytes += std::string("# σχόλιο") + end + "   " + end;
            commas += std::to_string(k) + ".5\t" + std::to_string(k) + end;
        }
        SCOPED_TRACE(end);
        ExpectBothWaysAlike(bytes);
        // x by its number and the value by its name, "h", without the unit that the heading "h
        // (m)" carries; y and σ are left unset.
        ExpectBothWaysAlike(bytes,
                            {std::string("1"), std::nullopt, std::string("h"), std::nullopt});
        ExpectBothWaysAlike(commas);
        // In turn: a decimal comma after thousands of points, a quoted number, a word for a
        // number, an empty cell in a used column, and a field too many. Whether such a line is
        // accepted or refused, both ways must agree.
        for (const char* late : {"1,5\t2", "\"3\"\t4", "5\tπέντε", "6\t", "7\t8\t9"}) {
            SCOPED_TRACE(late);
            // Makes a new string each time, so every late line follows the same 9000 good rows,
            // over 100,000 bytes of them.
            ExpectBothWaysAlike(commas + late + end);
        }
    }
}

// The ending is matched in capitals too, and the path holds Greek letters, so opening the file is
// tested with a name outside ASCII.
TEST(TableFiles, ReadLikeTheObservationFileAndAreNamedByTheirEnding) {
    TempDir dir;
    Table table;
    const std::string path = dir.Write("μετρήσεις.CSV", "x;y\n1;2\n");
    EXPECT_TRUE(IsTableFileName(path));
    EXPECT_TRUE(IsTableFileName("a.tsv"));
    EXPECT_TRUE(IsTableFileName("a.tab"));
    EXPECT_FALSE(IsTableFileName("a.txt"));
    ASSERT_TRUE(ReadTableFile(path, table).ok());
    EXPECT_EQ(table.RowCount(), 1u);
    const Diagnosis missing = ReadTableFile((dir.path() / "none.csv").string(), table);
    EXPECT_EQ(missing.problem, Problem::FileMissing);
    // Still the one row of the earlier file: a failed reading leaves the table as it was.
    EXPECT_EQ(table.RowCount(), 1u);
}

TEST(ObservationFileText, KeepsTheTitleAndRefusesTheTerminatorValue) {
    ObservationData data;
    Table table;
    ASSERT_TRUE(ParseTable("x;y\n1;2\n3;4\n", table).ok());
    // The roles are x, y, value and σ in that order: column 1 for x, column 2 for the value, and 0
    // for the two that are absent.
    ASSERT_TRUE(TableObservations(table, {1, 0, 2, 0}, "\"Α\", \"Β\"", data).ok());
    std::string text;
    ASSERT_TRUE(ObservationFileText(data, text).ok());
    EXPECT_EQ(text, "\"\u201DΑ\u201D, \u201DΒ\u201D\"\n1\n1, 2\n3, 4\n999, 0\n");
    EXPECT_TRUE(ReadText(text).diagnosis.ok());
    // An x of 999 would read back as the line that ends the observations, and the rows from there
    // on would be lost. The writer refuses it instead and gives the number of the observation, 2,
    // counted from 1 without the header.
    ASSERT_TRUE(ParseTable("x;y\n1;2\n999;4\n", table).ok());
    ASSERT_TRUE(TableObservations(table, {1, 0, 2, 0}, "t", data).ok());
    const Diagnosis d = ObservationFileText(data, text);
    EXPECT_EQ(d.problem, Problem::TableTerminatorValue);
    EXPECT_EQ(d.observations, 2);
}

}  // namespace
}  // namespace polyfit
