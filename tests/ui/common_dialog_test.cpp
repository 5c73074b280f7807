// The real file dialog and message box, opened on purpose and closed by the
// test itself a moment later.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "tests/ui/qt_printers.h"
#include "tests/ui/when_shown.h"
#include "tests/ui/window_fixture.h"
#include "ui/common_dialog.h"
#include "ui/message_box.h"

namespace polyfit::ui {
namespace {

using testing::WhenShown;

// Each description in the bar-separated string is paired with the pattern after it. The tests that
// call ChooseWithDialog directly pass this list, and the first of them also compares it with the
// name filters the dialog ends up with.
const QStringList kFilters = FilterEntries(QStringLiteral("All Files|*|Text Files|*.txt"));

TEST(FileFilter, keeps_the_entries_in_their_order) {
    EXPECT_EQ(kFilters,
              (QStringList{QStringLiteral("All Files (*)"), QStringLiteral("Text Files (*.txt)")}));
}

// One row of the table below: the role handed to ChooseWithDialog, and the accept mode and file
// mode the dialog must then report.
struct DialogCase {
    FileRole role;
    QFileDialog::AcceptMode accept;
    QFileDialog::FileMode mode;
};

TEST(FileDialog, opens_existing_files_for_input_and_any_name_for_output) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("observations")));  // no dot in the name
    // Opening for writing creates the file, empty. It has to be on disk: the input dialog accepts
    // existing files only, and the save dialog asks its question only about a file that exists.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const DialogCase cases[] = {
        {FileRole::Input, QFileDialog::AcceptOpen, QFileDialog::ExistingFile},
        {FileRole::Output, QFileDialog::AcceptSave, QFileDialog::AnyFile},
    };
    for (const DialogCase& c : cases) {
        bool asked = false;
        // The handler is set up before ChooseWithDialog, which does not return until its dialog is
        // closed. The locals it captures by reference outlive that call.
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
            // The save dialog asks before it hands over a file that exists.
            if (c.role == FileRole::Output) {
                // The question opens from inside accept(), which waits for its answer, so the
                // handler that presses Yes must be in place before accept() is called.
                WhenShown<QMessageBox>([&asked](QMessageBox& box) {
                    asked = true;
                    ASSERT_NE(box.button(QMessageBox::Yes), nullptr);
                    box.button(QMessageBox::Yes)->click();
                });
            }
            // QFileDialog declares accept() protected, while in QDialog it is public. The call is
            // virtual, so the file dialog's own version still runs, with its checks on the
            // selected file.
            static_cast<QDialog&>(dialog).accept();  // as the Open button does
        });
        const auto chosen = ChooseWithDialog(nullptr, kFilters, folder.path(), c.role);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, file.fileName());
        // The flag starts false in each round, so this also proves that the input dialog asked
        // nothing.
        EXPECT_EQ(asked, c.role == FileRole::Output);
    }
}

TEST(FileDialog, cancelled_gives_nothing_and_leaves_the_file_name) {
    CommonDialog dialog;
    dialog.Filter = QStringLiteral("All Files|*|Text Files|*.txt");
    // Stands in for the real dialog and answers at once, so that a file name is already set when
    // the real dialog is cancelled below.
    dialog.SetChooser([](QWidget*, const QStringList&, const QString&, FileRole) {
        return std::optional<QString>(QStringLiteral("/tmp/first.obs"));
    });
    ASSERT_TRUE(dialog.Show(nullptr, FileRole::Input));
    WhenShown<QFileDialog>([](QFileDialog& shown) { shown.reject(); });
    dialog.SetChooser(ChooseWithDialog);
    EXPECT_FALSE(dialog.Show(nullptr, FileRole::Input));
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/tmp/first.obs"));
}

// A chooser that notes where each dialog opened and answers with the next
// path of its list.
struct ScriptedChooser {
    std::vector<QString> answers;
    std::vector<QString> starts;
    // The returned function holds a pointer to this object, which must stay alive and in place
    // while the chooser is in use. Each call records its start first, so the first call sees a
    // size of 1 and takes answer 0. An empty answer means cancel, and a dialog beyond the list
    // makes at() throw.
    FileChooser chooser() {
        return [this](QWidget*, const QStringList&, const QString& start, FileRole) {
            starts.push_back(start);
            const QString answer = answers.at(starts.size() - 1);
            return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
        };
    }
};

class RememberedFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folders outlive a dialog object through the settings, so one test's choices would
        // otherwise become the next one's starting points.
        testing::ForgetSettings();
        for (const char* name : {"data", "reports", "other"}) {
            ASSERT_TRUE(QDir(root_.path()).mkdir(QLatin1String(name)));
        }
    }
    QString In(const char* path) const { return root_.filePath(QLatin1String(path)); }

    // One run of the program: a new dialog object, as the main window makes.
    std::vector<QString> Run(std::vector<std::pair<FileRole, QString>> choices) {
        // Because the object is new in each run, whatever a later run knows of an earlier one must
        // have come through the settings.
        CommonDialog dialog;
        dialog.Filter = QStringLiteral("All Files|*|Text Files|*.txt");
        ScriptedChooser script;
        for (const auto& choice : choices) script.answers.push_back(choice.second);
        dialog.SetChooser(script.chooser());
        // The result of Show is ignored because a cancel is a legitimate step of the script; the
        // starts are what the tests compare.
        for (const auto& choice : choices) dialog.Show(nullptr, choice.first);
        return script.starts;
    }

    QTemporaryDir root_;
};

TEST_F(RememberedFolders, each_dialog_opens_where_its_own_last_file_was_in_an_earlier_run) {
    // First run: nothing kept yet; the report's dialog starts beside the input.
    EXPECT_EQ(Run({{FileRole::Input, In("data/parabola.txt")},
                   {FileRole::Output, In("reports/parabola.rep")}}),
              (std::vector<QString>{QDir::currentPath(), In("data")}));
    // Second run: each where its own file was; a cancel changes nothing.
    EXPECT_EQ(Run({{FileRole::Output, QString()},
                   {FileRole::Input, In("other/line.txt")},
                   {FileRole::Output, In("reports/line.rep")}}),
              (std::vector<QString>{In("reports"), In("data"), In("reports")}));
    // Both dialogs are cancelled, so the starts show only what the second run left: the input
    // moved from data to other, and the output stayed in reports.
    EXPECT_EQ(Run({{FileRole::Input, QString()}, {FileRole::Output, QString()}}),
              (std::vector<QString>{In("other"), In("reports")}));
}

TEST_F(RememberedFolders, a_file_handed_over_counts_as_chosen_with_its_dialog) {
    Run({{FileRole::Input, In("data/parabola.txt")}});
    CommonDialog dialog;
    // No dialog is shown here, and the object is not the one Run makes, so the folder can reach
    // that run only through the settings.
    dialog.Take(In("other/dropped.txt"), FileRole::Input);
    EXPECT_EQ(Run({{FileRole::Input, QString()}}), std::vector<QString>{In("other")});
}

TEST_F(RememberedFolders, a_folder_since_removed_is_not_offered) {
    Run({{FileRole::Input, In("other/line.txt")}});
    // Shows that the folder was stored, so that the empty answer after its removal comes from the
    // missing folder and not from a missing entry.
    ASSERT_EQ(RememberedFolder(DefaultFolderKey(FileRole::Input)), In("other"));
    ASSERT_TRUE(QDir(In("other")).removeRecursively());
    EXPECT_EQ(RememberedFolder(DefaultFolderKey(FileRole::Input)), QString());
    // With its remembered folder gone, the input dialog starts where one with no history does, in
    // the current folder.
    EXPECT_EQ(Run({{FileRole::Input, QString()}}), std::vector<QString>{QDir::currentPath()});
}

TEST_F(RememberedFolders, are_kept_in_the_settings_file_of_the_tests_own_folder) {
    Run({{FileRole::Output, In("reports/fit.rep")}});
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "polyfit", "polyfit");
    // Writes out pending changes and rereads the file, so that the status below covers the file
    // access too.
    settings.sync();
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_FALSE(settings.fileName().startsWith(QDir::homePath())) << "never the user's own";
    QSettings onDisk(settings.fileName(), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(DefaultFolderKey(FileRole::Output)).toString(), In("reports"));
}

TEST_F(RememberedFolders, another_dialog_keeps_its_folder_and_suggests_a_name) {
    Run({{FileRole::Output, In("reports/fit.rep")}});
    CommonDialog pictures;
    // Under a key of its own this dialog neither reads nor changes the folder of the report
    // dialog, although both have the output role.
    pictures.FolderKey = QStringLiteral("FileDialogs/PictureFolder");
    pictures.SuggestedName = QStringLiteral("fit.svg");
    ScriptedChooser script{{In("other/fit.svg"), QString()}, {}};
    pictures.SetChooser(script.chooser());
    pictures.Show(nullptr, FileRole::Output);
    pictures.Show(nullptr, FileRole::Output);
    // The first start joins the current folder and the suggested name, since nothing is kept under
    // the new key and reports is not borrowed. The choice of other/fit.svg then moves the second
    // start to other.
    EXPECT_EQ(script.starts,
              (std::vector<QString>{QDir::current().filePath("fit.svg"), In("other/fit.svg")}));
    EXPECT_EQ(RememberedFolder(DefaultFolderKey(FileRole::Output)), In("reports"));
}

