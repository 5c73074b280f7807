#include "ui/common_dialog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QXmlStreamReader>

namespace polyfit::ui {

namespace {

// The Greek description in the type's own file of the MIME database, or
// nothing when the file or its Greek is missing.
QString GreekCommentInDatabase(const QString& typeName) {
    // A type without a file of its own is not looked for: a failed open
    // would ask for an error text that nobody reads.
    const QString path =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("mime/") + typeName + QStringLiteral(".xml"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("comment") &&
            xml.attributes().value(QLatin1String("xml:lang")) == QLatin1String("el")) {
            return xml.readElementText();
        }
    }
    return {};
}

// The type names of the file dialog's "Τύπος" column in Greek.
class GreekTypeNames : public QFileIconProvider {
  public:
    QString type(const QFileInfo& info) const override {
        if (info.isDir() || info.isRoot()) return QFileIconProvider::type(info);
        return GreekTypeName(QMimeDatabase().mimeTypeForFile(info));
    }
};

// The widest texts a column shows: a date of each month at a late hour and
// at an early one, sizes just below each unit's next, the type of a text
// file and of a folder, as the toolkit writes them in the user's locale.
QStringList WidestTexts(int column) {
    const QLocale locale = QLocale::system();
    QStringList texts;
    switch (column) {
        case 1:
            for (const qint64 unit :
                 {qint64(1), qint64(1) << 10, qint64(1) << 20, qint64(1) << 30}) {
                texts << locale.formattedDataSize(1023 * unit + unit / 1024 * 1000);
            }
            break;
        case 2:
            texts << GreekTypeName(QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")))
                  << QCoreApplication::translate("QAbstractFileIconProvider", "Folder",
                                                 "All other platforms");
            break;
        case 3:
            for (int month = 1; month <= 12; ++month) {
                for (const int hour : {8, 20}) {
                    texts << locale.toString(QDateTime(QDate(2028, month, 28), QTime(hour, 58, 58)),
                                             QLocale::ShortFormat);
                }
            }
            break;
        default:
            break;
    }
    return texts;
}

// Makes every column at least as wide as its caption and its widest text;
// a column the user made wider stays so.
void FitColumns(QTreeView& view) {
    QHeaderView& header = *view.header();
    const QFontMetrics metrics = view.fontMetrics();
    const int margin =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 2;
    for (int column = 0; column < header.count(); ++column) {
        int width = std::max(header.sectionSize(column), header.sectionSizeHint(column));
        for (const QString& text : WidestTexts(column)) {
            width = std::max(width, metrics.horizontalAdvance(text) + margin);
        }
        header.resizeSection(column, width);
    }
}

// Widens the dialog as it is shown, before it is placed, until the columns
// fit side by side with room for a scroll bar. On a screen too narrow for
// that the names give way, down to a short name's width: a longer name is
// elided, the other columns stay whole.
class WidenForColumns : public QObject {
  public:
    WidenForColumns(QFileDialog& dialog, QTreeView& view)
        : QObject(&dialog), dialog_(dialog), view_(view) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            Widen();
        }
        return false;
    }

  private:
    // How much wider the view must be for every column; negative when it
    // has room to spare.
    int Missing() const {
        return view_.header()->length() + view_.verticalScrollBar()->sizeHint().width() +
               2 * view_.frameWidth() - view_.width();
    }

    void Widen() {
        if (Missing() <= 0) {
            return;
        }
        int width = dialog_.width() + Missing();
        if (const QScreen* screen = dialog_.screen()) {
            width = std::min(width, screen->availableGeometry().width());
        }
        if (width > dialog_.width()) {
            dialog_.resize(width, dialog_.height());  // lays the view out at once
        }
        QHeaderView& header = *view_.header();
        const int shortName =
            std::max(header.sectionSizeHint(0), 20 * view_.fontMetrics().averageCharWidth());
        if (Missing() > 0 && header.sectionSize(0) > shortName) {
            header.resizeSection(0, std::max(shortName, header.sectionSize(0) - Missing()));
        }
    }

    QFileDialog& dialog_;
    QTreeView& view_;
};

}  // namespace

QString GreekTypeName(const QMimeType& type) {
    // The dialog asks from the thread that reads the folder as well.
    static QMutex mutex;
    static QHash<QString, QString> known;
    const QMutexLocker lock(&mutex);
    auto found = known.constFind(type.name());
    if (found == known.constEnd()) {
        QString greek = GreekCommentInDatabase(type.name());
        found = known.insert(type.name(), greek.isEmpty() ? type.comment() : greek);
    }
    return *found;
}

