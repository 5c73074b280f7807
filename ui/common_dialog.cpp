#include "ui/common_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace polyfit::ui {

QStringList FilterEntries(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        entries << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    }
    return entries;
}

std::optional<QString> ChooseWithDialog(QWidget* parent, const QStringList& filters,
                                        const QString& startFolder, FileRole role) {
    QFileDialog dialog(parent);
    // A desktop that offers its own dialog gets it; elsewhere the toolkit's
    // own dialog opens, in Greek like the rest of the program.
    // The entries read "All Files" and "Text Files", without their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.front());
    }
    if (!startFolder.isEmpty()) {
        dialog.setDirectory(startFolder);
    }
    if (role == FileRole::Input) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // Choosing the output file writes nothing yet; the report replaces
        // the file only when it is written, so there is nothing to confirm.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

bool CommonDialog::ShowOpen(QWidget* parent, FileRole role) {
    // The dialog opens where the last chosen file lies, with no name filled in.
    const QString startFolder =
        fileName_.isEmpty() ? QDir::currentPath() : QFileInfo(fileName_).absolutePath();
    const std::optional<QString> chosen =
        chooser_ ? chooser_(parent, FilterEntries(Filter), startFolder, role) : std::nullopt;
    if (!chosen || chosen->isEmpty()) {
        return false;
    }
    fileName_ = *chosen;
    return true;
}

FileChooser CommonDialog::SetChooser(FileChooser chooser) {
    FileChooser previous = std::move(chooser_);
    chooser_ = std::move(chooser);
    return previous;
}

}  // namespace polyfit::ui
