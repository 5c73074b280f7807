// The program: one fit state for the whole process and the main window,
// which opens with the file named on the command line, if any, chosen as the
// input file.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string_view>

#include <QApplication>
#include <QStringList>

#include "engine/fit_state.h"
#include "engine/problems.h"
#include "messages/message.h"
#include "messages/message_text.h"
#include "files/replace_file.h"
#include "report/number_text.h"
#include "ui/application.h"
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

int UsageError(polyfit::Problem problem, std::string_view argument = {}) {
    polyfit::Diagnosis usage = polyfit::Diagnosis::Of(problem);
    usage.field = argument;
    std::cerr << "polyfit: " << polyfit::MessageText(usage) << "\n\n" << kUsageText;
    return kUsage;
}

// The command-line options QApplication and its platforms take for
// themselves, and whether each is followed by a value.
struct QtOption {
    std::string_view name;
    bool takesValue;
};

constexpr QtOption kQtOptions[] = {
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qmljsdebugger", true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-reverse", false},
    {"-session", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-widgetcount", false},
    // X11's.
    {"-display", true},
    {"-geometry", true},
    {"-title", true},
    {"-icon", true},
    {"-name", true},
    {"-visual", true},
    {"-ncols", true},
    {"-cmap", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-sync", false},
    // Windows'.
    {"-dialogs", true},
    {"-fontengine", true},
};

// The arguments are checked before Qt starts, so that a usage error is told
// with its exit status even where no display can be opened: Qt's options,
// with "-" or "--" and their values after a blank or "=", are let through
// for Qt, and whatever a platform leaves of them is checked again once Qt
// has taken its own. Anything after "--" is a file name.
int CheckArguments(int argc, char** argv) {
    int files = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            ++files;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = argument.substr(argument[1] == '-' ? 1 : 0);
        const std::size_t equals = name.find('=');
        const bool valueAttached = equals != std::string_view::npos;
        name = name.substr(0, equals);
        const auto* option = std::find_if(std::begin(kQtOptions), std::end(kQtOptions),
                                          [name](const QtOption& o) { return o.name == name; });
        if (option == std::end(kQtOptions) || (valueAttached && !option->takesValue))
            return UsageError(polyfit::Problem::UsageUnknownOption, argument);
        if (option->takesValue && !valueAttached) {
            if (i + 1 == argc)
                return UsageError(polyfit::Problem::UsageOptionWithoutValue, argument);
            ++i;
        }
    }
    if (files > 1) return UsageError(polyfit::Problem::UsageSeveralInputs);
    return 0;
}

// Qt without a display aborts with its own English advice to reinstall,
// which is wrong: with no X or Wayland display and no platform chosen (an
// environment variable or -platform, as a test or a remote session does),
// the program says so itself and exits.
bool HasGraphicalSession(int argc, char** argv) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform" ||
            argument.starts_with("-platform=") || argument.starts_with("--platform="))
            return true;
    }
    return false;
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

    if (const int refused = CheckArguments(argc, argv); refused != 0) return refused;
    if (!HasGraphicalSession(argc, argv)) {
        std::cerr << "polyfit: "
                  << polyfit::MessageText(polyfit::Diagnosis::Of(polyfit::Problem::NoGraphicalSession))
                  << "\n";
        return 1;
    }
    polyfit::LetWritesPastTheSizeLimitFail();

    QApplication application(argc, argv);
    polyfit::ui::IdentifyApplication();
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
            return UsageError(polyfit::Problem::UsageUnknownOption, argument.toStdString());
        } else {
            files << argument;
        }
    }
    if (files.size() > 1) return UsageError(polyfit::Problem::UsageSeveralInputs);

    const polyfit::ui::MessageBoxes boxes;
    polyfit::FitState state;
    // The locale is read once; every number shown uses this separator.
    polyfit::ui::Form1 form1(state, polyfit::DecimalSeparator());
    form1.show();
    if (!files.isEmpty()) form1.OpenInputFile(files.front());
    return QApplication::exec();
}