QSettings UserSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("polyfit"),
                     QStringLiteral("polyfit"));
}

QStringList FilterEntries(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        entries << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    }
    return entries;
}

std::optional<QString> ChooseWithDialog(QWidget* parent, const QStringList& filters,
                                        const QString& start, FileRole role) {
    GreekTypeNames typeNames;  // outlives the dialog that uses it
    QFileDialog dialog(parent);
    dialog.setIconProvider(&typeNames);
    // A desktop that offers its own dialog gets it; elsewhere the toolkit's
    // own dialog opens, in Greek like the rest of the program.
    // The entries read "All Files" and "Text Files", without their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.front());
    }
    const QFileInfo startInfo(start);
    if (startInfo.isDir()) {
        dialog.setDirectory(start);
    } else if (!start.isEmpty()) {
        dialog.setDirectory(startInfo.absolutePath());
        dialog.selectFile(startInfo.fileName());
    }
    if (role == FileRole::Input) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // The dialog asks before it hands over a file that exists: the
        // windows replace it without another question.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // Sizes and dates help to tell one file from another.
    dialog.setViewMode(QFileDialog::Detail);
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        FitColumns(*view);
        new WidenForColumns(dialog, *view);
    }
    if (role == FileRole::Output && !start.isEmpty() && !startInfo.isDir()) {
        // A name typed without an ending gets the chosen type's ("*.pdf");
        // the dialog itself changes the ending of the suggested name.
        auto suffixOf = [filters](const QString& chosen) {
            for (const QString& entry : filters) {
                if (entry != chosen && !entry.startsWith(chosen + QStringLiteral(" ("))) continue;
                const qsizetype dot = entry.lastIndexOf(QStringLiteral("*."));
                return dot < 0 ? QString() : entry.mid(dot + 2).chopped(1);
            }
            return QString();
        };
        if (!filters.isEmpty()) dialog.setDefaultSuffix(suffixOf(filters.front()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixOf](const QString& chosen) {
                             dialog.setDefaultSuffix(suffixOf(chosen));
                         });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

QString RememberedFolder(const QString& key) {
    const QString folder = UserSettings().value(key).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolderOf(const QString& key, const QString& chosenFile) {
    QSettings settings = UserSettings();
    settings.setValue(key, QFileInfo(chosenFile).absolutePath());
}

QString DefaultFolderKey(FileRole role) {
    return role == FileRole::Input ? QStringLiteral("FileDialogs/InputFolder")
                                   : QStringLiteral("FileDialogs/OutputFolder");
}

QString CommonDialog::KeyFor(FileRole role) const {
    return FolderKey.isEmpty() ? DefaultFolderKey(role) : FolderKey;
}

void CommonDialog::Take(const QString& fileName, FileRole role) {
    fileName_ = fileName;
    RememberFolderOf(KeyFor(role), fileName_);
}

bool CommonDialog::Show(QWidget* parent, FileRole role) {
    // The dialog opens where this kind of file was last chosen; the first
    // time, where the last file of any kind lies, or in the current folder.
    const QString key = KeyFor(role);
    QString folder = RememberedFolder(key);
    if (folder.isEmpty()) {
        folder = fileName_.isEmpty() ? QDir::currentPath() : QFileInfo(fileName_).absolutePath();
    }
    const QString start = SuggestedName.isEmpty() ? folder : QDir(folder).filePath(SuggestedName);
    std::optional<QString> chosen =
        chooser_ ? chooser_(parent, FilterEntries(Filter), start, role) : std::nullopt;
    if (!chosen || chosen->isEmpty()) {
        return false;
    }
    // The ending added here makes a name the dialog never asked about.
    bool confirmed = role == FileRole::Output && QFileInfo::exists(*chosen);
    if (!DefaultSuffix.isEmpty() && QFileInfo(*chosen).suffix().isEmpty()) {
        if (!chosen->endsWith(QLatin1Char('.'))) *chosen += QLatin1Char('.');
        *chosen += DefaultSuffix;
        confirmed = false;
    }
    replacementConfirmed_ = confirmed;
    Take(*chosen, role);
    return true;
}

FileChooser CommonDialog::SetChooser(FileChooser chooser) {
    FileChooser previous = std::move(chooser_);
    chooser_ = std::move(chooser);
    return previous;
}

}  // namespace polyfit::ui
