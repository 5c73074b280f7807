#pragma once

// The one file dialog object of the main window, used by both file buttons
// in three steps: set Filter, ShowOpen, read FileName. Showing the dialog goes
// through a replaceable chooser, so tests never meet a modal dialog.

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace polyfit::ui {

enum class FileRole {
    Input,   // an existing file to read
    Output,  // a file to write, which need not exist yet
};

// Returns the chosen path, or nothing when the user cancelled.
using FileChooser = std::function<std::optional<QString>(
    QWidget* parent, const QStringList& filters, const QString& startFolder, FileRole role)>;

// "All Files|*|Text Files|*.txt" → {"All Files (*)", "Text Files (*.txt)"}.
QStringList FilterEntries(const QString& filter);

// The desktop's own file dialog where it offers one, the toolkit's otherwise.
std::optional<QString> ChooseWithDialog(QWidget* parent, const QStringList& filters,
                                        const QString& startFolder, FileRole role);

class CommonDialog {
  public:
    QString Filter;

    // Shows the dialog; true when a file was chosen. A cancelled dialog
    // leaves FileName as it was.
    bool ShowOpen(QWidget* parent, FileRole role);
    const QString& FileName() const { return fileName_; }
    // A file chosen without the dialog (the command line, a drop): the next
    // dialog opens beside it, as after ShowOpen.
    void Take(const QString& fileName) { fileName_ = fileName; }

    // Installs the chooser and returns the one it replaces.
    FileChooser SetChooser(FileChooser chooser);

  private:
    FileChooser chooser_ = ChooseWithDialog;
    QString fileName_;
};

}  // namespace polyfit::ui
