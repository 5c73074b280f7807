/*
 * Turns a problem or a lost-digits warning into the Greek text that the user reads. A problem goes
 * through one large switch, which fills sentences from the record's own numbers and names, while
 * the warning goes through a chain of branches that picks the cause to explain and the cure to
 * offer. Text that comes from a file or from an argument passes through helpers that bring it to
 * UTF-8, cut it short or replace control characters. The one piece of shared state is the message
 * surface, which decides whether the precise computation is described as a check box or as a
 * command-line option, so it has to be set before texts are composed.
 */
#include "messages/message_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/condition.h"
#include "engine/number_conversion.h"
#include "engine/problems.h"
#include "engine/terms.h"
#include "engine/text_encoding.h"
#include "plot/number_labels.h"

namespace polyfit {

namespace {

// The prefix ends in a colon and a space, so the sentences that follow it start with a small
// letter.
std::string Line(std::int64_t line) { return "Γραμμή " + std::to_string(line) + ": "; }

// A table's cell is named by its line and its column; an observation file's
// field by its line alone.
std::string Place(const Diagnosis& d) {
    if (d.column == 0) return Line(d.line);
    return "Γραμμή " + std::to_string(d.line) + ", στήλη " + std::to_string(d.column) + ": ";
}

// Greek uses the singular for exactly 1, so 0 takes the plural along with 2 and above.
std::string Fields(int count) { return std::to_string(count) + (count == 1 ? " πεδίο" : " πεδία"); }

// Only the batch command reads standard input, named "-" on its command line.
std::string InputName(const std::string& path) {
    // The comparison still works on a path that has been through Visible, because "-" holds no
    // control character and comes out unchanged.
    return path == kStandardInput ? "τυπική είσοδος (-)" : path;
}

// How the write problems name the file they concern. The sentences around
// these words put "η" before `content` and "το", "στο" or "του" before the
// file: "η αναφορά" and "η εικόνα" are both feminine, "το αρχείο" neuter, so
// one sentence serves either kind. What reads differently is written out.
struct WrittenNames {
    const char* content;  // what was not written
    const char* file;     // the file, after "το" or "στο"
    const char* fileOf;   // the file, after "του"
    const char* noName;   // the sentence for an empty name
    const char* another;  // what to do instead of overwriting the input
};

// The initialisers follow the order of the members: content, file, fileOf, noName, another. They
// are all plain strings, so the compiler would not notice two of them swapped; the sentence would
// just come out with the wrong case or the wrong ending.
constexpr WrittenNames kReportNames{"αναφορά", "αρχείο εξόδου", "αρχείου εξόδου",
                                    "Δεν έχει δοθεί όνομα αρχείου εξόδου.",
                                    "Διάλεξε άλλο αρχείο εξόδου."};
constexpr WrittenNames kStatisticsNames{
    "λίστα των στατιστικών", "αρχείο των στατιστικών", "αρχείου των στατιστικών",
    "Δεν έχει δοθεί όνομα για το αρχείο των στατιστικών (--json).",
    "Διάλεξε άλλο όνομα για το αρχείο των στατιστικών."};
constexpr WrittenNames kPictureNames{"εικόνα", "αρχείο της εικόνας", "αρχείου της εικόνας",
                                     "Δεν έχει δοθεί όνομα για το αρχείο της εικόνας.",
                                     "Διάλεξε άλλο όνομα για την εικόνα."};

constexpr WrittenNames kDataNames{"καταγραφή των δεδομένων", "αρχείο των δεδομένων",
                                  "αρχείου των δεδομένων",
                                  "Δεν έχει δοθεί όνομα για το αρχείο των δεδομένων.",
                                  "Διάλεξε άλλο όνομα για το αρχείο των δεδομένων."};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a new kind of file is added. The report leaves through the break and shares the final return,
// which also gives a value outside the enumeration some usable names.
const WrittenNames& NamesOf(WrittenFile written) {
    switch (written) {
        case WrittenFile::Picture:
            return kPictureNames;
        case WrittenFile::Data:
            return kDataNames;
        case WrittenFile::Statistics:
            return kStatisticsNames;
        case WrittenFile::Report:
            break;
    }
    return kReportNames;
}

// Starts with a space because it follows the full stop of another sentence. The words "αν υπήρχε"
// leave open whether there was a file before; the two cases that can only concern an existing file
// write their own sentence without them. As a string object at namespace scope it is built during
// start-up, so no text should be asked for from the static initialiser of another source file.
const std::string kOldFileKept = " Το προηγούμενο αρχείο, αν υπήρχε, έμεινε όπως ήταν.";

// A write problem's text; `path` is the file, never reworded.
std::string WriteProblemText(Problem problem, const WrittenNames& n, const std::string& path,
                             const std::string& folder) {
    // The names become string objects first because the sentences below start with a literal: a
    // literal plus a char pointer would be an attempt to add two pointers, which does not compile.
    const std::string content = n.content;
    const std::string file = n.file;
    const std::string fileOf = n.fileOf;
    // The line break at the front separates this sentence from the path, which stands alone at the
    // end of the line before it. That is why the path needs no quotes, and why nothing should be
    // put between the path and this text.
    const std::string notWritten = "\nΗ " + content + " δεν γράφτηκε.";
    switch (problem) {
        case Problem::WritePathEmpty:
            return n.noName + notWritten;
        case Problem::WriteIsInput:
            // Writes its own ending instead of using notWritten, because the reason for refusing,
            // that the observations would be lost, belongs inside the same sentence.
            return "Το " + file + " είναι το ίδιο το αρχείο εισόδου:\n" + path + "\nΗ " + content +
                   " δεν γράφτηκε, για να μη χαθούν οι παρατηρήσεις. " + n.another;
        case Problem::WriteIsFolder:
            return "Το " + file + " είναι φάκελος και όχι αρχείο:\n" + path + notWritten;
        case Problem::WriteNotAFile:
            return "Το " + file + " δεν είναι κανονικό αρχείο:\n" + path + notWritten;
        case Problem::WriteFolderMissing:
            return "Ο φάκελος του " + fileOf + " δεν υπάρχει:\n" + path + notWritten;
        case Problem::WriteNoPermission:
            // A folder on the way refused, not the file's own.
            if (!folder.empty())
                return "Δεν επιτρέπεται η πρόσβαση στον φάκελο\n" + folder +
                       "\nόπου βρίσκεται το " + file + ":\n" + path + notWritten + kOldFileKept;
            // Reached with an empty `folder`: the refusal then concerns the folder that holds the
            // file, and the path below it is enough to show which one that is.
            return "Δεν επιτρέπεται η εγγραφή στον φάκελο του " + fileOf + ":\n" + path +
                   notWritten + kOldFileKept;
        case Problem::WriteDiskFull:
            return "Ο δίσκος γέμισε όσο γραφόταν η " + content + ":\n" + path + notWritten +
                   kOldFileKept;
        case Problem::WriteTooLarge:
            return "Η " + content + " ξεπερνά το μέγεθος αρχείου που επιτρέπεται:\n" + path +
                   notWritten + kOldFileKept;
        case Problem::WriteFailed:
            return "Το " + file + " δεν μπορεί να γραφτεί:\n" + path + notWritten + kOldFileKept;
        // A file that cannot be replaced has to be there already, so the closing sentence says
        // without condition that it stayed as it was. The next case does the same.
        case Problem::WriteCannotReplace:
            return "Το " + file + " δεν μπορεί να αντικατασταθεί:\n" + path + notWritten +
                   " Το προηγούμενο αρχείο έμεινε όπως ήταν.";
        case Problem::WriteNotWritable:
            return "Δεν επιτρέπεται η εγγραφή στο " + file +
                   " (είναι μόνο για ανάγνωση ή ανήκει σε άλλον χρήστη):\n" + path + notWritten +
                   " Το προηγούμενο αρχείο έμεινε όπως ήταν.";
        case Problem::WriteLinkLoop:
            return "Το " + file + " είναι σύνδεσμος που οδηγεί σε κύκλο συνδέσμων και όχι σε " +
                   "αρχείο:\n" + path + notWritten;
        case Problem::WriteNameEndsInSlash:
            return "Το όνομα του " + fileOf + " τελειώνει σε «/», σαν όνομα φακέλου:\n" + path +
                   notWritten + " Γράψε το όνομα του αρχείου χωρίς την «/» στο τέλος.";
        // Standard output has no path to show and no earlier file to keep. Some of the content may
        // already have gone out, so the text says that it was not written whole, rather than that
        // it was not written.
        case Problem::WriteCutShort:
            return "Η " + content + " δεν γράφτηκε ολόκληρη στην τυπική έξοδο.";
        // What a hostile data file, another user or a careless command can cause.
        case Problem::WriteReadOnlyDisk:
            return "Ο δίσκος του " + fileOf + " είναι μόνο για ανάγνωση:\n" + path + notWritten +
                   kOldFileKept;
        case Problem::WriteLinkOfAnother:
            return "Το " + file + " είναι σύνδεσμος που έφτιαξε άλλος χρήστης σε φάκελο κοινό σε " +
                   "όλους, και δεν ακολουθείται:\n" + path + notWritten + " " + n.another;
        // An empty text for a problem that is not about writing. MessageText sends here just the
        // problems it lists for this function, so a new write problem needs a case in both
        // switches or the user gets an empty message.
        default:
            return {};
    }
}

// The field's bytes are the file's, in its encoding: they are read like the
// title, so that a Windows-1253 field shows in Greek and no byte that is not
// UTF-8 reaches the message box. A UTF-8 field cut short for the message may
// end inside a character; that one character is dropped, rather than the whole
// field being taken for Windows-1253.
std::string AsUtf8(const std::string& raw) {
    // Valid UTF-8, plain ASCII included, is returned as it is; the rest of the function decides
    // between a UTF-8 field cut in mid-character and a field in another encoding.
    if (IsValidUtf8(raw)) return raw;
    // Walks back from the end over continuation bytes, those of the form 10xxxxxx, to find where
    // the last character began. A field that ends in E2 82, the first two of three bytes, moves
    // `start` back by one, over 82, and leaves E2 just before it.
    std::size_t start = raw.size();
    while (start > 0 && raw.size() - start < 4 &&
           (static_cast<unsigned char>(raw[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    // The byte before `start` has to be a lead byte, otherwise the end is no cut character.
    // `whole` is the field without that lead byte and what follows it.
    if (start > 0 && static_cast<unsigned char>(raw[start - 1]) >= 0xC0) {
        const std::string whole = raw.substr(0, start - 1);
        // Valid UTF-8 alone is not enough proof, since plain ASCII passes as well. A field "5"
        // followed by the single byte E1 leaves "5" after the cut, with no multibyte character in
        // it, so it goes to DecodeField and its last letter is kept instead of being dropped.
        const bool hasMultibyte =
            std::any_of(whole.begin(), whole.end(), [](char c) { return (c & 0x80) != 0; });
        if (hasMultibyte && IsValidUtf8(whole)) return whole;
    }
    return DecodeField(raw);
}

// Characters that look like a part of a number, or like nothing at all, and
// so hide why a number is refused: each is named, with what to type instead
// (nothing, for a character to delete).
struct LookAlike {
    // Both ends of the range are included; a single character has the same value in `first` and
    // `last`.
    char32_t first;
    char32_t last;
    const char* name;
    const char* instead;
};

// The ranges do not overlap, so the order of the rows does not change which one matches. The row
// of full-width digits is special: its "0" is replaced by the digit actually found, and
// HiddenCause recognises the row by its first code, 0xFF10, so that value must not be changed here
// alone.
constexpr LookAlike kLookAlikes[] = {
    {0x00A0, 0x00A0, "σταθερό κενό", ""},
    {0x2000, 0x200A, "τυπογραφικό κενό", ""},
    {0x200B, 0x200B, "αόρατο κενό μηδενικού πλάτους", ""},
    {0x200C, 0x200D, "αόρατος χαρακτήρας μηδενικού πλάτους", ""},
    {0x202F, 0x202F, "στενό σταθερό κενό", ""},
    {0x2060, 0x2060, "αόρατος ενωτής λέξεων", ""},
    {0x3000, 0x3000, "κενό πλήρους πλάτους", ""},
    {0xFEFF, 0xFEFF, "αόρατο σημάδι σειράς byte, BOM", ""},
    {0x2010, 0x2011, "ενωτικό", "-"},
    {0x2012, 0x2012, "παύλα ψηφίων", "-"},
    {0x2013, 0x2013, "μεσαία παύλα", "-"},
    {0x2014, 0x2015, "μεγάλη παύλα", "-"},
    {0x2212, 0x2212, "μαθηματικό σύμβολο μείον", "-"},
    {0xFE63, 0xFE63, "μικρό μείον", "-"},
    {0xFF0D, 0xFF0D, "μείον πλήρους πλάτους", "-"},
    {0xFF0B, 0xFF0B, "συν πλήρους πλάτους", "+"},
    {0xFF0C, 0xFF0C, "κόμμα πλήρους πλάτους", ","},
    {0xFF0E, 0xFF0E, "τελεία πλήρους πλάτους", "."},
    {0xFF10, 0xFF19, "ψηφίο πλήρους πλάτους", "0"},
    {0x0395, 0x0395, "ελληνικό κεφαλαίο έψιλον", "E"},
    {0x03B5, 0x03B5, "ελληνικό μικρό έψιλον", "e"},
    {0x00B7, 0x00B7, "μέση τελεία", "."},
    {0x0387, 0x0387, "άνω τελεία", "."},
    {0x201A, 0x201A, "κάτω εισαγωγικό που μοιάζει με κόμμα", ","},
};

// Writes four hexadecimal digits, or six above 0xFFFF, by taking four bits at a time from the top.
// 0x1B gives "U+001B", and 0x1F600 gives "U+01F600".
std::string CodeOf(char32_t cp) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string code;
    for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        code += kHex[(cp >> shift) & 0xF];
    return "U+" + code;
}

// Why a field that holds a number is not one, when the reason hides: a
// character that looks like a blank, a sign, a digit or a point, or
// quotes around a number written with a decimal comma, ended by a full stop.
// Empty otherwise.
std::string HiddenCause(const std::string& raw) {
    // The result starts with a colon, so that it continues the caller's "δεν είναι αριθμός", and
    // it ends with its own full stop. Callers must therefore add no punctuation after it, and an
    // empty result tells them to finish the sentence themselves.
    const std::string text = AsUtf8(raw);
    // Quotes are looked for before anything else in the field, so "1,5" in quotes gets the advice
    // about quotes and the decimal point even if it also holds an odd blank.
    if (text.find('"') != std::string::npos)
        return ": οι αριθμοί γράφονται χωρίς εισαγωγικά, και η υποδιαστολή με τελεία "
               "(1.5, όχι \"1,5\").";
    // Steps by whole characters, so that a continuation byte is not looked up as if it were a
    // character. The first offending character ends the search; a second one is named when the
    // corrected file is read again.
    for (std::size_t i = 0; i < text.size();
         i += Utf8SequenceLength(static_cast<unsigned char>(text[i]))) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Shown as "?" in the quote: only the code tells which one it is.
        if (c < 0x20 || c == 0x7F)
            return ": περιέχει τον χαρακτήρα " + CodeOf(c) +
                   " (αόρατος χαρακτήρας ελέγχου)· σβήσε τον.";
        // Printable ASCII cannot be one of the look-alikes, whose codes start at 0x00A0, so it is
        // passed over without a search of the table. An ordinary wrong letter such as "x"
        // therefore gives no hidden cause: the quoted field already shows it.
        if (c < 0x80) continue;
        const char32_t cp = CodePointAt(text, i);
        for (const LookAlike& look : kLookAlikes) {
            if (cp < look.first || cp > look.last) continue;
            std::string cause = ": περιέχει τον χαρακτήρα " + CodeOf(cp) + " (" + look.name + ")";
            // An empty replacement marks a character that has to be deleted, so the advice is
            // "σβήσε τον" rather than something to type.
            if (look.instead[0] == '\0') return cause + "· σβήσε τον.";
            std::string instead = look.instead;
            // The distance from the full-width zero gives the digit: U+FF17 is 7 above 0xFF10, so
            // the advice is to type "7".
            if (look.first == 0xFF10) instead[0] = static_cast<char>('0' + (cp - 0xFF10));
            return cause + "· γράψε στη θέση του «" + instead + "».";
        }
    }
    // Nothing in the field hides from the eye, and the caller falls back on its general sentence.
    return {};
}

// Every control character (C0, DEL or C1) by its code, so that an escape
// sequence in a file name or a title reaches no terminal; with
// `keepLineBreaks`, line ends and tabs stay the text's own. Other bytes
// stay as they are.
std::string ControlsByCode(const std::string& text, bool keepLineBreaks) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Looks at whole characters, because the bytes 0x80 to 0x9F are ordinary continuation
        // bytes inside a valid UTF-8 character. Testing byte by byte would tear Greek letters
        // apart.
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = Utf8SequenceLength(c);
        // A sequence that is cut or broken is taken one byte at a time, so that a stray lead byte
        // cannot carry a control character through with it. In CE 1B the lead byte announces two
        // bytes, but the pair is not valid: CE is copied alone and 1B is then seen by itself and
        // shown as <U+001B>.
        if (i + length > text.size() || !IsValidUtf8(std::string_view(text).substr(i, length)))
            length = 1;
        // For a single byte the value of the byte stands for the code point, which is how a lone
        // 0x9B is caught below and shown as <U+009B>.
        const char32_t cp = length == 1 ? c : CodePointAt(text, i);
        // A report's lines end in CR LF: the pair is a line break, a lone CR
        // would let a title overwrite what the line said before it.
        const bool lineEnd = cp == '\n' || (cp == '\r' && text.compare(i + 1, 1, "\n") == 0);
        // A CR at the very end of the text has nothing after it to compare with, so it does not
        // count as a line end and is shown as <U+000D>. Without `keepLineBreaks` the line ends and
        // tabs are coded like the other controls.
        const bool kept = keepLineBreaks && (lineEnd || cp == '\t');
        // A lone byte 0x80 … 0x9F is C1 to a terminal that is not set to UTF-8.
        if (!kept && (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F))) {
            shown += '<';
            shown += CodeOf(cp);
            shown += '>';
        } else {
            shown.append(text, i, length);
        }
        i += length;
    }
    return shown;
}

// A name or an argument as a message shows it: a line feed in a name cannot
// pass for the message's own.
std::string Visible(const std::string& text) { return ControlsByCode(text, false); }

// Long or binary junk is cut so that the message box stays readable.
std::string Quoted(std::string_view raw) {
    // Decoding comes before cutting, so the limit counts characters of the decoded text and the
    // cut cannot fall inside one of them.
    const std::string text = AsUtf8(std::string(raw));
    constexpr std::size_t kShown = 40;
    std::string shown;
    std::size_t i = 0;
    std::size_t characters = 0;
    // Counts characters and not bytes: 40 Greek letters take 80 bytes in UTF-8 and are still shown
    // in full.
    while (i < text.size() && characters < kShown) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = Utf8SequenceLength(c);
        if (i + length > text.size()) length = 1;
        // C1 (U+0080 … U+009F, "\xC2\x80" … "\xC2\x9F") as well as C0: a
        // terminal obeys either.
        const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        // Each control character becomes one "?", which keeps the length of the quote honest; the
        // code itself is given by HiddenCause. The C1 test may read the next byte because a length
        // of 2 has already been checked against the end of the text.
        if (c < 0x20 || c == 0x7F || c1) {
            shown += '?';
        } else {
            shown.append(text.substr(i, length));
        }
        i += length;
        ++characters;
    }
    // The ellipsis appears when something was really left out, so a field of exactly 40 characters
    // has none.
    if (i < text.size()) shown += "…";
    return "«" + shown + "»";
}

