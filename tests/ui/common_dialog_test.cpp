// The real file dialog and message box, opened on purpose and closed by the
// test itself a moment later.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include "tests/ui/qt_printers.h"
#include "tests/ui/when_shown.h"
#include "ui/common_dialog.h"
#include "ui/message_box.h"

namespace polyfit::ui {
namespace {

using testing::WhenShown;

const QStringList kFilters = FilterEntries(QStringLiteral("All Files|*|Text Files|*.txt"));

TEST(FileFilter, keeps_the_entries_in_their_order) {
    EXPECT_EQ(kFilters,
              (QStringList{QStringLiteral("All Files (*)"), QStringLiteral("Text Files (*.txt)")}));
}

struct DialogCase {
    FileRole role;
    QFileDialog::AcceptMode accept;
    QFileDialog::FileMode mode;
};

TEST(FileDialog, opens_existing_files_for_input_and_any_name_for_output) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("observations")));  // no dot in the name
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const DialogCase cases[] = {
        {FileRole::Input, QFileDialog::AcceptOpen, QFileDialog::ExistingFile},
        {FileRole::Output, QFileDialog::AcceptSave, QFileDialog::AnyFile},
    };
    for (const DialogCase& c : cases) {
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), c.accept);
            EXPECT_EQ(dialog.fileMode(), c.mode);
            EXPECT_EQ(dialog.nameFilters(), kFilters);
            // What the user reads: the two descriptions, the first in force.
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            ASSERT_EQ(types->count(), 2);
            EXPECT_EQ(types->itemText(0), QStringLiteral("All Files"));
            EXPECT_EQ(types->itemText(1), QStringLiteral("Text Files"));
            EXPECT_EQ(types->currentIndex(), 0);
            dialog.selectFile(file.fileName());
            static_cast<QDialog&>(dialog).accept();  // as the Open button does
        });
        const auto chosen = ChooseWithDialog(nullptr, kFilters, folder.path(), c.role);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, file.fileName());
    }
}

TEST(FileDialog, cancelled_gives_nothing_and_leaves_the_file_name) {
    CommonDialog dialog;
    dialog.Filter = QStringLiteral("All Files|*|Text Files|*.txt");
    dialog.SetChooser([](QWidget*, const QStringList&, const QString&, FileRole) {
        return std::optional<QString>(QStringLiteral("/tmp/first.obs"));
    });
    ASSERT_TRUE(dialog.ShowOpen(nullptr, FileRole::Input));
    WhenShown<QFileDialog>([](QFileDialog& shown) { shown.reject(); });
    dialog.SetChooser(ChooseWithDialog);
    EXPECT_FALSE(dialog.ShowOpen(nullptr, FileRole::Input));
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/tmp/first.obs"));
}

TEST(MessageBox, shows_the_text_with_one_ok_button_under_the_programs_name) {
    bool seen = false;
    WhenShown<QMessageBox>([&seen](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.text(), QStringLiteral(" Βάλε <πρώτα>"));
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("polyfit"));
        ASSERT_EQ(box.buttons().size(), 1);
        EXPECT_EQ(box.standardButton(box.buttons().front()), QMessageBox::Ok);
        box.buttons().front()->click();
    });
    {
        const ScopedMessageHook boxes(ShowMessageBox);
        ShowMessage(" Βάλε <πρώτα>");
    }
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace polyfit::ui
