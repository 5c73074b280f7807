// Every refusal and failure the user can meet, with its exact text: the
// texts are what students and teachers read and search for, so a byte that
// moves is a fault, wherever the code that shows it lives.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>

#include "engine/problems.h"
#include "messages/message_text.h"

namespace polyfit {
namespace {

// One row of the table below: a message as the engine hands it over, and the text it must turn
// into. Rows carry finished message objects rather than a file or command that leads to them, so a
// row tests the wording alone and needs no disk, no data and no run of the fit.
struct Case {
    // Doubles as the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores; a blank or a hyphen here makes GoogleTest stop at start-up.
    const char* name;
    // Refusals and the warning of lost digits are separate types with nothing in common to call
    // through. The variant lets both sit in one table, and the test picks the right MessageText
    // for whichever is held.
    std::variant<Diagnosis, LostDigitsWarning> message;
    // The whole message, not a piece of it: line breaks count, and so does the blank that opens a
    // few texts, such as the one for no_term_selected.
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be described by a dump of the object's bytes instead of by its
// name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A problem found at a line of the data file. The field is the piece of that line the message
// quotes; left empty, it suits problems that have nothing to quote, such as a file that ends too
// early.
Diagnosis At(Problem problem, int line, std::string field = {}) {
    Diagnosis d = Diagnosis::Of(problem);
    d.line = line;
    d.field = std::move(field);
    return d;
}

// A record with the wrong number of fields. The line is fixed at 4, so both expected texts open
// with «Γραμμή 4:» and differ in what the counts change.
Diagnosis Fields(int found, int needed, std::int32_t iopt) {
    Diagnosis d = At(Problem::WrongFieldCount, 4);
    // The count decides the grammar and the advice. With 1 found and 2 needed the text says «1
    // αριθμό» in the singular and stops there; with 3 found it says «3 αριθμούς» and adds that
    // decimals are written with a point, since 1,5 read as two fields is how a record gets one too
    // many.
    d.found = found;
    d.needed = needed;
    // Quoted in the message as the reason for the needed count: with Iopt = 1 a record needs 2
    // numbers.
    d.iopt = iopt;
    return d;
}

// Fewer observations than ticked terms. Both counts are shown in brackets, so the two arguments
// must differ for the row to notice a swap: Counts(2, 3) must read (2) observations and (3) terms.
// No line is set, because the fault belongs to the file as a whole.
Diagnosis Counts(int observations, int terms) {
    Diagnosis d = Diagnosis::Of(Problem::TooFewObservations);
    d.observations = observations;
    d.terms = terms;
    return d;
}

// A term of the fit, zero over the data or not.
Diagnosis Term(Problem problem, int term, bool zero) {
    Diagnosis d = Diagnosis::Of(problem);
    // The message names the term from its number, coefficient first and then its powers: 5 gives
    // «A5 X^2», 4 gives «A4 XY», 14 gives «A14 ^Y6». For values that are too small the powers also
    // choose the unit to change: X for term 2, Y for term 6, X or Y for term 4.
    d.term = term;
    // Chooses between two explanations of a singular system. With true, as for term 14, the term
    // is said to be zero over all the data; with false, as for term 5, it is said to be explained
    // already by the ticked terms before it.
    d.termIsZero = zero;
    return d;
}

// The computation that keeps the digits, offered wherever they are lost, in
// the words of the window and the page, which have its check box.
const std::string kPreciseOffer =
    "Αλλιώς τσέκαρε το «Ακριβής υπολογισμός» και υπολόγισε ξανά: ο ακριβής υπολογισμός δίνει "
    "σωστά σχεδόν όλα τα ψηφία, σε λίγο περισσότερο χρόνο.";

// The warning of lost digits: what it means first, what to do, then why.
const std::string kCentreX =
    "Μετατόπισε το X ώστε να κεντραριστεί (αφαίρεσε από κάθε X τη μέση τιμή τους) και άλλαξε τη "
    "μονάδα του ώστε να μένει μεταξύ −1 και 1";
// The same advice for a fit with Y terms, in the plural throughout. Like kCentreX it ends without
// a full stop, because the texts that use it carry on with a comma and «και μετά υπολόγισε ξανά».
const std::string kCentreXY =
    "Μετατόπισε τα X και Y ώστε να κεντραριστούν (αφαίρεσε από το καθένα τη μέση τιμή του) και "
    "άλλαξε τις μονάδες τους ώστε να μένουν μεταξύ −1 και 1";
// Fits the three parts that vary into the fixed sentences. `trusted` must bring its own verb,
// since it may be singular, plural or «κανένα», and none of the three may end in punctuation, as
// the text here supplies it. `magnitude` stands between commas and brings its own «περίπου» or
// «πάνω από». The offer of the precise computation is built in, so rows where it was already asked
// for spell their text out instead.
std::string LostDigits(const std::string& trusted, const std::string& advice,
                       const std::string& magnitude) {
    // How the expected digits follow from the condition number: each power of ten costs about one
    // of the 15, and the remainder is cut down, not rounded. 6.41e6 costs 6.8 and leaves 8.2, so
    // 8; 2.5e5 leaves 9.6, so 9; 9.6e13 leaves 1.02, so 1; 3e16 costs more than 15, so none. The
    // magnitude, in contrast, is rounded to one figure: 6.41e6 is shown as 6·10⁶ and 2.5e5 as
    // 3·10⁵.
    return "Από τα 15 ψηφία των αποτελεσμάτων " + trusted +
           ": τα άλλα τα αλλοιώνουν τα σφάλματα στρογγύλευσης των πράξεων. " + advice +
           ", και μετά υπολόγισε ξανά. " + kPreciseOffer +
           " Η αιτία: οι κανονικές εξισώσεις, το σύστημα από το οποίο "
           "η μέθοδος των ελαχίστων τετραγώνων βρίσκει τους συντελεστές, είναι για αυτά τα "
           "δεδομένα κακής κατάστασης. Ο αριθμός κατάστασής τους, " +
           magnitude +
           ", λέει πόσες φορές μπορούν να μεγεθυνθούν τα σφάλματα στρογγύλευσης, και κάθε "
           "δύναμη του 10 σε αυτόν κοστίζει περίπου ένα ψηφίο.";
}

// The refusal of data far from zero, at this term.
Diagnosis IllConditioned(int term, bool involvesY) {
    // The zero flag is false because this refusal, unlike the singular one, says that a solution
    // exists: the data have enough different values, and it is the arithmetic that loses the
    // digits at this term.
    Diagnosis d = Term(Problem::IllConditionedSystem, term, false);
    // Switches two places of the text together: which values are said to be varied enough, those
    // of X or those of X and Y, and which advice follows, kCentreX or kCentreXY. The expected text
    // of a row must change in both.
    d.involvesY = involvesY;
    return d;
}

// The warning after a run with this condition number.
LostDigitsWarning Condition(double condition, bool involvesY) {
    // Filled by position, so the order of the members matters. The rest keep their defaults, and
    // the expected texts then speak of the condition number alone, with no sentence about the
    // residuals and none about a precise computation that failed.
    return LostDigitsWarning{condition, involvesY};
}

// The same, with residuals `cancellation` times smaller than the
// observations, and the precise computation asked for in vain.
LostDigitsWarning Cancelled(double condition, double cancellation, bool preciseFailed = false) {
    // The second member is fixed at false, so rows built here are advised with kCentreX and never
    // with the Y wording.
    LostDigitsWarning w{condition, false};
    // Digits lost by subtraction are counted as for the condition number, but they cost σ0 and the
    // standard deviations, not the coefficients. A ratio of 2e11 takes 11.3 of the 15 digits and
    // leaves 3; 2e12 leaves 2. A ratio of 1.0 takes none, so with a condition of 3.0 there is no
    // loss to report and a row can test the failed precise computation by itself.
    w.cancellation = cancellation;
    // When true the text opens with kPreciseFailed and the offer of the precise computation
    // disappears, since the user has already ticked it. The message is due even when no digits are
    // lost, as with a condition of 3.0 and a ratio of 1.0.
    w.preciseFailed = preciseFailed;
    return w;
}

// The refusal for a system that is too badly conditioned, after the user had asked for the precise
// computation. It is the X-only refusal with one flag more, so the row can be held against
// ill_conditioned_system for the same term 7.
Diagnosis IllConditionedInPrecise(int term) {
    Diagnosis d = IllConditioned(term, false);
    // Moves the text in two ways: kPreciseFailed comes in just before the advice to centre X, and
    // kPreciseOffer is dropped from the end.
    d.preciseFailed = true;
    return d;
}

// Opens with a blank because the ratio, for example «περίπου 2·10¹¹», is put directly before it.
// It closes its sentence, so an offer that follows must bring its own leading blank.
const std::string kCancellation =
    " φορές μικρότερα από τις παρατηρήσεις, και η αφαίρεση που τα βρίσκει χάνει τόσα ψηφία όσα "
    "έχει αυτός ο λόγος.";
// Ends with a blank, the other way round from kCancellation, because another sentence follows it
// in each text that uses it.
const std::string kPreciseFailed =
    "Ο ακριβής υπολογισμός, που ζήτησες, δεν μπόρεσε να γίνει σε αυτά τα δεδομένα. ";

// A problem with the command line. The argument travels in the same member that holds a field of
// the data file, but here it must come out exactly as typed: «A16 » keeps its closing blank, which
// may be the very reason the term was not recognised.
Diagnosis Argument(Problem problem, std::string argument) {
    Diagnosis d = Diagnosis::Of(problem);
    d.field = std::move(argument);
    return d;
}

// Paths in these rows hold Greek letters on purpose, so a message that cut or re-encoded a name
// would differ from the expected text. An input named "-" is the exception to showing the path as
// given: it is shown as «τυπική είσοδος (-)».
const std::string kIn = "/home/μαθητής/in.txt";
// Different from kIn in its last part, so a message that showed the wrong one of the two paths
// would fail its row.
const std::string kOut = "/home/μαθητής/out.txt";
// Starts with a line break because it follows the path, which stands on a line of its own. A text
// that goes on after a comma, as in report_is_input, has to spell the sentence out.
const std::string kNotWritten = "\nΗ αναφορά δεν γράφτηκε.";
// For failures that can happen whether or not a report was there before, hence «αν υπήρχε». Where
// the cause implies an existing file, as when it is read-only or cannot be replaced, the rows
// expect the firmer sentence without that condition. Where the target is a folder or its folder is
// missing, nothing is said of an old file.
const std::string kOldKept = " Το προηγούμενο αρχείο, αν υπήρχε, έμεινε όπως ήταν.";
// A picture of the plot, written the way the report is; its name holds the
// report's own words, which must stay as typed.
const std::string kPicture = "/home/μαθητής/αναφορά εξόδου.svg";
// The counterpart of kNotWritten. Rows for a picture must use this one, as the noun differs while
// the rest of the sentence is the same.
const std::string kPictureNotWritten = "\nΗ εικόνα δεν γράφτηκε.";

// Gives a picture row the same problem as its report row, with another path and another kind of
// file. Report rows leave the third argument out, and their texts speak of the report. A new cause
// of failure therefore needs two rows, one of each kind.
Diagnosis Picture(Problem problem) {
    // The path is passed even for an empty name and for output cut short, whose expected texts
    // show no path; those two rows thus also check that it is left out.
    return Diagnosis::Of(problem, kPicture, WrittenFile::Picture);
}

// A folder on the way to the written file that may not be entered.
Diagnosis FolderRefuses(WrittenFile written) {
    // The same problem as an ordinary refusal of the target's own folder. What sets the two
    // messages apart is the field filled in below, so the kind of problem alone does not tell
    // which text appears.
    Diagnosis d = Diagnosis::Of(Problem::WriteNoPermission,
                                written == WrittenFile::Picture ? kPicture : kOut, written);
    // The folder that refused, which need not be the one holding the file. When it is set, the
    // text names this folder first, on its own line, and the written file after it; when it is
    // empty, as in report_no_permission, just the file is named.
    d.field = "/home/άλλος";
    return d;
}

// The rows are built at start-up, in the order of definition within this file, so the strings and
// helpers they join must stay above the table; a constant moved below it would be read before it
// is constructed. The first row is a Diagnosis that reports nothing, and its text must be empty.
// Related rows stand together, so a change of wording shows which neighbours have to follow.
const Case kCases[] = {
    {"none", Diagnosis{}, ""},
    {"no_input_path", Diagnosis::Of(Problem::NoInputPath), "Δεν έχει επιλεγεί αρχείο εισόδου."},
    {"file_missing", Diagnosis::Of(Problem::FileMissing, kIn),
     "Το αρχείο εισόδου δεν βρέθηκε:\n" + kIn},
    {"not_a_file", Diagnosis::Of(Problem::NotAFile, kIn),
     "Το αρχείο εισόδου είναι φάκελος και όχι αρχείο:\n" + kIn},
    {"special_file", Diagnosis::Of(Problem::SpecialFile, kIn),
     "Το αρχείο εισόδου δεν είναι κανονικό αρχείο κειμένου:\n" + kIn},
    {"cannot_read", Diagnosis::Of(Problem::CannotRead, kIn),
     "Το αρχείο εισόδου δεν μπορεί να διαβαστεί:\n" + kIn},
    {"standard_input_unreadable", Diagnosis::Of(Problem::CannotRead, "-"),
     "Το αρχείο εισόδου δεν μπορεί να διαβαστεί:\nτυπική είσοδος (-)"},
    {"standard_input_a_device", Diagnosis::Of(Problem::SpecialFile, "-"),
     "Το αρχείο εισόδου δεν είναι κανονικό αρχείο κειμένου:\nτυπική είσοδος (-)"},
    {"input_is_terminal", Diagnosis::Of(Problem::InputIsTerminal, "-"),
     "Η τυπική είσοδος είναι τερματικό, όχι αρχείο: δώσε το αρχείο εισόδου με το όνομά του, "
     "ή στείλε τα δεδομένα με σωλήνα («|») ή με «<»."},
    {"empty_file", Diagnosis::Of(Problem::EmptyFile, kIn), "Το αρχείο εισόδου είναι κενό:\n" + kIn},
    {"utf32_file", At(Problem::Utf32File, 1),
     "Γραμμή 1: το αρχείο είναι γραμμένο σε UTF-32. Αποθήκευσέ το ως UTF-8 ή ως απλό κείμενο "
     "(ANSI) και δοκίμασε ξανά."},
    {"utf16_file", At(Problem::Utf16File, 1),
     "Γραμμή 1: το αρχείο είναι γραμμένο σε UTF-16. Αποθήκευσέ το ως UTF-8 ή ως απλό κείμενο "
     "(ANSI) και δοκίμασε ξανά."},
    {"missing_iopt", At(Problem::MissingIopt, 2),
     "Γραμμή 2: το αρχείο τελειώνει πριν από το Iopt."},
    {"iopt_not_whole", At(Problem::IoptNotWhole, 2, "1.5"),
     "Γραμμή 2: το Iopt «1.5» πρέπει να είναι ακέραιος αριθμός (1 ή 2). Αν ο τίτλος περιέχει "
     "κόμμα, γράψε τον μέσα σε εισαγωγικά."},
    {"iopt_line_too_long", At(Problem::IoptLineTooLong, 2, "2"),
     "Γραμμή 2: μετά το Iopt η γραμμή πρέπει να τελειώνει, ή να δηλώνει στήλη τυπικών "
     "αποκλίσεων με «, σ»· βρέθηκε «2»."},
    {"not_a_number", At(Problem::NotANumber, 5, "x"), "Γραμμή 5: το «x» δεν είναι αριθμός."},
    {"number_out_of_range", At(Problem::NumberOutOfRange, 5, "1e999"),
     "Γραμμή 5: ο αριθμός «1e999» είναι έξω από τα όρια των πραγματικών αριθμών."},
    {"field_too_long",
     [] {
         // Built in a lambda called on the spot, because At has no parameter for the limit and the
         // row needs a finished value.
         Diagnosis d = At(Problem::FieldTooLong, 3);
         // The limit enters through the engine's constant while the expected text spells out 4096.
         // Whoever changes the constant must change the text with it.
         d.needed = kMaxNumberChars;
         return d;
     }(),
     "Γραμμή 3: το πεδίο είναι πολύ μεγάλο (πάνω από 4096 χαρακτήρες)."},
    {"title_too_long",
     [] {
         // Same construction as for the field that is too long, with the title's own limit.
         Diagnosis d = At(Problem::TitleTooLong, 1);
         // This limit counts bytes, not characters, which is why the text adds that a Greek letter
         // takes 2 in UTF-8: a title of Greek letters alone reaches 65536 bytes at 32768 letters.
         d.needed = kMaxTitleBytes;
         return d;
     }(),
     "Γραμμή 1: ο τίτλος είναι πολύ μεγάλος (πάνω από 65536 byte· σε UTF-8 κάθε ελληνικό γράμμα "
     "πιάνει 2)."},
    {"tab_separated", At(Problem::TabSeparated, 3, "1\t2"),
     "Γραμμή 3: οι αριθμοί χωρίζονται με στηλοθέτη (Tab)· στο αρχείο χωρίζονται με κόμμα, π.χ. "
     "«1.5, 2»."},
    {"not_a_number_with_a_blank_to_delete", At(Problem::NotANumber, 5, "2\u00A0"),
     "Γραμμή 5: το «2\u00A0» δεν είναι αριθμός: περιέχει τον χαρακτήρα U+00A0 (σταθερό κενό)· "
     "σβήσε τον."},
    {"not_a_number_with_a_look_alike", At(Problem::NotANumber, 5, "\u22122"),
     "Γραμμή 5: το «\u22122» δεν είναι αριθμός: περιέχει τον χαρακτήρα U+2212 (μαθηματικό "
     "σύμβολο μείον)· γράψε στη θέση του «-»."},
    {"not_a_number_with_a_c1_control", At(Problem::NotANumber, 5, "1\xC2\x9B" "31m"),
     "Γραμμή 5: το «1?31m» δεν είναι αριθμός."},
    {"not_a_number_in_quotes", At(Problem::NotANumber, 5, "\"1"),
     "Γραμμή 5: το «\"1» δεν είναι αριθμός: οι αριθμοί γράφονται χωρίς εισαγωγικά, και η "
     "υποδιαστολή με τελεία (1.5, όχι \"1,5\")."},
    {"empty_field", At(Problem::EmptyField, 6),
     "Γραμμή 6: κενό πεδίο: δύο κόμματα χωρίς αριθμό ανάμεσά τους."},
    {"one_field_too_few", Fields(1, 2, 1),
     "Γραμμή 4: η εγγραφή έχει 1 αριθμό, ενώ με Iopt = 1 χρειάζονται 2."},
    {"fields_too_many", Fields(3, 2, 1),
     "Γραμμή 4: η εγγραφή έχει 3 αριθμούς, ενώ με Iopt = 1 χρειάζονται 2. Οι δεκαδικοί αριθμοί "
     "γράφονται με τελεία, όχι με κόμμα."},
    {"unclosed_quote", At(Problem::UnclosedQuote, 1),
     "Γραμμή 1: τα εισαγωγικά του τίτλου δεν κλείνουν στην ίδια γραμμή."},
    {"text_after_quote", At(Problem::TextAfterQuote, 1, "x"),
     "Γραμμή 1: μετά τα εισαγωγικά του τίτλου βρέθηκε «x»."},
    {"end_before_terminator", At(Problem::EndBeforeTerminator, 9),
     "Γραμμή 9: το αρχείο τελειώνει χωρίς την εγγραφή τερματισμού (X = 999, π.χ. «999, 0»)."},
    {"too_many_records", At(Problem::TooManyRecords, 32769),
     "Γραμμή 32769: το αρχείο έχει περισσότερες από 32766 εγγραφές δεδομένων."},
    {"no_data", At(Problem::NoData, 3),
     "Γραμμή 3: η πρώτη εγγραφή είναι ήδη η εγγραφή τερματισμού 999· το αρχείο δεν έχει "
     "δεδομένα."},
    {"y_terms_for_one_variable", Diagnosis::Of(Problem::YTermsForOneVariable),
     " Τσεκάρισε μόνο τους συντελεστές Χ"},
    {"too_few_observations", Counts(2, 3),
     "Οι παρατηρήσεις (2) είναι λιγότερες από τους όρους που τσεκάρισες (3). Χρειάζεται "
     "τουλάχιστον μία παρατήρηση για κάθε όρο."},
    {"singular_system", Diagnosis::Of(Problem::SingularSystem),
     "Οι κανονικές εξισώσεις είναι ιδιάζουσες και δεν λύνονται. Συνήθως οι διαφορετικές τιμές "
     "του X είναι λιγότερες από τους όρους, ή δύο όροι παίρνουν τις ίδιες τιμές σε όλα τα "
     "δεδομένα."},
    {"singular_at_a_later_term", Term(Problem::SingularSystem, 5, false),
     "Οι κανονικές εξισώσεις είναι ιδιάζουσες και δεν λύνονται: σε αυτά τα δεδομένα ο όρος "
     "A5 X^2 εξηγείται ήδη από τους τσεκαρισμένους όρους πριν από αυτόν. Συνήθως οι "
     "διαφορετικές τιμές του X είναι λιγότερες από τους όρους, ή δύο όροι παίρνουν τις ίδιες "
     "τιμές σε όλα τα δεδομένα."},
    {"singular_at_a_term_zero_everywhere", Term(Problem::SingularSystem, 14, true),
     "Οι κανονικές εξισώσεις είναι ιδιάζουσες και δεν λύνονται: ο όρος A14 ^Y6 είναι μηδέν σε "
     "όλα τα δεδομένα."},
    {"ill_conditioned_system", IllConditioned(7, false),
     "Οι κανονικές εξισώσεις αυτών των δεδομένων είναι πολύ κακής κατάστασης και δεν λύνονται "
     "με ακρίβεια: η λύση υπάρχει, γιατί τα δεδομένα έχουν αρκετές διαφορετικές τιμές του X για "
     "τους όρους που τσεκάρισες, όμως στον όρο A7 X^3 οι πράξεις χάνουν όλα τα ψηφία της. " +
         kCentreX + ", και μετά υπολόγισε ξανά. " + kPreciseOffer},
    {"ill_conditioned_system_with_y_terms", IllConditioned(4, true),
     "Οι κανονικές εξισώσεις αυτών των δεδομένων είναι πολύ κακής κατάστασης και δεν λύνονται "
     "με ακρίβεια: η λύση υπάρχει, γιατί τα δεδομένα έχουν αρκετές διαφορετικές τιμές των X και "
     "Y για τους όρους που τσεκάρισες, όμως στον όρο A4 XY οι πράξεις χάνουν όλα τα ψηφία της. " +
         kCentreXY + ", και μετά υπολόγισε ξανά. " + kPreciseOffer},
    // Ticked already: not offered again.
    {"ill_conditioned_system_in_the_precise_computation", IllConditionedInPrecise(7),
     "Οι κανονικές εξισώσεις αυτών των δεδομένων είναι πολύ κακής κατάστασης και δεν λύνονται "
     "με ακρίβεια: η λύση υπάρχει, γιατί τα δεδομένα έχουν αρκετές διαφορετικές τιμές του X για "
     "τους όρους που τσεκάρισες, όμως στον όρο A7 X^3 οι πράξεις χάνουν όλα τα ψηφία της. " +
         kPreciseFailed + kCentreX + ", και μετά υπολόγισε ξανά."},
    {"overflow", Diagnosis::Of(Problem::Overflow),
     "Οι πράξεις ξεπέρασαν τα όρια των πραγματικών αριθμών (υπερχείλιση): οι τιμές του αρχείου "
     "είναι πολύ μεγάλες για τους όρους που τσεκάρισες. Άλλαξε την κλίμακα των δεδομένων (π.χ. "
     "τη μονάδα του X ή των παρατηρήσεων) και δοκίμασε ξανά."},
    {"values_too_small_in_x", Term(Problem::ValuesTooSmall, 2, false),
     "Οι τιμές του όρου A2 X είναι πολύ μικρές για τις πράξεις: τα τετράγωνά τους χάνονται "
     "κάτω από τα όρια των πραγματικών αριθμών (υποχείλιση). Άλλαξε την κλίμακα των δεδομένων "
     "(π.χ. τη μονάδα του X) και δοκίμασε ξανά."},
    {"values_too_small_in_y", Term(Problem::ValuesTooSmall, 6, false),
     "Οι τιμές του όρου A6 Y^2 είναι πολύ μικρές για τις πράξεις: τα τετράγωνά τους χάνονται "
     "κάτω από τα όρια των πραγματικών αριθμών (υποχείλιση). Άλλαξε την κλίμακα των δεδομένων "
     "(π.χ. τη μονάδα του Y) και δοκίμασε ξανά."},
    {"values_too_small_in_xy", Term(Problem::ValuesTooSmall, 4, false),
     "Οι τιμές του όρου A4 XY είναι πολύ μικρές για τις πράξεις: τα τετράγωνά τους χάνονται "
     "κάτω από τα όρια των πραγματικών αριθμών (υποχείλιση). Άλλαξε την κλίμακα των δεδομένων "
     "(π.χ. τη μονάδα του X ή του Y) και δοκίμασε ξανά."},
    {"digits_lost", Condition(6.41e6, false),
     LostDigits("μόνο τα πρώτα 8 περίπου είναι αξιόπιστα", kCentreX, "περίπου 6·10⁶")},
    // 9.6 rounds up to the next power; with Y terms both variables are advised.
    {"digits_lost_with_y_terms", Condition(9.6e13, true),
     LostDigits("μόνο το πρώτο περίπου είναι αξιόπιστο", kCentreXY, "περίπου 1·10¹⁴")},
    // About 9.6 digits: fewer than 10, the count the warning starts below,
    // so the whole 9 and never "about the first 10".
    {"digits_lost_just_below_ten", Condition(2.5e5, false),
     LostDigits("μόνο τα πρώτα 9 περίπου είναι αξιόπιστα", kCentreX, "περίπου 3·10⁵")},
    {"all_digits_lost", Condition(3e16, false),
     LostDigits("κανένα δεν είναι αξιόπιστο", kCentreX, "περίπου 3·10¹⁶")},
    {"no_digit_left_at_an_infinite_condition",
     Condition(std::numeric_limits<double>::infinity(), false),
     LostDigits("κανένα δεν είναι αξιόπιστο", kCentreX, "πάνω από 10³⁰⁸")},
    // Residuals far below the observations: σ0 and the standard deviations
    // lose the digits of the ratio, which centring does not give back.
    {"digits_lost_to_the_residuals", Cancelled(3.0, 2e11),
     "Από τα 15 ψηφία του σ0 και των τυπικών αποκλίσεων μόνο τα πρώτα 3 περίπου είναι "
     "αξιόπιστα: τα υπόλοιπα είναι περίπου 2·10¹¹" +
         kCancellation +
         " Τσέκαρε το «Ακριβής υπολογισμός» και υπολόγισε ξανά: ο ακριβής υπολογισμός βρίσκει "
         "τα υπόλοιπα με διπλάσια ψηφία."},
    // Both: the conditioning's warning, then what the residuals cost more.
    {"digits_lost_to_the_condition_and_the_residuals", Cancelled(6.41e6, 2e12),
     LostDigits("μόνο τα πρώτα 8 περίπου είναι αξιόπιστα", kCentreX, "περίπου 6·10⁶") +
         " Από τα 15 ψηφία του σ0 και των τυπικών αποκλίσεων μόνο τα πρώτα 2 περίπου είναι "
         "αξιόπιστα: τα υπόλοιπα είναι περίπου 2·10¹²" +
         kCancellation},
    // Asked for and not made: said even when the default keeps its digits,
    // and never offered again.
    {"precise_computation_not_made", Cancelled(3.0, 1.0, true),
     kPreciseFailed + "Τα αποτελέσματα είναι του συνηθισμένου υπολογισμού."},
    {"precise_computation_not_made_and_digits_lost", Cancelled(3e16, 1.0, true),
     kPreciseFailed +
         "Τα αποτελέσματα είναι του συνηθισμένου υπολογισμού, και από τα 15 ψηφία τους κανένα "
         "δεν είναι αξιόπιστο: τα άλλα τα αλλοιώνουν τα σφάλματα στρογγύλευσης των πράξεων. " +
         kCentreX +
         ", και μετά υπολόγισε ξανά. Η αιτία: οι κανονικές εξισώσεις, το σύστημα από το οποίο η "
         "μέθοδος των ελαχίστων τετραγώνων βρίσκει τους συντελεστές, είναι για αυτά τα δεδομένα "
         "κακής κατάστασης. Ο αριθμός κατάστασής τους, περίπου 3·10¹⁶, λέει πόσες φορές μπορούν "
         "να μεγεθυνθούν τα σφάλματα στρογγύλευσης, και κάθε δύναμη του 10 σε αυτόν κοστίζει "
         "περίπου ένα ψηφίο."},
    // The precise computation speaks of its own digits, whatever the
    // default's condition.
    {"digits_lost_in_the_precise_computation", LostDigitsWarning{1e30, false, true, 7.4},
     "Από τα 15 ψηφία των αποτελεσμάτων μόνο τα πρώτα 7 περίπου είναι αξιόπιστα, και με τον "
     "ακριβή υπολογισμό: σε αυτά τα δεδομένα οι όροι που τσεκάρισες μοιάζουν τόσο πολύ μεταξύ "
     "τους, που οι συντελεστές τους δεν ξεχωρίζουν. " +
         kCentreX + ", ή τσέκαρε και τους όρους μικρότερου βαθμού, και μετά υπολόγισε ξανά."},
    {"no_term_selected", Diagnosis::Of(Problem::NoTermSelected),
     " Για να λειτουργήσει το πρόγραμμα θα πρέπει να τσεκάρεις μία ή περισσότερες παραμέτρους"},
    {"no_input_chosen", Diagnosis::Of(Problem::NoInputChosen),
     " Για να λειτουργήσει το πρόγραμμα θα πρέπει να βάλεις το αρχείο εισόδου"},
    {"no_output_chosen", Diagnosis::Of(Problem::NoOutputChosen), "Βάλε πρώτα το αρχείο εξόδου"},
    {"report_path_empty", Diagnosis::Of(Problem::WritePathEmpty),
     "Δεν έχει δοθεί όνομα αρχείου εξόδου." + kNotWritten},
    {"report_is_input", Diagnosis::Of(Problem::WriteIsInput, kOut),
     "Το αρχείο εξόδου είναι το ίδιο το αρχείο εισόδου:\n" + kOut +
         "\nΗ αναφορά δεν γράφτηκε, για να μη χαθούν οι παρατηρήσεις. Διάλεξε άλλο αρχείο "
         "εξόδου."},
    {"report_is_folder", Diagnosis::Of(Problem::WriteIsFolder, kOut),
     "Το αρχείο εξόδου είναι φάκελος και όχι αρχείο:\n" + kOut + kNotWritten},
    {"report_not_a_file", Diagnosis::Of(Problem::WriteNotAFile, kOut),
     "Το αρχείο εξόδου δεν είναι κανονικό αρχείο:\n" + kOut + kNotWritten},
    {"report_folder_missing", Diagnosis::Of(Problem::WriteFolderMissing, kOut),
     "Ο φάκελος του αρχείου εξόδου δεν υπάρχει:\n" + kOut + kNotWritten},
    {"report_no_permission", Diagnosis::Of(Problem::WriteNoPermission, kOut),
     "Δεν επιτρέπεται η εγγραφή στον φάκελο του αρχείου εξόδου:\n" + kOut + kNotWritten + kOldKept},
    {"report_folder_on_the_way_refuses", FolderRefuses(WrittenFile::Report),
     "Δεν επιτρέπεται η πρόσβαση στον φάκελο\n/home/άλλος\nόπου βρίσκεται το αρχείο εξόδου:\n" +
         kOut + kNotWritten + kOldKept},
    {"picture_folder_on_the_way_refuses", FolderRefuses(WrittenFile::Picture),
     "Δεν επιτρέπεται η πρόσβαση στον φάκελο\n/home/άλλος\nόπου βρίσκεται το αρχείο της "
     "εικόνας:\n" +
         kPicture + kPictureNotWritten + kOldKept},
    {"report_disk_full", Diagnosis::Of(Problem::WriteDiskFull, kOut),
     "Ο δίσκος γέμισε όσο γραφόταν η αναφορά:\n" + kOut + kNotWritten + kOldKept},
    {"report_too_large", Diagnosis::Of(Problem::WriteTooLarge, kOut),
     "Η αναφορά ξεπερνά το μέγεθος αρχείου που επιτρέπεται:\n" + kOut + kNotWritten + kOldKept},
    {"report_cannot_write", Diagnosis::Of(Problem::WriteFailed, kOut),
     "Το αρχείο εξόδου δεν μπορεί να γραφτεί:\n" + kOut + kNotWritten + kOldKept},
    {"report_cannot_replace", Diagnosis::Of(Problem::WriteCannotReplace, kOut),
     "Το αρχείο εξόδου δεν μπορεί να αντικατασταθεί:\n" + kOut + kNotWritten +
         " Το προηγούμενο αρχείο έμεινε όπως ήταν."},
    {"report_not_writable", Diagnosis::Of(Problem::WriteNotWritable, kOut),
     "Δεν επιτρέπεται η εγγραφή στο αρχείο εξόδου (είναι μόνο για ανάγνωση ή ανήκει σε άλλον "
     "χρήστη):\n" +
         kOut + kNotWritten + " Το προηγούμενο αρχείο έμεινε όπως ήταν."},
    {"report_link_loop", Diagnosis::Of(Problem::WriteLinkLoop, kOut),
     "Το αρχείο εξόδου είναι σύνδεσμος που οδηγεί σε κύκλο συνδέσμων και όχι σε αρχείο:\n" + kOut +
         kNotWritten},
    {"report_name_ends_in_slash", Diagnosis::Of(Problem::WriteNameEndsInSlash, kOut),
     "Το όνομα του αρχείου εξόδου τελειώνει σε «/», σαν όνομα φακέλου:\n" + kOut + kNotWritten +
         " Γράψε το όνομα του αρχείου χωρίς την «/» στο τέλος."},
    {"report_cut_short", Diagnosis::Of(Problem::WriteCutShort),
     "Η αναφορά δεν γράφτηκε ολόκληρη στην τυπική έξοδο."},
    // The same causes, said of a picture of the plot.
    {"picture_path_empty", Picture(Problem::WritePathEmpty),
     "Δεν έχει δοθεί όνομα για το αρχείο της εικόνας." + kPictureNotWritten},
    {"picture_is_input", Picture(Problem::WriteIsInput),
     "Το αρχείο της εικόνας είναι το ίδιο το αρχείο εισόδου:\n" + kPicture +
         "\nΗ εικόνα δεν γράφτηκε, για να μη χαθούν οι παρατηρήσεις. Διάλεξε άλλο όνομα για την "
         "εικόνα."},
    {"picture_is_folder", Picture(Problem::WriteIsFolder),
     "Το αρχείο της εικόνας είναι φάκελος και όχι αρχείο:\n" + kPicture + kPictureNotWritten},
    {"picture_not_a_file", Picture(Problem::WriteNotAFile),
     "Το αρχείο της εικόνας δεν είναι κανονικό αρχείο:\n" + kPicture + kPictureNotWritten},
    {"picture_folder_missing", Picture(Problem::WriteFolderMissing),
     "Ο φάκελος του αρχείου της εικόνας δεν υπάρχει:\n" + kPicture + kPictureNotWritten},
    {"picture_no_permission", Picture(Problem::WriteNoPermission),
     "Δεν επιτρέπεται η εγγραφή στον φάκελο του αρχείου της εικόνας:\n" + kPicture +
         kPictureNotWritten + kOldKept},
    {"picture_disk_full", Picture(Problem::WriteDiskFull),
     "Ο δίσκος γέμισε όσο γραφόταν η εικόνα:\n" + kPicture + kPictureNotWritten + kOldKept},
    {"picture_too_large", Picture(Problem::WriteTooLarge),
     "Η εικόνα ξεπερνά το μέγεθος αρχείου που επιτρέπεται:\n" + kPicture + kPictureNotWritten +
         kOldKept},
    {"picture_cannot_write", Picture(Problem::WriteFailed),
     "Το αρχείο της εικόνας δεν μπορεί να γραφτεί:\n" + kPicture + kPictureNotWritten + kOldKept},
    {"picture_cannot_replace", Picture(Problem::WriteCannotReplace),
     "Το αρχείο της εικόνας δεν μπορεί να αντικατασταθεί:\n" + kPicture + kPictureNotWritten +
         " Το προηγούμενο αρχείο έμεινε όπως ήταν."},
    {"picture_not_writable", Picture(Problem::WriteNotWritable),
     "Δεν επιτρέπεται η εγγραφή στο αρχείο της εικόνας (είναι μόνο για ανάγνωση ή ανήκει σε "
     "άλλον χρήστη):\n" +
         kPicture + kPictureNotWritten + " Το προηγούμενο αρχείο έμεινε όπως ήταν."},
    {"picture_link_loop", Picture(Problem::WriteLinkLoop),
     "Το αρχείο της εικόνας είναι σύνδεσμος που οδηγεί σε κύκλο συνδέσμων και όχι σε αρχείο:\n" +
         kPicture + kPictureNotWritten},
    {"picture_name_ends_in_slash", Picture(Problem::WriteNameEndsInSlash),
     "Το όνομα του αρχείου της εικόνας τελειώνει σε «/», σαν όνομα φακέλου:\n" + kPicture +
         kPictureNotWritten + " Γράψε το όνομα του αρχείου χωρίς την «/» στο τέλος."},
    {"picture_cut_short", Picture(Problem::WriteCutShort),
     "Η εικόνα δεν γράφτηκε ολόκληρη στην τυπική έξοδο."},
    {"usage_empty_term_list", Diagnosis::Of(Problem::UsageEmptyTermList),
     "Η λίστα των όρων είναι κενή."},
    // An argument is quoted whole, as typed: unlike a file's field it is
    // never long junk.
    {"usage_unknown_term", Argument(Problem::UsageUnknownTerm, "A16 "),
     "Άγνωστος όρος «A16 »: δώσε A1 … A15 ή 1 … 15."},
    {"usage_unknown_option", Argument(Problem::UsageUnknownOption, "--verbose"),
     "Άγνωστη επιλογή «--verbose»."},
    {"usage_option_without_value", Argument(Problem::UsageOptionWithoutValue, "--output"),
     "Η επιλογή --output θέλει τιμή."},
    {"usage_option_twice", Argument(Problem::UsageOptionTwice, "--terms"),
     "Η επιλογή --terms δόθηκε δύο φορές."},
    {"usage_empty_report_name", Diagnosis::Of(Problem::UsageEmptyReportName),
     "Το όνομα του αρχείου της αναφοράς είναι κενό."},
    {"usage_no_terms", Diagnosis::Of(Problem::UsageNoTerms), "Λείπει η επιλογή --terms."},
    {"usage_no_input", Diagnosis::Of(Problem::UsageNoInput), "Λείπει το αρχείο εισόδου."},
    {"usage_several_inputs", Diagnosis::Of(Problem::UsageSeveralInputs),
     "Δόθηκαν περισσότερα από ένα αρχεία εισόδου."},
    {"usage_empty_plot_name", Diagnosis::Of(Problem::UsageEmptyPlotName),
     "Το όνομα του αρχείου του γραφήματος είναι κενό."},
    {"usage_plot_not_svg", Argument(Problem::UsagePlotNotSvg, "fit.png"),
     "Το γράφημα γράφεται ως SVG: δώσε όνομα αρχείου που τελειώνει σε .svg αντί για «fit.png»."},
    {"usage_plot_is_report", Diagnosis::Of(Problem::UsagePlotIsReport, kOut),
     "Το γράφημα και η αναφορά δεν μπορούν να γραφτούν στο ίδιο αρχείο:\n" + kOut},
    // The plot window's own checks, in the style of the compute button's.
    {"no_fit_to_plot", Diagnosis::Of(Problem::NoFitToPlot),
     " Για να δεις το γράφημα θα πρέπει πρώτα να υπολογίσεις τους συντελεστές"},
    {"picture_type_unknown", Diagnosis::Of(Problem::PictureTypeUnknown, "/home/μαθητής/fig.jpg"),
     "Η εικόνα γράφεται ως PNG, SVG ή PDF: δώσε όνομα αρχείου που τελειώνει σε .png, .svg ή "
     ".pdf.\n/home/μαθητής/fig.jpg\nΗ εικόνα δεν γράφτηκε."},
    // What a hostile data file, another user or a careless command can cause.
    {"report_link_of_another", Diagnosis::Of(Problem::WriteLinkOfAnother, kOut),
     "Το αρχείο εξόδου είναι σύνδεσμος που έφτιαξε άλλος χρήστης σε φάκελο κοινό σε όλους, και "
     "δεν ακολουθείται:\n" +
         kOut + kNotWritten + " Διάλεξε άλλο αρχείο εξόδου."},
    {"picture_link_of_another", Picture(Problem::WriteLinkOfAnother),
     "Το αρχείο της εικόνας είναι σύνδεσμος που έφτιαξε άλλος χρήστης σε φάκελο κοινό σε όλους, "
     "και δεν ακολουθείται:\n" +
         kPicture + kPictureNotWritten + " Διάλεξε άλλο όνομα για την εικόνα."},
    {"observed_values_too_small", Diagnosis::Of(Problem::ObservedValuesTooSmall),
     "Οι παρατηρούμενες τιμές είναι πολύ μικρές για τις πράξεις: τα τετράγωνα των υπολοίπων "
     "τους χάνονται κάτω από τα όρια των πραγματικών αριθμών (υποχείλιση). Άλλαξε την κλίμακα "
     "των δεδομένων (π.χ. τη μονάδα των παρατηρήσεων) και δοκίμασε ξανά."},
    {"usage_plot_to_standard_output", Diagnosis::Of(Problem::UsagePlotToStandardOutput),
     "Το γράφημα γράφεται στην τυπική έξοδο («--plot -») μόνο όταν η αναφορά γράφεται σε "
     "αρχείο: δώσε και --output ΑΡΧΕΙΟ_ΑΝΑΦΟΡΑΣ."},
};

// Holds no state; it exists to tie the tests to Case as their parameter. Each row runs as a test
// of its own, so one wrong text does not hide the others.
class ProblemText : public ::testing::TestWithParam<Case> {};

TEST_P(ProblemText, reads_exactly_as_the_user_sees_it) {
    // The generic lambda is compiled once for each type in the variant, and overload resolution
    // finds the MessageText that belongs to it. All of them must return the same type, as
    // std::visit demands, so a new kind of message needs its own MessageText before this file
    // compiles. The comparison is of bytes: two texts that look alike but use different code
    // points for a dash or an accented letter are unequal.
    EXPECT_EQ(
        std::visit([](const auto& message) { return MessageText(message); }, GetParam().message),
        GetParam().text);
}

// Names each test after its row instead of its index, so a single one can be run with a filter
// ending in, say, /overflow, and a row put in the middle does not rename those after it.
INSTANTIATE_TEST_SUITE_P(Problems, ProblemText, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A title or a name from a file reaches a terminal with its control
// characters shown by their codes: an escape sequence retitles or recolours
// the terminal only when it arrives as bytes.
TEST(ForTerminal, shows_c0_and_c1_controls_by_their_codes_and_keeps_line_ends) {
    // The pairs probe the edges of the rule. A carriage return stays when a line feed follows and
    // is shown as a code when it stands alone, where it would let later text overwrite the line.
    // Tab and line feed stay. The no-break space, U+00A0, lies just past the last C1 control,
    // U+009F, and must pass unchanged, as must Greek letters and the minus sign.
    const struct {
        // Some literals are split in two, as in "\xC2\x9B" "31m", because a hex escape takes in as
        // many hex digits as follow it: unsplit, the 3 and the 1 would become part of the escape.
        // A C1 control is given both as its two UTF-8 bytes, C2 9B, and as the lone byte 9B, and
        // both must be shown as U+009B.
        std::string text;
        // A control becomes <U+ and its code in four hex digits, then >: the byte 1B gives
        // <U+001B>. What followed it stays, so the remains of an escape sequence are still there
        // to read, as in <U+001B>[31m. DEL, 7F, is treated the same way although it lies outside
        // the C0 range.
        std::string shown;
    } cases[] = {
        {"\x1B]0;hacked\a title", "<U+001B>]0;hacked<U+0007> title"},
        {"red \x1B[31mtext\x1B[0m", "red <U+001B>[31mtext<U+001B>[0m"},
        {"C1 \xC2\x9B" "31m and \xC2\x9D" "0;x\xC2\x9C", "C1 <U+009B>31m and <U+009D>0;x<U+009C>"},
        {"a lone byte \x9B" "31m", "a lone byte <U+009B>31m"},
        {"line\r\nnext\nand\ttab", "line\r\nnext\nand\ttab"},
        {"over\rwritten", "over<U+000D>written"},
        {"\x7F and \x08", "<U+007F> and <U+0008>"},
        {"Τίτλος «α» \u00A0 \u2212", "Τίτλος «α» \u00A0 \u2212"},
    };
    // All pairs share one test, so the input is added to the failure text to tell which one went
    // wrong, and EXPECT rather than ASSERT lets the remaining pairs run after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(ForTerminal(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace polyfit