// The term as its check box reads, "A5 X^2".
std::string Caption(int term) { return std::string(TermCatalogue()(term).caption); }

// The variable whose unit sets the scale of the term's values.
std::string UnitOf(int term) {
    // The catalogue's flag can point to just one variable, so term 4, whose text names both X and
    // Y, has to be dealt with before the flag is read.
    if (term == 4) return "του X ή του Y";
    return TermCatalogue()(term).involvesY ? "του Y" : "του X";
}

// The run names the term whose pivot failed; fewer observations than terms
// never get this far.
std::string SingularText(const Diagnosis& d) {
    // `refused` has no full stop because it either ends there or goes on with a colon and a
    // reason; `causes` begins with a space so that it can follow either.
    const std::string refused = "Οι κανονικές εξισώσεις είναι ιδιάζουσες και δεν λύνονται";
    const std::string causes =
        " Συνήθως οι διαφορετικές τιμές του X είναι λιγότερες από τους όρους, ή δύο όροι "
        "παίρνουν τις ίδιες τιμές σε όλα τα δεδομένα.";
    // Term 0 means that no particular term is known. It must be ruled out before Caption is used,
    // since the sentences below name a term from the catalogue.
    if (d.term == 0) return refused + "." + causes;
    // A term zero everywhere is not explained by the others: it is simply
    // not there in these data.
    if (d.termIsZero)
        return refused + ": ο όρος " + Caption(d.term) + " είναι μηδέν σε όλα τα δεδομένα.";
    // The terms are taken in order, so the one named is the first whose values the ticked terms
    // before it already reproduce. With a single value of X in the data, for example, a term in X
    // is no more than a multiple of the constant one.
    return refused + ": σε αυτά τα δεδομένα ο όρος " + Caption(d.term) +
           " εξηγείται ήδη από τους τσεκαρισμένους όρους πριν από αυτόν." + causes;
}

