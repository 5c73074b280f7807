/*
 * Keeps its words as constexpr views of string literals, so there is no state, no set-up order and
 * nothing to free. Some constants are whole sentences; others are fragments whose spaces, colon or
 * "= " at the ends are part of the text, because a number, a level or a list is joined to them. A
 * name and its meaning are tied by the constants' names alone, which the compiler does not check.
 * Formulas and limits such as 3, 4/n and 0,99 are written out as words, so they hold only while
 * the computation uses the same ones. size() counts UTF-8 bytes, not letters.
 */
#pragma once

// The Greek of the statistics of a fit: the captions of the «Στατιστικά»
// window and of the picture's choices, the names of the numbers and, for
// each, one sentence that tells a student what it means (the windows show
// it as a tooltip and give it to a screen reader). Qt-free, so that the
// lab report and the page can say the same words.

#include <string_view>

namespace polyfit::statistics_texts {

// The window, its tabs and its controls.
inline constexpr std::string_view kStatisticsButton = "Στατιστικά";
inline constexpr std::string_view kStatisticsCaption = "Στατιστικά";
inline constexpr std::string_view kNoFitForStatistics =
    "Για να δεις τα στατιστικά θα πρέπει πρώτα να υπολογίσεις τους συντελεστές.";
inline constexpr std::string_view kCoefficientsTab = "Συντελεστές";
inline constexpr std::string_view kFitTab = "Προσαρμογή";
inline constexpr std::string_view kCorrelationTab = "Συσχετίσεις";
inline constexpr std::string_view kModelsTab = "Μοντέλα";
inline constexpr std::string_view kObservationsTab = "Παρατηρήσεις";
inline constexpr std::string_view kPredictionTab = "Πρόβλεψη";
inline constexpr std::string_view kLevelCaption = "Επίπεδο εμπιστοσύνης:";
inline constexpr std::string_view kAbsoluteSigmaCheck = "τα σ είναι απόλυτα";
inline constexpr std::string_view kAbsoluteSigmaMeaning =
    "Τα σ του αρχείου είναι γνωστές τυπικές αποκλίσεις των μετρήσεων: οι τυπικές αποκλίσεις "
    "των συντελεστών βγαίνουν από αυτά χωρίς το σ0 και τα διαστήματα από την κανονική "
    "κατανομή. Χωρίς το σημάδι τα σ είναι σχετικά βάρη και η κλίμακα έρχεται από το σ0, "
    "όπως στο R.";
inline constexpr std::string_view kScaledSigmaNote =
    "Τυπικές αποκλίσεις σ0·√(N⁻¹)ₖₖ: την κλίμακα τη δίνει η διασπορά των δεδομένων.";
// The normal quantile does not depend on ν: at 95 % it is 1.96 whatever the number of
// observations, where Student's t with ν = 5 gives 2.57.
inline constexpr std::string_view kAbsoluteSigmaNote =
    "Τυπικές αποκλίσεις √(N⁻¹)ₖₖ από τα σ του αρχείου ως απόλυτα, χωρίς το σ0· διαστήματα από "
    "την κανονική κατανομή.";
// A sentence of its own without a space at either end: joined to one of the notes above, it needs
// a separator between them.
inline constexpr std::string_view kPreciseNote = "Από τον ακριβή υπολογισμό.";
inline constexpr std::string_view kCopyButton = "Αντιγραφή πίνακα";
inline constexpr std::string_view kCloseButton = "Κλείσιμο";
inline constexpr std::string_view kNoFitYet =
    "Δεν υπάρχει ακόμη ολοκληρωμένη προσαρμογή: πάτησε «Υπολόγισε συντελεστές».";

// The coefficients' table.
inline constexpr std::string_view kTermColumn = "όρος";
inline constexpr std::string_view kValueColumn = "τιμή";
inline constexpr std::string_view kSdColumn = "τυπική απόκλιση";
inline constexpr std::string_view kTColumn = "t";
// The ratio is still value over deviation; it is called z when it is judged by the normal
// distribution, and t when the deviation rests on a σ0 estimated from the residuals.
inline constexpr std::string_view kZColumn = "z";
inline constexpr std::string_view kPColumn = "p";
// The final space separates the head from what is joined to it: with a level text "95%" it reads
// "κάτω όριο 95%".
inline constexpr std::string_view kLowColumn = "κάτω όριο ";   // the level follows
inline constexpr std::string_view kHighColumn = "άνω όριο ";
inline constexpr std::string_view kValueMeaning = "Η εκτίμηση του συντελεστή από την προσαρμογή.";
inline constexpr std::string_view kSdScaledMeaning =
    "Η τυπική απόκλιση του συντελεστή, σ0·√(N⁻¹)ₖₖ: πόσο θα διέφερε η τιμή από μια σειρά "
    "μετρήσεων στην άλλη.";
inline constexpr std::string_view kSdAbsoluteMeaning =
    "Η τυπική απόκλιση του συντελεστή από τα σ του αρχείου ως απόλυτα, √(N⁻¹)ₖₖ, χωρίς το σ0.";
// The ratio keeps the sign of the value: −0.8 with deviation 0.2 gives t = −4, four deviations
// below zero.
inline constexpr std::string_view kTMeaning =
    "t = τιμή / τυπική απόκλιση: πόσες τυπικές αποκλίσεις απέχει η τιμή από το μηδέν.";
// The test is two-sided, so t = −4 and t = 4 have the same p. The comma of 0,05 is fixed in the
// literal; the separator passed to the number functions does not reach it.
inline constexpr std::string_view kPMeaning =
    "Η πιθανότητα να βγει |t| τόσο μεγάλο τυχαία, αν ο όρος δεν χρειαζόταν (συντελεστής 0). "
    "p < 0,05 λέει ότι τα δεδομένα δείχνουν τον όρο· δεν λέει ότι ο όρος είναι μεγάλος ή "
    "σωστός, και p > 0,05 δεν αποδεικνύει ότι ο όρος λείπει: λέει μόνο ότι τα δεδομένα δεν "
    "τον ξεχωρίζουν.";
// For a value 4 with deviation 0.5 and the normal quantile 1.96 the ends are 4 ± 0.98, that is
// 3.02 and 4.98.
inline constexpr std::string_view kIntervalMeaning =
    "Το διάστημα εμπιστοσύνης: τιμή ± ποσοστημόριο·τυπική απόκλιση. Από πολλές σειρές "
    "μετρήσεων, τόσες στις εκατό όσο το επίπεδο δίνουν διάστημα που περιέχει τον αληθινό "
    "συντελεστή.";

// The fit as a whole: the name of each number, then its meaning.
inline constexpr std::string_view kQuantityColumn = "μέγεθος";
inline constexpr std::string_view kNumberColumn = "τιμή";
inline constexpr std::string_view kNName = "παρατηρήσεις n";
inline constexpr std::string_view kNMeaning = "Πόσες παρατηρήσεις διάβασε η προσαρμογή.";
inline constexpr std::string_view kUName = "όροι u";
inline constexpr std::string_view kUMeaning = "Πόσους όρους έχει το μοντέλο.";
inline constexpr std::string_view kDofName = "βαθμοί ελευθερίας ν = n − u";
// Ten observations and three terms leave ν = 7. At ν = 0 a variance estimated as a sum of squares
// over ν would be 0/0, which is why such a fit has numbers that are not defined.
inline constexpr std::string_view kDofMeaning =
    "Οι παρατηρήσεις που περισσεύουν πέρα από τους όρους: από αυτές εκτιμάται η διασπορά. "
    "Με ν = 0 η καμπύλη περνά από κάθε σημείο και τίποτα δεν μένει για να κριθεί.";
inline constexpr std::string_view kSigma0Name = "σ0 (Variance Factor)";
// This is the deviation, not its square; the covariance caption therefore writes σ0².
inline constexpr std::string_view kSigma0Meaning =
    "Η τυπική απόκλιση μιας παρατήρησης βάρους 1, από τα υπόλοιπα: πόσο απέχουν τυπικά τα "
    "σημεία από την καμπύλη.";
inline constexpr std::string_view kR2Name = "R²";
inline constexpr std::string_view kR2Meaning =
    "Το μέρος της διακύμανσης των παρατηρήσεων γύρω από τη μέση τιμή τους που εξηγεί το "
    "μοντέλο (1: όλη). Μεγάλο R² δεν σημαίνει σωστό μοντέλο: κοίτα και τα υπόλοιπα.";
// Why the two are not comparable: observations 10, 11, 12 with residuals −1, 0, 1 have a residual
// sum of squares 2. Around the mean the total is 2 and R² = 0; around zero it is 365 and R² =
// 0.9945, for the same residuals.
inline constexpr std::string_view kR2UncentredMeaning =
    "Χωρίς τον σταθερό όρο A1 το R² μετριέται γύρω από το μηδέν, όπως στο R: βγαίνει μεγάλο "
    "και δεν συγκρίνεται με το R² ενός μοντέλου με A1.";
inline constexpr std::string_view kR2AdjustedName = "προσαρμοσμένο R²";
// With A1 in the model it is 1 − (1 − R²)(n − 1)/(n − u): R² = 0.9, n = 10, u = 3 give 1 − 0.1·9/7
// = 0.871. It can fall when a term is added, and can even be negative.
inline constexpr std::string_view kR2AdjustedMeaning =
    "Το R² διορθωμένο για τον αριθμό των όρων: ανεβαίνει μόνο όταν ένας νέος όρος βοηθά "
    "περισσότερο απ' όσο θα βοηθούσε ένας τυχαίος.";
inline constexpr std::string_view kFName = "F";
inline constexpr std::string_view kFMeaning =
    "Το F του μοντέλου απέναντι στη σταθερή τιμή μόνη της (χωρίς A1: απέναντι στο μηδέν): "
    "πόσο καλύτερα από αυτήν εξηγούν τα δεδομένα οι όροι.";
inline constexpr std::string_view kFPName = "p του F";
inline constexpr std::string_view kFPMeaning =
    "Η πιθανότητα να βγει F τόσο μεγάλο τυχαία, αν κανένας όρος πέρα από τη σταθερή τιμή δεν "
    "χρειαζόταν.";
inline constexpr std::string_view kLogLikelihoodName = "λογάριθμος πιθανοφάνειας";
inline constexpr std::string_view kLogLikelihoodMeaning =
    "Πόσο πιθανά κάνει το μοντέλο τα δεδομένα, με κανονικά σφάλματα, όπως το logLik του R· "
    "από αυτόν βγαίνουν τα AIC και BIC.";
inline constexpr std::string_view kAicName = "AIC";
// A constant added to the log-likelihood shifts both models alike: 102.3 against 98.1 says the
// same as 2.3 against −1.9, a difference of 4.2.
inline constexpr std::string_view kAicMeaning =
    "Κριτήριο πληροφορίας: ανάμεσα σε μοντέλα των ίδιων δεδομένων το μικρότερο AIC "
    "ζυγίζει καλύτερα την ακρίβεια απέναντι στον αριθμό των όρων. Μόνο η διαφορά δύο AIC "
    "λέει κάτι.";
inline constexpr std::string_view kBicName = "BIC";
inline constexpr std::string_view kBicMeaning =
    "Όπως το AIC, με αυστηρότερη ποινή για κάθε όρο (ln n αντί για 2): προτιμά μικρότερα "
    "μοντέλα.";
inline constexpr std::string_view kChi2Name = "χ²";
// A residual of 0.2 with σ = 0.1 adds (0.2/0.1)² = 4 to the sum, so the σ must be in the units of
// the observations.
inline constexpr std::string_view kChi2Meaning =
    "Το άθροισμα των τετραγώνων των υπολοίπων σε μονάδες των σ του αρχείου· αν τα σ είναι "
    "σωστά, είναι κοντά στους βαθμούς ελευθερίας του.";
inline constexpr std::string_view kChi2DofName = "βαθμοί ελευθερίας του χ²";
inline constexpr std::string_view kChi2DofMeaning = "Οι βαθμοί ελευθερίας ν του χ².";
inline constexpr std::string_view kChi2PName = "p του χ²";
// One-sided: a χ² far below its degrees of freedom gives a p near 1, although it too may mean that
// the σ are wrong, namely too large.
inline constexpr std::string_view kChi2PMeaning =
    "Η πιθανότητα να βγει χ² τόσο μεγάλο τυχαία, αν τα σ του αρχείου είναι σωστά.";
// The mark StatisticText promises for a number that is not defined. It is an em dash, not the
// minus sign of the formulas, and takes three bytes in UTF-8.
inline constexpr std::string_view kUndefined = "—";
inline constexpr std::string_view kUndefinedMeaning =
    "Δεν ορίζεται για αυτή την προσαρμογή (π.χ. χωρίς βαθμούς ελευθερίας).";

// The covariance and correlation matrices.
inline constexpr std::string_view kCovarianceCaption = "Πίνακας συμμεταβλητοτήτων σ0²·N⁻¹";
inline constexpr std::string_view kCovarianceAbsoluteCaption =
    "Πίνακας συμμεταβλητοτήτων N⁻¹";
inline constexpr std::string_view kCovarianceMeaning =
    "Η συμμεταβλητότητα των εκτιμήσεων δύο συντελεστών· στη διαγώνιο το τετράγωνο της "
    "τυπικής απόκλισης του καθενός.";
inline constexpr std::string_view kCorrelationCaption = "Πίνακας συσχετίσεων";
// Covariance over the product of the two deviations, so σ0 cancels, and one caption serves both
// readings of σ: 0.12/(0.3·0.5) = 0.8, and with σ0 doubled 0.48/(0.6·1.0) = 0.8.
inline constexpr std::string_view kCorrelationMeaning =
    "Η συσχέτιση των εκτιμήσεων δύο συντελεστών, από −1 έως 1: κοντά στο ±1 οι δύο όροι "
    "κάνουν σχεδόν την ίδια δουλειά και τα δεδομένα δύσκολα τους ξεχωρίζουν.";
inline constexpr std::string_view kNoStrongCorrelation =
    "Καμία συσχέτιση δεν ξεπερνά το ±0,99.";

// The chain of models.
inline constexpr std::string_view kTermsColumn = "όροι";
inline constexpr std::string_view kModelUColumn = "u";
inline constexpr std::string_view kModelSigma0Column = "σ0";
inline constexpr std::string_view kModelR2Column = "προσαρμοσμένο R²";
inline constexpr std::string_view kModelPColumn = "p του F-test";
// Each model contains the one before it, as the F-test between neighbours requires. With A1, A2
// and A4 selected the chain is A1, then A1 A2, then A1 A2 A4.
inline constexpr std::string_view kModelsMeaning =
    "Τα μοντέλα με τους πρώτους k επιλεγμένους όρους, με τη σειρά A1 … A15 (για μία "
    "μεταβλητή: σταθερή τιμή, ευθεία, παραβολή, …).";
// The p judges a term given those before it, so it depends on the order of the terms. The first
// model has no previous one to be tested against.
inline constexpr std::string_view kModelPMeaning =
    "Το F-test του μοντέλου απέναντι στο προηγούμενο (η anova του R): μικρό p λέει ότι ο όρος "
    "που προστέθηκε βελτιώνει την προσαρμογή περισσότερο απ' όσο θα την βελτίωνε τυχαία.";

// The observations.
inline constexpr std::string_view kRowColumn = "α/α";
inline constexpr std::string_view kObservedColumn = "παρατηρημένο";
inline constexpr std::string_view kFittedColumn = "προσαρμοσμένο";
inline constexpr std::string_view kResidualColumn = "υπόλοιπο";
inline constexpr std::string_view kLeverageColumn = "μόχλευση";
inline constexpr std::string_view kStandardizedColumn = "τυποποιημένο υπόλοιπο";
inline constexpr std::string_view kCooksColumn = "απόσταση Cook";
inline constexpr std::string_view kMarkColumn = "σημείωση";
// The sign matters: observed 5.2 and fitted 5.0 give +0.2, a point above the curve.
inline constexpr std::string_view kResidualMeaning =
    "παρατηρημένο − προσαρμοσμένο, όπως στον πίνακα του γραφήματος.";
// The leverages sum to the number of terms, hence the mean u/n: three terms and twelve
// observations give 0.25.
inline constexpr std::string_view kLeverageMeaning =
    "Η μόχλευση hᵢ, από 0 έως 1: πόσο τραβά η παρατήρηση την καμπύλη προς τον εαυτό της. Μέση "
    "τιμή u/n· ψηλή έχουν τα σημεία μακριά από τα άλλα στο X.";
inline constexpr std::string_view kStandardizedMeaning =
    "Το υπόλοιπο διαιρεμένο με την τυπική του απόκλιση (με το √(1 − hᵢ)): πάνω από 3 σε "
    "απόλυτη τιμή είναι σπάνιο για κανονικά σφάλματα, και η παρατήρηση σημειώνεται.";
// The limit falls as observations are added: 0.2 for n = 20, 0.04 for n = 100.
inline constexpr std::string_view kCooksMeaning =
    "Πόσο θα μετακινούνταν όλοι οι συντελεστές αν έλειπε αυτή η παρατήρηση· πάνω από 4/n η "
    "παρατήρηση σημειώνεται ως επιδραστική.";
// The limits of this mark and the next are also spelled out in the meanings above and in
// kMarksMeaning; a changed limit has to change in all of them. One observation can exceed both.
inline constexpr std::string_view kLargeResidualMark = "|τυποποιημένο υπόλοιπο| > 3";
inline constexpr std::string_view kInfluentialMark = "απόσταση Cook > 4/n";
inline constexpr std::string_view kMarkedCaption = "Σημειωμένες παρατηρήσεις: ";
inline constexpr std::string_view kNoneMarked = "Καμία παρατήρηση δεν ξεχωρίζει.";

// The prediction.
inline constexpr std::string_view kX0Caption = "X₀:";
inline constexpr std::string_view kY0Caption = "Y₀:";
inline constexpr std::string_view kNewSigmaCaption = "σ νέας μέτρησης:";
// The root mean square, not the plain mean: σ of 0.1, 0.1 and 0.2 give √(0.06/3) = 0.141, against
// a mean of 0.133. An empty field thus has a meaning of its own and is not a mistyped number.
inline constexpr std::string_view kNewSigmaMeaning =
    "Η τυπική απόκλιση σ που θα είχε μια νέα μέτρηση στο X₀. Κενό: η τετραγωνική μέση τιμή "
    "√(Σσ²/n) των σ του αρχείου, μια μέτρηση τόσο καλή όσο μια τυπική του αρχείου.";
inline constexpr std::string_view kPredictedName = "f(X₀) = ";
inline constexpr std::string_view kPredictedTwoName = "f(X₀, Y₀) = ";
inline constexpr std::string_view kPredictedMeaning = "Η τιμή του μοντέλου στο X₀.";
inline constexpr std::string_view kPredictionSdName = "τυπικό σφάλμα = ";
inline constexpr std::string_view kPredictionSdMeaning =
    "Η τυπική απόκλιση της f(X₀) από την αβεβαιότητα των συντελεστών (το se.fit του R).";
inline constexpr std::string_view kConfidenceName = "διάστημα εμπιστοσύνης της μέσης τιμής ";
inline constexpr std::string_view kConfidenceMeaning =
    "Πού βρίσκεται, με αυτό το επίπεδο, η αληθινή μέση τιμή στο X₀: στενεύει όσο πληθαίνουν οι "
    "μετρήσεις. Στο γράφημα: η σκιασμένη ζώνη.";
inline constexpr std::string_view kPredictionName = "διάστημα πρόβλεψης νέας μέτρησης ";
// Wider because variances add: a standard error 0.3 and a new measurement's σ of 0.4 give √(0.09 +
// 0.16) = 0.5, so with the same quantile the interval is 5/3 as wide.
inline constexpr std::string_view kPredictionMeaning =
    "Πού θα πέσει, με αυτό το επίπεδο, μία νέα μέτρηση στο X₀: πάντα πλατύτερο από το "
    "διάστημα εμπιστοσύνης, γιατί προσθέτει τη διασπορά της ίδιας της μέτρησης. Στο "
    "γράφημα: οι διακεκομμένες γραμμές.";
// The copied prediction's heads: «κάτω όριο» or «άνω όριο», then these and
// the level.
inline constexpr std::string_view kConfidenceEnd = "εμπιστοσύνης ";
// Goes between a limit's head and the level, each part bringing its own final space: "άνω όριο " +
// "πρόβλεψης " + "95%".
inline constexpr std::string_view kPredictionEnd = "πρόβλεψης ";
inline constexpr std::string_view kNotANumber = " δεν είναι αριθμός: ";
// Zero is refused along with negative numbers.
inline constexpr std::string_view kNotPositive = " πρέπει να είναι θετικός αριθμός: ";

// The picture's choices and its views of the residuals.
inline constexpr std::string_view kBandsCheck = "Ζώνες εμπιστοσύνης και πρόβλεψης";
inline constexpr std::string_view kBandsMeaning =
    "Σκιασμένη η ζώνη εμπιστοσύνης της καμπύλης, διακεκομμένη η ζώνη πρόβλεψης νέας "
    "μέτρησης, στο επίπεδο του παραθύρου «Στατιστικά».";
inline constexpr std::string_view kMarksCheck = "Σημείωσε όσες ξεχωρίζουν";
inline constexpr std::string_view kMarksMeaning =
    "Οι παρατηρήσεις με |τυποποιημένο υπόλοιπο| > 3 ή απόσταση Cook > 4/n, με τον αριθμό τους.";
inline constexpr std::string_view kAgainstFittedTab = "Υπόλοιπα/προσαρμοσμένα";
inline constexpr std::string_view kQuantilesTab = "Κανονικό Q-Q";

}  // namespace polyfit::statistics_texts
