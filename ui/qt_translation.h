#pragma once

// The toolkit's own texts in Greek: the file dialog with its messages,
// columns and menus, and the buttons of the message box. The toolkit ships no
// Greek of its own, and the whole interface is Greek whatever the user's
// locale, so the translation is installed at start-up in every case.

#include <QString>
#include <QStringList>

namespace polyfit::ui {

// The shared data folder of an installed program that lies in programFolder.
QString InstalledTranslationFolder(const QString& programFolder);

// Where the compiled translation is looked for, in this order: the shared
// data folder of the installed program, seen from the folder that holds the
// program, then the copy built into the program, so that a program run from
// its build folder speaks Greek too.
QStringList QtTranslationFiles(const QString& programFolder);

// Loads the first of them that reads and installs it for the whole
// application; false when none could be read.
bool InstallQtTranslation();

}  // namespace polyfit::ui