// "περίπου 6·10⁶": one significant digit is all a condition number is worth,
// and it is never below 1.
std::string Magnitude(double value) {
    // A value that has overflowed has no power of ten of its own. The largest double is about
    // 1.8·10³⁰⁸, so "over 10³⁰⁸" is what can still be said.
    if (!std::isfinite(value)) return "πάνω από " + plot::PowerOfTenText(308);
    // Splits the value into a digit and a power of ten: 6.2e6 has a logarithm of about 6.79, so
    // the exponent is 6 and 6.2 rounds to 6. The value has to be positive, since zero has no
    // finite logarithm to convert to an int.
    int exponent = static_cast<int>(std::floor(std::log10(value)));
    long digit = std::lround(value / std::pow(10.0, exponent));
    // Rounding can carry into the next power: 9.7e6 gives the digit 10 with exponent 6, which is
    // written as 1·10⁷.
    if (digit >= 10) {
        digit = 1;
        ++exponent;
    }
    return "περίπου " + std::to_string(digit) + "·" + plot::PowerOfTenText(exponent);
}

// The other cure, which leaves the data as they are.
MessageSurface& Surface() {
    // A static inside a function is created at its first use, so the surface is ready however
    // early a text is asked for. The returned reference is also what SetMessageSurface writes
    // through. Nothing here synchronises that write with readers, so it belongs before any other
    // thread composes a text.
    static MessageSurface surface = MessageSurface::Window;
    return surface;
}

