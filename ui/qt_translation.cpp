/*
 * Finds the toolkit's Greek texts and hands them to the running application, taking the first
 * candidate that loads, so the application object must exist before the install is called.
 */
#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

namespace polyfit::ui {

namespace {
// Set by the build from the install folders, e.g. "../share/polyfit/translations".
constexpr char kInstalledFolder[] = POLYFIT_TRANSLATIONS_FROM_PROGRAM;
constexpr char kFileName[] = "qt_el.qm";
}  // namespace

QString InstalledTranslationFolder(const QString& programFolder) {
    // The relative step is resolved as text: from "/opt/bin", "../share/polyfit/translations"
    // becomes "/opt/share/polyfit/translations".
    return QDir::cleanPath(QDir(programFolder).filePath(QString::fromUtf8(kInstalledFolder)));
}

QStringList QtTranslationFiles(const QString& programFolder) {
    QStringList files;
    const QString installed =
        QDir(InstalledTranslationFolder(programFolder)).filePath(QLatin1String(kFileName));
    if (QFileInfo::exists(installed)) {
        files << installed;
    }
    files << QStringLiteral(":/translations/") + QLatin1String(kFileName);
    return files;
}

bool InstallQtTranslation() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& file : QtTranslationFiles(QCoreApplication::applicationDirPath())) {
        if (translator->load(file)) {
            return QCoreApplication::installTranslator(translator);
        }
    }
    // Reached when no candidate loaded; an installed translator lives on as a child of the
    // application object.
    delete translator;
    return false;
}

}  // namespace polyfit::ui
