#pragma once

// The one file dialog object of the main window, used by both file buttons
// in three steps: set Filter, Show, read FileName; the plot window has one of
// its own for its pictures. Showing the dialog goes
// through a replaceable chooser, so tests never meet a modal dialog.

#include <functional>
#include <optional>

#include <QMimeType>
#include <QSettings>
#include <QString>
#include <QStringList>

class QWidget;

namespace polyfit::ui {

enum class FileRole {
    Input,   // an existing file to read
    Output,  // a file to write, which need not exist yet
};

// Returns the chosen path, or nothing when the user cancelled. `start` is the
// folder the dialog opens in, or a file in it whose name is filled in.
using FileChooser = std::function<std::optional<QString>(
    QWidget* parent, const QStringList& filters, const QString& start, FileRole role)>;

// The description of a file type in Greek, as the file dialog shows it
// whatever the locale: the MIME database's own description follows the
// locale, so a student under C.UTF-8 would meet «plain text document» among
// Greek columns. Where the database has no Greek, its own description.
QString GreekTypeName(const QMimeType& type);

// "All Files|*|Text Files|*.txt" → {"All Files (*)", "Text Files (*.txt)"}.
QStringList FilterEntries(const QString& filter);

// The desktop's own file dialog where it offers one, the toolkit's otherwise,
// opened in its detail view and wide enough for the name, size, type and
// date of every file side by side.
std::optional<QString> ChooseWithDialog(QWidget* parent, const QStringList& filters,
                                        const QString& start, FileRole role);

// The user's settings file of the program: the dialogs' folders and the
// plot window's size and place.
QSettings UserSettings();

// Each kind of file dialog opens in the folder of the last file chosen with
// it, in this run or an earlier one: the folder is kept in the user's
// settings under the kind's key. Nothing, when none was kept or the folder
// is gone.
QString RememberedFolder(const QString& key);
void RememberFolderOf(const QString& key, const QString& chosenFile);

// The keys of the main window's two dialogs: the input file's and the
// report's.
QString DefaultFolderKey(FileRole role);

class CommonDialog {
  public:
    QString Filter;
    // The key under which this dialog keeps its folder; empty: the key of the
    // role it is shown for.
    QString FolderKey;
    // Filled in as the file's name when the dialog opens; empty: none.
    QString SuggestedName;
    // Added, after a dot, to a chosen name that has no ending; empty: none.
    QString DefaultSuffix;

    // Shows the dialog of the role: an open dialog for Input, a save dialog
    // for Output; true when a file was chosen. A cancelled dialog leaves
    // FileName as it was.
    bool Show(QWidget* parent, FileRole role);
    const QString& FileName() const { return fileName_; }
    // Whether the last Show handed over, for Output, a file that exists:
    // the dialog asked before it did, so the user chose to replace it.
    bool ReplacementConfirmed() const { return replacementConfirmed_; }
    // A file chosen without the dialog (the command line, a drop): the next
    // dialog of that role opens beside it, as after Show, in this run and
    // the next.
    void Take(const QString& fileName, FileRole role);

    // Installs the chooser and returns the one it replaces.
    FileChooser SetChooser(FileChooser chooser);

  private:
    QString KeyFor(FileRole role) const;

    FileChooser chooser_ = ChooseWithDialog;
    QString fileName_;
    bool replacementConfirmed_ = false;
};

}  // namespace polyfit::ui