// How the precise computation is asked for where the message is read: a
// window and the page have the check box, the command line its option.
// `start`: the words open a sentence.
std::string AskForPrecise(bool start = false) {
    // The command line is the one surface with words of its own; other values get the words for
    // the check box. Neither form ends in a full stop, because callers go on with a colon and what
    // the precise computation brings.
    return Surface() == MessageSurface::CommandLine
               ? std::string(start ? "Δώσε" : "δώσε") +
                     " και το --precise και τρέξε ξανά την εντολή"
               : std::string(start ? "Τσέκαρε" : "τσέκαρε") +
                     " το «Ακριβής υπολογισμός» και υπολόγισε ξανά";
}

std::string PreciseOffer() {
    // "Αλλιώς" presents this as the second choice, so it has to follow other advice. The callers
    // leave it out when `preciseFailed` is set, since it would offer again what has just been
    // tried.
    return "Αλλιώς " + AskForPrecise() +
           ": ο ακριβής υπολογισμός δίνει σωστά σχεδόν όλα τα ψηφία, σε λίγο περισσότερο χρόνο.";
}

// The precise computation was asked for (ticked, or --precise) and could
// not be made either.
const std::string kPreciseFailed =
    "Ο ακριβής υπολογισμός, που ζήτησες, δεν μπόρεσε να γίνει σε αυτά τα δεδομένα. ";

// What gives the digits back. Centring is what helps: a change of unit alone
// leaves the scaled condition as it is.
std::string CentringAdvice(bool involvesY) {
    // Both versions begin with a capital "Μ" and end without a full stop. SpreadText replaces that
    // first letter to use the advice in mid-sentence, and the callers add ", και μετά υπολόγισε
    // ξανά." or similar, so a new wording has to keep both properties.
    return involvesY ? "Μετατόπισε τα X και Y ώστε να κεντραριστούν (αφαίρεσε από το καθένα τη "
                       "μέση τιμή του) και άλλαξε τις μονάδες τους ώστε να μένουν μεταξύ −1 και 1"
                     : "Μετατόπισε το X ώστε να κεντραριστεί (αφαίρεσε από κάθε X τη μέση τιμή "
                       "τους) και άλλαξε τη μονάδα του ώστε να μένει μεταξύ −1 και 1";
}

// "σ = 1e-08 (γραμμή 7)": the shortest text of a σ and where it stands.
std::string SigmaAt(double sigma, std::int64_t line, int observation) {
    // The shortest text that gives a double back takes at most 24 characters, so 32 are enough.
    // The end comes from `result.ptr`, not from a terminating zero.
    char text[32];
    const auto result = WriteDouble(text, text + sizeof text, sigma);
    // Without a line number, that is with 0 or less, the σ is located by the number of its
    // observation instead.
    return "σ = " + std::string(text, result.ptr) +
           (line > 0 ? " (γραμμή " + std::to_string(line) + ")"
                     : " (παρατήρηση " + std::to_string(observation) + ")");
}

// The σ's spread as the cause, and what to check; and centring, where X
// costs digits too.
std::string SpreadText(const SigmaSpread& s, bool involvesY) {
    // The weights are 1/σ², so the spread of the σ counts squared: from 1e-08 to 1 the ratio is
    // 10⁸ and the weights differ 10¹⁶ times. The smallest σ must not be zero, which is reported as
    // a problem of its own. If the square overflows, Magnitude answers "over 10³⁰⁸".
    const double ratio = s.largest / s.smallest;
    // Where centring helps too, the capital "Μ" of the advice is cut off and a small "μ" put in
    // its place. The cut uses the size of the letter in bytes, two in UTF-8; removing one byte
    // would leave half a character behind.
    return "Η αιτία είναι οι τυπικές αποκλίσεις σ των παρατηρήσεων: απλώνονται από " +
           SigmaAt(s.smallest, s.smallestLine, s.smallestObservation) + " έως " +
           SigmaAt(s.largest, s.largestLine, s.largestObservation) +
           ", και τα βάρη 1/σ² τους διαφέρουν " + Magnitude(ratio * ratio) +
           " φορές, περισσότερο από όσο χωρούν τα ψηφία των πράξεων. Έλεγξε αυτές τις σ (μήπως "
           "κάποια γράφτηκε σε άλλη μονάδα)." +
           // "Μετατόπισε …" within the sentence: "Επίσης, μετατόπισε …".
           (s.centringHelps
                ? " Επίσης, μ" + CentringAdvice(involvesY).substr(std::string("Μ").size()) +
                      ", και μετά υπολόγισε ξανά."
                : "");
}

// The pivot failed in rounding, yet the data tell the terms apart: the
// solution exists, and centring gives it back.
std::string IllConditionedText(const Diagnosis& d) {
    // When the σ are the cause, they are named first and the general advice about centring is left
    // to SpreadText, which gives it where it helps. This text ends with the sentence about the
    // failed precise computation, so the space at the end of kPreciseFailed is trimmed off.
    if (d.sigmaSpread)
        return "Οι κανονικές εξισώσεις αυτών των δεδομένων είναι πολύ κακής κατάστασης και δεν "
               "λύνονται με ακρίβεια. " +
               SpreadText(*d.sigmaSpread, d.involvesY) + " " +
               (d.preciseFailed ? kPreciseFailed.substr(0, kPreciseFailed.size() - 1)
                                : PreciseOffer());
    // Term 0 again means that no single term can be named, and the sentence then speaks of the
    // operations as a whole.
    const std::string where =
        d.term == 0 ? "οι πράξεις χάνουν όλα τα ψηφία της"
                    : "στον όρο " + Caption(d.term) + " οι πράξεις χάνουν όλα τα ψηφία της";
    // Here kPreciseFailed stands in the middle, before the advice, so it keeps its trailing space.
    // The offer of the precise computation is added at the end just when that computation has not
    // already failed.
    return "Οι κανονικές εξισώσεις αυτών των δεδομένων είναι πολύ κακής κατάστασης και δεν "
           "λύνονται με ακρίβεια: η λύση υπάρχει, γιατί τα δεδομένα έχουν αρκετές διαφορετικές "
           "τιμές " +
           std::string(d.involvesY ? "των X και Y" : "του X") +
           " για τους όρους που τσεκάρισες, όμως " + where + ". " +
           (d.preciseFailed ? kPreciseFailed : "") + CentringAdvice(d.involvesY) +
           ", και μετά υπολόγισε ξανά." + (d.preciseFailed ? "" : " " + PreciseOffer());
}

// "μόνο τα πρώτα 8 περίπου είναι αξιόπιστα".
// The whole digits only: 9.6 of them are fewer than 10, and a warning that
// fires below 10 must not say "about the first 10".
std::string Trusted(double estimate) {
    // Values below 1, negative ones and minus infinity included, become 0 before the conversion,
    // which an infinite value would not survive. An estimate of 1.9 counts as one digit and 9.6 as
    // nine.
    const long digits = estimate < 1.0 ? 0 : static_cast<long>(std::floor(estimate));
    return digits <= 0   ? "κανένα δεν είναι αξιόπιστο"
           : digits == 1 ? "μόνο το πρώτο περίπου είναι αξιόπιστο"
                         : "μόνο τα πρώτα " + std::to_string(digits) + " περίπου είναι αξιόπιστα";
}

}  // namespace

// Meant for a finished message, whose own line breaks must survive. It cannot tell those from a
// line feed that came with a file name, which is why MessageText codes the controls in the path
// earlier, through Visible.
std::string ForTerminal(const std::string& text) { return ControlsByCode(text, true); }

// Holds for the whole program and for texts composed afterwards; a text already returned keeps the
// words it was given.
void SetMessageSurface(MessageSurface surface) { Surface() = surface; }