TEST(FileDialog, fills_in_a_suggested_name_in_the_folder_given) {
    QTemporaryDir folder;
    WhenShown<QFileDialog>([&folder](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), folder.path());
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("fit.svg"));
        // No fit.svg exists in the new folder, so accept() goes through without the question about
        // replacing a file.
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(ChooseWithDialog(nullptr, kFilters, folder.filePath("fit.svg"), FileRole::Output),
              std::optional<QString>(folder.filePath("fit.svg")));
}

// The detail view's columns once came out narrower than their Greek captions
// and than a date, and ran past the view's right edge.
TEST(FileDialog, shows_every_column_whole_beside_the_others) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("μετρήσεις")));
    QFile file(folder.filePath(QStringLiteral("parabola.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Gives the size column a number of several digits to fit.
    file.write(std::string(123456, 'x').c_str());
    file.close();
    for (const FileRole role : {FileRole::Input, FileRole::Output}) {
        WhenShown<QFileDialog>([](QFileDialog& dialog) {
            EXPECT_EQ(dialog.viewMode(), QFileDialog::Detail);
            auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(tree, nullptr);
            // The file system model fills in the background. The widths mean something only once
            // both entries, the folder and the file, have arrived.
            EXPECT_TRUE(QTest::qWaitFor(
                [tree] { return tree->model()->rowCount(tree->rootIndex()) == 2; }));
            const QHeaderView* header = tree->header();
            // QTreeView makes sizeHintForColumn protected, but it is public in the base class; the
            // virtual call still measures the tree's own contents.
            const auto* view = static_cast<const QAbstractItemView*>(tree);
            for (int column = 0; column < 4; ++column) {
                SCOPED_TRACE(
                    tree->model()->headerData(column, Qt::Horizontal).toString().toStdString());
                EXPECT_FALSE(header->isSectionHidden(column));
                // The caption and the cells are measured separately, and the column must be wide
                // enough for the wider of the two.
                EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
                EXPECT_GE(header->sectionSize(column), view->sizeHintForColumn(column));
            }
            // The header's length is the sum of its sections, so this means the columns fit
            // without sideways scrolling.
            EXPECT_LE(header->length(), tree->viewport()->width());
            dialog.reject();
        });
        ChooseWithDialog(nullptr, kFilters, folder.path(), role);
    }
}

// The icon tells at a glance a message from a warning; the whole text is
// the box's description, which a screen reader reads out with it.
TEST(MessageBox, shows_the_text_with_one_ok_button_under_the_programs_name) {
    const struct {
        void (*show)(const std::string&);
        QMessageBox::Icon icon;
    } kinds[] = {{ShowMessage, QMessageBox::Information}, {ShowWarning, QMessageBox::Warning}};
    const MessageBoxes boxes;
    for (const auto& kind : kinds) {
        bool seen = false;
        WhenShown<QMessageBox>([&seen, &kind](QMessageBox& box) {
            seen = true;
            // The leading space and the angle brackets must arrive unchanged; read as rich text,
            // the bracketed word would be taken for a tag.
            EXPECT_EQ(box.text(), QStringLiteral(" Βάλε <πρώτα>"));
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.windowTitle(), QStringLiteral("polyfit"));
            EXPECT_EQ(box.icon(), kind.icon);
            EXPECT_EQ(box.accessibleDescription(), box.text());
            ASSERT_EQ(box.buttons().size(), 1);
            EXPECT_EQ(box.standardButton(box.buttons().front()), QMessageBox::Ok);
            box.buttons().front()->click();
        });
        kind.show(" Βάλε <πρώτα>");
        // The expectations above run only if a box appears, so without this flag a box never shown
        // would pass unnoticed.
        EXPECT_TRUE(seen);
    }
}

// A question before a file is replaced: «Ναι» does it, «Όχι» is the
// default, so that Enter keeps the file.
TEST(QuestionBox, does_it_only_when_yes_is_pressed_and_is_read_out_whole) {
    for (const bool press : {true, false}) {
        WhenShown<QMessageBox>([press](QMessageBox& box) {
            EXPECT_EQ(box.text(), QStringLiteral("Να αντικατασταθεί;"));
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            EXPECT_EQ(box.accessibleDescription(), box.text());
            ASSERT_EQ(box.buttons().size(), 2);
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("Όχι"));
            for (QAbstractButton* button : box.buttons()) {
                // When press is true this clicks «Ναι»; when it is false the comparison holds for
                // the other button, «Όχι». Exactly one of the two is clicked each time.
                if ((button->text() == QStringLiteral("Ναι")) == press) button->click();
            }
        });
        EXPECT_EQ(AskQuestion("Να αντικατασταθεί;"), press);
    }
    // Return goes to the box itself, which presses its default button, so the answer must be no.
    WhenShown<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_FALSE(AskQuestion("Να αντικατασταθεί;"));
}

}  // namespace
}  // namespace polyfit::ui
