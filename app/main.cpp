// The program: one fit state for the whole process and the main window,
// which opens with the file named on the command line, if any, chosen as the
// input file.

#include <cstring>
#include <iostream>
#include <string_view>

#include <QApplication>
#include <QStringList>

#include "engine/fit_state.h"
#include "engine/message.h"
#include "engine/problems.h"
#include "report/number_text.h"
#include "ui/form1.h"
#include "ui/message_box.h"
#include "ui/qt_translation.h"

namespace {

constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "Χρήση: polyfit [ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ]\n"
    "\n"
    "Ανοίγει το παράθυρο της πολυωνυμικής προσαρμογής. Με ΑΡΧΕΙΟ_ΕΙΣΟΔΟΥ το\n"
    "παράθυρο ανοίγει με αυτό το αρχείο επιλεγμένο ως αρχείο εισόδου, σαν να\n"
    "επιλέχθηκε με «Βάλε αρχείο εισόδου».\n"
    "\n"
    "  --help            αυτό το κείμενο\n"
    "  --version         η έκδοση του προγράμματος\n"
    "\n"
    "Δέχεται και τις επιλογές κάθε προγράμματος Qt (όπως -platform, -style).\n";

// --help and --version are answered before Qt starts, so they work without a
// display. Anything after "--" is a file name.
bool Asks(int argc, char** argv, std::string_view option, std::string_view shortOption = {}) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (argv[i] == option || (!shortOption.empty() && argv[i] == shortOption)) return true;
    }
    return false;
}

int UsageError(polyfit::Problem problem, const QString& argument = {}) {
    polyfit::Diagnosis usage = polyfit::Diagnosis::Of(problem);
    usage.field = argument.toStdString();
    std::cerr << "polyfit: " << polyfit::MessageText(usage) << "\n\n" << kUsageText;
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (Asks(argc, argv, "--help", "-h")) {
        std::cout << kUsageText;
        return std::cout.flush() ? 0 : 1;
    }
    if (Asks(argc, argv, "--version")) {
        std::cout << "polyfit " POLYFIT_VERSION "\n";
        return std::cout.flush() ? 0 : 1;
    }

    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("polyfit"));
    polyfit::ui::InstallQtTranslation();
    QCoreApplication::setApplicationVersion(QStringLiteral(POLYFIT_VERSION));
    // Finish ends the program, not the last window closed: the help or
    // residuals window alone would leave no way to work on.
    QApplication::setQuitOnLastWindowClosed(false);

    // What is left once Qt has taken its own options: at most one file.
    QStringList files;
    bool optionsEnded = false;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return UsageError(polyfit::Problem::UsageUnknownOption, argument);
        } else {
            files << argument;
        }
    }
    if (files.size() > 1) return UsageError(polyfit::Problem::UsageSeveralInputs);

    const polyfit::ScopedMessageHook boxes(polyfit::ui::ShowMessageBox);
    polyfit::FitState state;
    // The locale is read once; every number shown uses this separator.
    polyfit::ui::Form1 form1(state, polyfit::DecimalSeparator());
    form1.show();
    if (!files.isEmpty()) form1.OpenInputFile(files.front());
    return QApplication::exec();
}