// What it means for the student comes first, what to do next, and the
// reason, with its two technical terms explained, last.
std::string MessageText(const LostDigitsWarning& d) {
    // An infinite condition leaves no digit, and nothing to round.
    const double estimate =
        d.precise ? d.preciseDigits : DefaultTrustedDigits(d.condition, d.cancellation);
    // Worded from the lower-level estimate first, for the branch of the precise computation. The
    // branches that follow are tried in order: precise results, a failed precise computation with
    // digits enough, the residuals alone, the spread of the σ, and last the conditioning in
    // general.
    std::string trusted = Trusted(estimate);
    // The precise computation has already been used here, so offering it would make no sense. What
    // remains is to centre the data or to tick the terms of lower degree as well.
    if (d.precise)
        return "Από τα 15 ψηφία των αποτελεσμάτων " + trusted +
               ", και με τον ακριβή υπολογισμό: σε αυτά τα δεδομένα οι όροι που τσεκάρισες "
               "μοιάζουν τόσο πολύ μεταξύ τους, που οι συντελεστές τους δεν ξεχωρίζουν. " +
               CentringAdvice(d.involvesY) +
               ", ή τσέκαρε και τους όρους μικρότερου βαθμού, και μετά υπολόγισε ξανά.";
    // The user asked for the precise computation and has to hear that it was not made, even when
    // the ordinary results keep enough digits to need no warning. With 12 digits left this short
    // text is the whole message.
    if (d.preciseFailed && !(estimate < kWarnBelowDigits))
        return kPreciseFailed + "Τα αποτελέσματα είναι του συνηθισμένου υπολογισμού.";
    // The residuals' cancellation costs σ0 and the standard deviations
    // more digits than the conditioning costs the coefficients; centring is
    // no cure for it.
    const double conditioned = TrustedDigits(d.condition);
    // Filled in when the residuals leave fewer digits than the conditioning does. If the digits
    // from the condition are not a number, the comparison is false whatever the estimate is, hence
    // the separate test. The phrase starts in mid-sentence, so each place that uses it must put
    // "Από τα 15 ψηφία" or an equivalent before it.
    const std::string cancellation =
        estimate < conditioned || std::isnan(conditioned)
            ? "του σ0 και των τυπικών αποκλίσεων " + Trusted(estimate) + ": τα υπόλοιπα είναι " +
                  Magnitude(d.cancellation) +
                  " φορές μικρότερα από τις παρατηρήσεις, και η αφαίρεση που τα βρίσκει χάνει "
                  "τόσα ψηφία όσα έχει αυτός ο λόγος."
            : "";
    // The residuals are the sole trouble here: with 12 digits by the condition and 7 by the
    // estimate, just σ0 and the deviations suffer, and centring is not mentioned. The test is
    // written as "not below" so that a value that is not a number also ends here. Turned into ">="
    // it would let such a value through to Trusted below, which converts it to an integer.
    if (!cancellation.empty() && !(conditioned < kWarnBelowDigits))
        return (d.preciseFailed ? kPreciseFailed +
                                      "Τα αποτελέσματα είναι του συνηθισμένου "
                                      "υπολογισμού, και από τα 15 ψηφία "
                                : "Από τα 15 ψηφία ") +
               cancellation +
               (d.preciseFailed
                    ? ""
                    : " " + AskForPrecise(true) +
                          ": ο ακριβής υπολογισμός βρίσκει τα υπόλοιπα με διπλάσια ψηφία.");
    // From here the conditioning is to blame, so the count is taken again from the condition
    // alone. With 8 digits by the condition and 5 by the estimate, the sentence about the results
    // says 8, and the one about σ0 at the end says 5.
    trusted = Trusted(conditioned);
    // The spread of the σ is a more exact cause than the condition number, so it replaces the
    // general explanation below. The sentence about σ0 is still added when the residuals lose more
    // digits.
    if (d.sigmaSpread)
        return (d.preciseFailed ? kPreciseFailed +
                                      "Τα αποτελέσματα είναι του συνηθισμένου "
                                      "υπολογισμού, και από τα 15 ψηφία τους "
                                : "Από τα 15 ψηφία των αποτελεσμάτων ") +
               trusted + ": τα άλλα τα αλλοιώνουν τα σφάλματα στρογγύλευσης των πράξεων. " +
               SpreadText(*d.sigmaSpread, d.involvesY) +
               (d.preciseFailed ? "" : " " + PreciseOffer()) +
               (cancellation.empty() ? "" : " Από τα 15 ψηφία " + cancellation);
    // The general case. The pieces are joined with care for their spaces: the offer and the
    // sentence about σ0 bring a leading space when they are present, and leave nothing behind when
    // they are empty.
    return (d.preciseFailed ? kPreciseFailed +
                                  "Τα αποτελέσματα είναι του συνηθισμένου "
                                  "υπολογισμού, και από τα 15 ψηφία τους "
                            : "Από τα 15 ψηφία των αποτελεσμάτων ") +
           trusted + ": τα άλλα τα αλλοιώνουν τα σφάλματα στρογγύλευσης των πράξεων. " +
           CentringAdvice(d.involvesY) + ", και μετά υπολόγισε ξανά." +
           (d.preciseFailed ? "" : " " + PreciseOffer()) +
           " Η αιτία: οι κανονικές εξισώσεις, το σύστημα από το οποίο "
           "η μέθοδος των ελαχίστων τετραγώνων βρίσκει τους συντελεστές, είναι για αυτά τα "
           "δεδομένα κακής κατάστασης. Ο αριθμός κατάστασής τους, " +
           Magnitude(d.condition) +
           ", λέει πόσες φορές μπορούν να μεγεθυνθούν τα σφάλματα στρογγύλευσης, και κάθε "
           "δύναμη του 10 σε αυτόν κοστίζει περίπου ένα ψηφίο." +
           (cancellation.empty() ? "" : " Από τα 15 ψηφία " + cancellation);
}

std::string MessageText(const Diagnosis& raw) {
    // Names are shown here; fields of the file by Quoted, arguments by Visible.
    Diagnosis shown = raw;
    // The path is changed in the copy, so the cases can print it directly. `field` stays as it was
    // read, because Quoted and HiddenCause need the original bytes: an escape character already
    // turned into the text "<U+001B>" could no longer be recognised and named.
    shown.path = Visible(raw.path);
    const Diagnosis& d = shown;
    // Each case returns, and there is no default, so a compiler that warns about unhandled
    // enumerators can point out a problem that has no text yet.
    switch (d.problem) {
        case Problem::None:
            return {};
        case Problem::NoInputPath:
            return "Δεν έχει επιλεγεί αρχείο εισόδου.";
        case Problem::FileMissing:
            return "Το αρχείο εισόδου δεν βρέθηκε:\n" + d.path;
        case Problem::NotAFile:
            // InputName is used where the input may also be standard input, so that the user reads
            // a description rather than a bare "-".
            return "Το αρχείο εισόδου είναι φάκελος και όχι αρχείο:\n" + InputName(d.path);
        case Problem::SpecialFile:
            return "Το αρχείο εισόδου δεν είναι κανονικό αρχείο κειμένου:\n" + InputName(d.path);
        case Problem::CannotRead:
            return "Το αρχείο εισόδου δεν μπορεί να διαβαστεί:\n" + InputName(d.path);
        case Problem::InputIsTerminal:
            return "Η τυπική είσοδος είναι τερματικό, όχι αρχείο: δώσε το αρχείο εισόδου με το "
                   "όνομά του, ή στείλε τα δεδομένα με σωλήνα («|») ή με «<».";
        case Problem::EmptyFile:
            return "Το αρχείο εισόδου είναι κενό:\n" + InputName(d.path);
        case Problem::Utf16File:
            return Line(d.line) +
                   "το αρχείο είναι γραμμένο σε UTF-16. Αποθήκευσέ το ως UTF-8 ή ως απλό κείμενο "
                   "(ANSI) και δοκίμασε ξανά.";
        case Problem::Utf32File:
            return Line(d.line) +
                   "το αρχείο είναι γραμμένο σε UTF-32. Αποθήκευσέ το ως UTF-8 ή ως απλό κείμενο "
                   "(ANSI) και δοκίμασε ξανά.";
        case Problem::InputIsPdf:
            return "Το αρχείο εισόδου είναι έγγραφο PDF (ίσως μια αναφορά εργαστηρίου) και όχι "
                   "αρχείο παρατηρήσεων. Διάλεξε το αρχείο κειμένου με τις μετρήσεις: τίτλος, "
                   "Iopt, και μία μέτρηση σε κάθε γραμμή.";
        case Problem::InputIsReport:
            return Line(d.line) +
                   "το αρχείο εισόδου είναι αναφορά αποτελεσμάτων αυτού του προγράμματος "
                   "(«Τελικά αποτελέσματα») και όχι αρχείο παρατηρήσεων. Διάλεξε το αρχείο με "
                   "τις μετρήσεις από τις οποίες βγήκε.";
        case Problem::MissingIopt:
            return Line(d.line) + "το αρχείο τελειώνει πριν από το Iopt.";
        case Problem::IoptNotWhole:
            // A hidden character explains the refusal better than the general rule, so it is tried
            // first. Without one, a likely reason is a comma in a title without quotes, which
            // makes the rest of the title pass for the Iopt; that is why the second text ends with
            // advice about the title.
            if (const std::string cause = HiddenCause(d.field); !cause.empty())
                return Line(d.line) + "το Iopt " + Quoted(d.field) + " δεν είναι ακέραιος αριθμός" +
                       cause;
            return Line(d.line) + "το Iopt " + Quoted(d.field) +
                   " πρέπει να είναι ακέραιος αριθμός (1 ή 2). Αν ο τίτλος περιέχει κόμμα, "
                   "γράψε τον μέσα σε εισαγωγικά.";
        case Problem::IoptLineTooLong:
            return Line(d.line) +
                   "μετά το Iopt η γραμμή πρέπει να τελειώνει, ή να δηλώνει στήλη τυπικών "
                   "αποκλίσεων με «, σ»· βρέθηκε " +
                   Quoted(d.field) + ".";
        case Problem::NotANumber:
            // With "−1.5" typed with the mathematical minus, the cause names U+2212 and asks for
            // "-" in its place. Without the cause the quoted field would look like a perfectly
            // good number.
            if (const std::string cause = HiddenCause(d.field); !cause.empty())
                return Place(d) + "το " + Quoted(d.field) + " δεν είναι αριθμός" + cause;
            return Place(d) + "το " + Quoted(d.field) + " δεν είναι αριθμός.";
        case Problem::TabSeparated:
            return Line(d.line) +
                   "οι αριθμοί χωρίζονται με στηλοθέτη (Tab)· στο αρχείο χωρίζονται με κόμμα, "
                   "π.χ. «1.5, 2».";
        case Problem::NumberOutOfRange:
            return Place(d) + "ο αριθμός " + Quoted(d.field) +
                   " είναι έξω από τα όρια των πραγματικών αριθμών.";
        // `needed` carries the limit here, not a number of fields. Its meaning depends on the
        // problem: characters here, bytes for the title, fields or columns in the counting cases,
        // and the decimal sign itself in TableWrongDecimalSign.
        case Problem::FieldTooLong:
            return Line(d.line) + "το πεδίο είναι πολύ μεγάλο (πάνω από " +
                   std::to_string(d.needed) + " χαρακτήρες).";
        case Problem::TitleTooLong:
            return Line(d.line) + "ο τίτλος είναι πολύ μεγάλος (πάνω από " +
                   std::to_string(d.needed) + " byte· σε UTF-8 κάθε ελληνικό γράμμα πιάνει 2).";
        case Problem::EmptyField:
            return Line(d.line) + "κενό πεδίο: δύο κόμματα χωρίς αριθμό ανάμεσά τους.";
        // The hint about the decimal point is added just for too many numbers, the sign of a
        // decimal comma: "1,5, 2" is read as three numbers where two are needed. Too few numbers
        // cannot come from that mistake.
        case Problem::WrongFieldCount:
            return Line(d.line) + "η εγγραφή έχει " + std::to_string(d.found) +
                   (d.found == 1 ? " αριθμό" : " αριθμούς") +
                   ", ενώ με Iopt = " + std::to_string(d.iopt) +
                   (d.sigmaColumn ? " και στήλη σ" : "") + " χρειάζονται " +
                   std::to_string(d.needed) + "." +
                   (d.found > d.needed ? " Οι δεκαδικοί αριθμοί γράφονται με τελεία, όχι με κόμμα."
                                       : "");
        case Problem::UnclosedQuote:
            return Line(d.line) + "τα εισαγωγικά του τίτλου δεν κλείνουν στην ίδια γραμμή.";
        case Problem::TextAfterQuote:
            return Line(d.line) + "μετά τα εισαγωγικά του τίτλου βρέθηκε " + Quoted(d.field) + ".";
        case Problem::EndBeforeTerminator:
            return Line(d.line) +
                   "το αρχείο τελειώνει χωρίς την εγγραφή τερματισμού (X = 999, π.χ. «999, 0»).";
        case Problem::TooManyRecords:
            return Line(d.line) + "το αρχείο έχει περισσότερες από " + std::to_string(kMaxRecords) +
                   " εγγραφές δεδομένων.";
        case Problem::NoData:
            return Line(d.line) +
                   "η πρώτη εγγραφή είναι ήδη η εγγραφή τερματισμού 999· το αρχείο δεν έχει "
                   "δεδομένα.";
        // The σ column.
        case Problem::SigmaZero:
            return Place(d) +
                   "η τυπική απόκλιση σ είναι μηδέν· κάθε μέτρηση έχει αβεβαιότητα, γράψε "
                   "θετικό αριθμό.";
        case Problem::SigmaNegative:
            return Place(d) + "η τυπική απόκλιση σ = " + d.field +
                   " είναι αρνητική· γράψε θετικό αριθμό.";
        // The limits leave room on both sides: 3·10⁻¹⁴⁵ squared is 9·10⁻²⁹⁰ and 3·10¹⁴⁴ squared is
        // 9·10²⁸⁸, while normal doubles run from about 2·10⁻³⁰⁸ to 2·10³⁰⁸. They are typed into
        // this text and the next one, so a change of the range has to be made in both.
        case Problem::SigmaTooSmall:
            return Place(d) + "η τυπική απόκλιση σ = " + d.field +
                   " είναι τόσο μικρή που το τετράγωνό της φτάνει κοντά στα όρια των "
                   "πραγματικών αριθμών και οι πράξεις με το βάρος της θα τα ξεπερνούσαν. "
                   "Οι σ πρέπει να είναι από 3·10⁻¹⁴⁵ έως 3·10¹⁴⁴· άλλαξε τη μονάδα των "
                   "παρατηρήσεων.";
        case Problem::SigmaTooLarge:
            return Place(d) + "η τυπική απόκλιση σ = " + d.field +
                   " είναι τόσο μεγάλη που το τετράγωνό της φτάνει κοντά στα όρια των "
                   "πραγματικών αριθμών και οι πράξεις με το βάρος της θα χάνονταν κάτω από "
                   "αυτά. Οι σ πρέπει να είναι από 3·10⁻¹⁴⁵ έως 3·10¹⁴⁴· άλλαξε τη μονάδα των "
                   "παρατηρήσεων.";
        // Tables.
        case Problem::TableUnclosedQuote:
            return Place(d) + "τα εισαγωγικά του πεδίου δεν κλείνουν ως το τέλος του αρχείου.";
        case Problem::TableTextAfterQuote:
            return Place(d) + "μετά τα εισαγωγικά του πεδίου βρέθηκε " + Quoted(d.field) +
                   "· ένα πεδίο σε εισαγωγικά τελειώνει στο διαχωριστικό ή στο τέλος της γραμμής.";
        case Problem::TableTooManyFields:
            return Place(d) + "η γραμμή έχει " + Fields(d.found) + ", ενώ ο πίνακας έχει " +
                   std::to_string(d.needed) + (d.needed == 1 ? " στήλη." : " στήλες.");
        // Names the line without a column: when a decimal comma looks like a separator, counting
        // the columns of that line has no certain meaning.
        case Problem::TableAmbiguousCommas:
            return Line(d.line) + "η γραμμή έχει " + Fields(d.found) + ", ενώ η επικεφαλίδα έχει " +
                   std::to_string(d.needed) +
                   ": τα πεδία χωρίζονται με κόμμα, και ένα κόμμα υποδιαστολής έξω από εισαγωγικά "
                   "δεν ξεχωρίζει από αυτά. Αποθήκευσε τον πίνακα ως CSV με διαχωριστικό το "
                   "ερωτηματικό «;» ή τον στηλοθέτη (Tab), ή γράψε τους δεκαδικούς με τελεία.";
        // A line above 0 means that a heading was read, and the text then says that nothing
        // follows it. Without a path the sentence closes with a full stop instead of a colon that
        // would lead to nothing.
        case Problem::TableNoDataRows:
            return "Ο πίνακας δεν έχει γραμμές δεδομένων" +
                   std::string(d.line > 0 ? " μετά την επικεφαλίδα" : "") +
                   (d.path.empty() ? "." : ":\n" + InputName(d.path));
        case Problem::TableTooLarge:
            return "Ο πίνακας είναι πολύ μεγάλος (πάνω από 64 MiB):\n" + InputName(d.path);
        // The field is the column as the user asked for it, an argument rather than a piece of the
        // file, so it goes through Visible and is shown at full length.
        case Problem::TableNoSuchColumn:
            return "Δεν υπάρχει στήλη «" + Visible(d.field) + "»: ο πίνακας έχει " +
                   std::to_string(d.needed) + (d.needed == 1 ? " στήλη" : " στήλες") +
                   "· δώσε τον αριθμό της (από 1) ή το όνομά της στην επικεφαλίδα.";
        case Problem::TableEmptyCell:
            // A positive `found` means that the row stops before the column that is used, and it
            // tells how many fields the row has. With 0 the cell exists and is empty.
            if (d.found > 0)
                return Place(d) + "η γραμμή έχει μόνο " + Fields(d.found) +
                       " και δεν φτάνει ως αυτή τη στήλη, που χρησιμοποιείται.";
            return Place(d) + "το κελί είναι κενό, ενώ η στήλη του χρησιμοποιείται.";
        // `needed` holds the character of the table's decimal sign. A comma there means that the
        // number was written with a point, and any other value that it was written with a comma.
        case Problem::TableWrongDecimalSign:
            return Place(d) + "ο αριθμός " + Quoted(d.field) +
                   (d.needed == ','
                        ? " έχει τελεία, ενώ σε αυτόν τον πίνακα η υποδιαστολή είναι το κόμμα "
                          "(ένα για όλο το αρχείο)· γράψε τον με κόμμα."
                        : " έχει κόμμα, ενώ σε αυτόν τον πίνακα η υποδιαστολή είναι η τελεία "
                          "(μία για όλο το αρχείο)· γράψε τον με τελεία.");
        // The field holds the role that has no column: "X" for the variable, and anything else is
        // taken as the observed values.
        case Problem::TableNoRole:
            return d.field == "X" ? "Δεν έχει επιλεγεί η στήλη του X."
                                  : "Δεν έχει επιλεγεί η στήλη των παρατηρούμενων τιμών.";
        case Problem::TableColumnTwice:
            return "Η στήλη " + std::to_string(d.column) +
                   " έχει επιλεγεί για δύο ρόλους· κάθε στήλη παίζει έναν.";
        // Names the observation by its number and not by a line, and the value 999 is refused
        // because the written file would be read back as ending at that observation.
        case Problem::TableTerminatorValue:
            return "Η παρατήρηση " + std::to_string(d.observations) +
                   " έχει X = 999, που στο αρχείο παρατηρήσεων σημαίνει το τέλος των "
                   "δεδομένων· το αρχείο παρατηρήσεων δεν γράφτηκε. Κράτησε τα δεδομένα ως "
                   "πίνακα CSV, ή άλλαξε τη μονάδα του X.";
        case Problem::YTermsForOneVariable:
            return " Τσεκάρισε μόνο τους συντελεστές Χ";
        case Problem::TooFewObservations:
            return "Οι παρατηρήσεις (" + std::to_string(d.observations) +
                   ") είναι λιγότερες από τους όρους που τσεκάρισες (" + std::to_string(d.terms) +
                   "). Χρειάζεται τουλάχιστον μία παρατήρηση για κάθε όρο.";
        case Problem::SingularSystem:
            return SingularText(d);
        case Problem::Overflow:
            return "Οι πράξεις ξεπέρασαν τα όρια των πραγματικών αριθμών (υπερχείλιση): οι "
                   "τιμές του αρχείου είναι πολύ μεγάλες για τους όρους που τσεκάρισες. Άλλαξε "
                   "την κλίμακα των δεδομένων (π.χ. τη μονάδα του X ή των παρατηρήσεων) και "
                   "δοκίμασε ξανά.";
        // The squares are what is lost first: a value of 10⁻¹⁷⁰ is a valid double, but its square,
        // 10⁻³⁴⁰, is below the smallest one, about 5·10⁻³²⁴, and becomes zero. The unit to change
        // depends on the term, hence UnitOf.
        case Problem::ValuesTooSmall:
            return "Οι τιμές του όρου " + Caption(d.term) +
                   " είναι πολύ μικρές για τις πράξεις: τα τετράγωνά τους χάνονται κάτω από τα "
                   "όρια των πραγματικών αριθμών (υποχείλιση). Άλλαξε την κλίμακα των δεδομένων "
                   "(π.χ. τη μονάδα " +
                   UnitOf(d.term) + ") και δοκίμασε ξανά.";
        case Problem::IllConditionedSystem:
            return IllConditionedText(d);
        case Problem::NoTermSelected:
            return " Για να λειτουργήσει το πρόγραμμα θα πρέπει να τσεκάρεις μία ή περισσότερες "
                   "παραμέτρους";
        case Problem::NoInputChosen:
            return " Για να λειτουργήσει το πρόγραμμα θα πρέπει να βάλεις το αρχείο εισόδου";
        case Problem::NoOutputChosen:
            return "Βάλε πρώτα το αρχείο εξόδου";
        // The write problems share one call, and the labels match the cases of WriteProblemText
        // one for one. A label added here without its case there would return an empty text.
        case Problem::WritePathEmpty:
        case Problem::WriteIsInput:
        case Problem::WriteIsFolder:
        case Problem::WriteNotAFile:
        case Problem::WriteFolderMissing:
        case Problem::WriteNoPermission:
        case Problem::WriteDiskFull:
        case Problem::WriteTooLarge:
        case Problem::WriteFailed:
        case Problem::WriteCannotReplace:
        case Problem::WriteNotWritable:
        case Problem::WriteLinkLoop:
        case Problem::WriteNameEndsInSlash:
        case Problem::WriteCutShort:
        case Problem::WriteLinkOfAnother:
        case Problem::WriteReadOnlyDisk:
            // For these problems `field` carries a folder, which just the case of a refused
            // permission looks at. It is made visible here because the copy above changed the path
            // alone.
            return WriteProblemText(d.problem, NamesOf(d.written), d.path, Visible(d.field));
        case Problem::UsageEmptyTermList:
            return "Η λίστα των όρων είναι κενή.";
        case Problem::UsageUnknownTerm:
            return "Άγνωστος όρος «" + Visible(d.field) + "»: δώσε A1 … A15 ή 1 … 15.";
        case Problem::UsageUnknownOption:
            return "Άγνωστη επιλογή «" + Visible(d.field) + "».";
        case Problem::UsageOptionWithoutValue:
            return "Η επιλογή " + Visible(d.field) + " θέλει τιμή.";
        case Problem::UsageOptionTwice:
            return "Η επιλογή " + Visible(d.field) + " δόθηκε δύο φορές.";
        case Problem::UsageEmptyReportName:
            return "Το όνομα του αρχείου της αναφοράς είναι κενό.";
        case Problem::UsageNoTerms:
            return "Λείπει η επιλογή --terms.";
        case Problem::UsageNoInput:
            return "Λείπει το αρχείο εισόδου.";
        case Problem::UsageSeveralInputs:
            return "Δόθηκαν περισσότερα από ένα αρχεία εισόδου.";
        case Problem::UsageEmptyPlotName:
            return "Το όνομα του αρχείου του γραφήματος είναι κενό.";
        case Problem::UsagePlotNotSvg:
            return "Το γράφημα γράφεται ως SVG: δώσε όνομα αρχείου που τελειώνει σε .svg αντί για "
                   "«" +
                   Visible(d.field) + "».";
        case Problem::UsagePlotIsReport:
            return "Το γράφημα και η αναφορά δεν μπορούν να γραφτούν στο ίδιο αρχείο:\n" + d.path;
        case Problem::NoGraphicalSession:
            return "Δεν υπάρχει γραφικό περιβάλλον για να ανοίξει το παράθυρο (δεν έχει οριστεί "
                   "ούτε DISPLAY ούτε WAYLAND_DISPLAY)· χωρίς οθόνη κάνε την προσαρμογή με την "
                   "εντολή polyfit-batch ή με τη σελίδα polyfit.html σε έναν περιηγητή.";
        case Problem::NoFitToPlot:
            return " Για να δεις το γράφημα θα πρέπει πρώτα να υπολογίσεις τους συντελεστές";
        case Problem::PictureTypeUnknown:
            return "Η εικόνα γράφεται ως PNG, SVG ή PDF: δώσε όνομα αρχείου που τελειώνει σε "
                   ".png, .svg ή .pdf.\n" +
                   d.path + "\nΗ εικόνα δεν γράφτηκε.";
        // What a hostile data file, another user or a careless command can cause.
        case Problem::ObservedValuesTooSmall:
            return "Οι παρατηρούμενες τιμές είναι πολύ μικρές για τις πράξεις: τα τετράγωνα των "
                   "υπολοίπων τους χάνονται κάτω από τα όρια των πραγματικών αριθμών "
                   "(υποχείλιση). Άλλαξε την κλίμακα των δεδομένων (π.χ. τη μονάδα των "
                   "παρατηρήσεων) και δοκίμασε ξανά.";
        case Problem::InputLinkLoop:
            return "Το αρχείο εισόδου είναι σύνδεσμος που οδηγεί σε κύκλο συνδέσμων και όχι σε "
                   "αρχείο:\n" +
                   d.path;
        // Two names are needed: `field` is the folder that refused and `path` the file inside it.
        // The path is already visible, the folder is not.
        case Problem::InputFolderRefused:
            return "Το αρχείο εισόδου δεν μπορεί να διαβαστεί: δεν επιτρέπεται η πρόσβαση στον "
                   "φάκελο\n" +
                   Visible(d.field) + "\nόπου βρίσκεται:\n" + d.path;
        case Problem::NotATextFile:
            return "Το αρχείο εισόδου δεν είναι αρχείο κειμένου (αρχίζει με byte μηδέν, NUL):\n" +
                   InputName(d.path);
        case Problem::TrailingComma:
            return Line(d.line) +
                   "η εγγραφή τελειώνει σε κόμμα· σβήσε το κόμμα στο τέλος της "
                   "γραμμής.";
        // The braces are needed for the local string: without them the later case labels would
        // jump over its initialisation, which does not compile.
        case Problem::TerminatorFieldCount: {
            std::string terminator = "999";
            // Starts at 1 because 999 is already the first number. With three numbers needed the
            // example reads "999, 0, 0", so the user can copy a line that fits the file's own
            // Iopt.
            for (int k = 1; k < d.needed; ++k) terminator += ", 0";
            return Line(d.line) + "η εγγραφή τερματισμού έχει " + std::to_string(d.found) +
                   " αριθμούς, ενώ με Iopt = " + std::to_string(d.iopt) + " χρειάζονται " +
                   std::to_string(d.needed) + ": «" + terminator + "».";
        }
        case Problem::UsageTableOptionForFile:
            return "Η επιλογή " + Visible(d.field) +
                   " ισχύει μόνο για πίνακα: για αρχείο που τελειώνει σε .csv, .tsv ή .tab, ή "
                   "με --table.";
        case Problem::UsageObservationsIsInput:
            return "Το αρχείο των παρατηρήσεων (--save-observations) πρέπει να είναι άλλο από το "
                   "αρχείο εισόδου, την αναφορά και το γράφημα:\n" +
                   d.path;
        case Problem::UsagePlotToStandardOutput:
            return "Το γράφημα γράφεται στην τυπική έξοδο («--plot -») μόνο όταν η αναφορά "
                   "γράφεται σε αρχείο: δώσε και --output ΑΡΧΕΙΟ_ΑΝΑΦΟΡΑΣ.";
        case Problem::UsageStatisticsWithoutJson:
            return "Η επιλογή " + Visible(d.field) +
                   " αφορά τα στατιστικά: δώσε και --json ΑΡΧΕΙΟ (ή --json - για την τυπική "
                   "έξοδο).";
        case Problem::UsageLevelNotOffered:
            return "Το επίπεδο εμπιστοσύνης «" + Visible(d.field) +
                   "» δεν προσφέρεται: δώσε 0.90, 0.95 ή 0.99.";
        case Problem::UsagePointNotNumbers:
            return "Το σημείο «" + Visible(d.field) +
                   "» της --at δεν είναι αριθμοί: δώσε X ή X,Y με τελεία για τα δεκαδικά, "
                   "π.χ. --at 1.5 ή --at 1.5,0.2.";
        case Problem::UsageNewSigmaNotPositive:
            return "Η τυπική απόκλιση μιας νέας παρατήρησης «" + Visible(d.field) +
                   "» πρέπει να είναι θετικός αριθμός, π.χ. --new-sigma 0.05.";
        case Problem::UsageJsonWithReportOnStandardOutput:
            return "Με «--json -» τα στατιστικά γράφονται στην τυπική έξοδο· η αναφορά και το "
                   "γράφημα γράφονται τότε μόνο σε αρχείο (--output ΑΡΧΕΙΟ, --plot ΑΡΧΕΙΟ.svg).";
        case Problem::UsageJsonIsAnotherFile:
            return "Τα στατιστικά (--json) δεν μπορούν να γραφτούν στο ίδιο αρχείο με την "
                   "αναφορά, το γράφημα ή τις παρατηρήσεις:\n" +
                   d.path;
        // Builds the suggestion from the user's own argument: "1.5" is answered with "--at 1.5,0".
        case Problem::PointNeedsY:
            return "Το αρχείο έχει δύο μεταβλητές (Iopt = 2): το σημείο «" + Visible(d.field) +
                   "» της --at θέλει και Y, π.χ. --at " + Visible(d.field) + ",0.";
        case Problem::PointHasY:
            return "Το αρχείο έχει μία μεταβλητή: το σημείο «" + Visible(d.field) +
                   "» της --at δίνεται μόνο με το X.";
    }
    // Reached by a value that has no case above. Like Problem::None it gives an empty text, so a
    // caller cannot tell the two apart from the result.
    return {};
}

}  // namespace polyfit
