// The toolkit's own texts in Greek: the file dialog in both modes, its
// message for a missing file, its columns and menus, and the message box's
// button, read off the real widgets; and no text the toolkit asks for on the
// way left in English.

#include <memory>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include "tests/ui/qt_printers.h"
#include "tests/ui/when_shown.h"
#include "tests/ui/window_fixture.h"
#include "ui/common_dialog.h"
#include "ui/message_box.h"
#include "ui/qt_translation.h"

namespace polyfit::ui {
namespace {

using testing::WhenShown;

// Built during static initialisation, before a test body runs, and shared by the tests of the file
// dialog. The entry for all files comes first; the views have to list a folder and a text file
// side by side.
const QStringList kFilters = FilterEntries(QStringLiteral("All Files|*|Text Files|*.txt"));

// A missing label comes back as a text that names it, so a failed comparison says which child was
// not found instead of crashing on a null pointer.
QString LabelText(const QFileDialog& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

// The box returns null for a standard button it was not given, so asking for Save in a dialog that
// only opens files yields the placeholder text.
QString ButtonText(const QFileDialog& dialog, QDialogButtonBox::StandardButton which) {
    const auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    const QAbstractButton* button = box != nullptr ? box->button(which) : nullptr;
    return button != nullptr ? button->text() : QStringLiteral("(no button)");
}

// A scratch folder with one subfolder and one text file, so that the views
// show a folder, a file and every column.
class ScratchFolder {
  public:
    // Failures are reported with EXPECT, because the ASSERT macros return from the function and
    // cannot be used in a constructor. The QFile closes at the end of the constructor, so the text
    // is on disk before a dialog lists the folder.
    ScratchFolder() {
        EXPECT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("μετρήσεις")));
        QFile file(folder_.filePath(QStringLiteral("parabola.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Βολή\n1\n0, 1\n999, 0\n");
    }
    QString path() const { return folder_.path(); }

  private:
    // Deletes the folder with its contents when destroyed, so a ScratchFolder has to outlive every
    // dialog that browses it.
    QTemporaryDir folder_;
};

// Waits until the dialog's view lists both entries of the scratch folder.
void WaitForEntries(QFileDialog& dialog) {
    // The file system model fills a folder in the background, so the rows appear only while the
    // event loop runs; qWaitFor keeps it running until both are there or its time is up. The
    // ASSERT leaves this helper only, not the test that called it.
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([tree] { return tree->model()->rowCount(tree->rootIndex()) == 2; }));
}

// What differs between opening and saving. The texts are UTF-8 bytes, so they are compared through
// QString::fromUtf8, and acceptText keeps the ampersand that marks the shortcut letter.
struct ModeCase {
    FileRole role;
    const char* title;
    QDialogButtonBox::StandardButton accept;
    const char* acceptText;
};

// The system's file type names follow the locale; the dialog's do not.
class EnglishLocale {
  public:
    // The default locale belongs to the whole process, so it is put back at the end of the scope
    // for the tests that follow.
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(QLocale::system()); }
};

TEST(GreekFileDialog, labels_buttons_and_columns_read_greek_in_both_modes) {
    const ScratchFolder folder;
    const EnglishLocale english;
    const ModeCase cases[] = {
        {FileRole::Input, "Άνοιγμα", QDialogButtonBox::Open, "&Άνοιγμα"},
        {FileRole::Output, "Αποθήκευση ως", QDialogButtonBox::Save, "&Αποθήκευση"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Armed before ChooseWithDialog, since that call returns only once the dialog is closed;
        // the checks run while it is waiting. For the same reason the lambda may hold the loop's
        // variable by reference.
        WhenShown<QFileDialog>([&c](QFileDialog& dialog) {
            EXPECT_FALSE(dialog.testOption(QFileDialog::DontUseNativeDialog))
                << "a desktop's own dialog is taken where there is one";
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
            // Labels are looked up by the object names Qt gives the parts of its own dialog. A
            // desktop's native dialog has no such children, and the placeholder text would show up
            // here.
            EXPECT_EQ(LabelText(dialog, "lookInLabel"), QStringLiteral("Αναζήτηση σε:"));
            EXPECT_EQ(LabelText(dialog, "fileNameLabel"), QStringLiteral("&Όνομα αρχείου:"));
            EXPECT_EQ(LabelText(dialog, "fileTypeLabel"), QStringLiteral("Αρχεία τύπου:"));
            EXPECT_EQ(ButtonText(dialog, c.accept), QString::fromUtf8(c.acceptText));
            EXPECT_EQ(ButtonText(dialog, QDialogButtonBox::Cancel), QStringLiteral("Ακύρωση"));
            auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(tree, nullptr);
            QStringList columns;
            // The columns are name, size, type and date, counted from 0, so column 2 in the two
            // rows read below is the type.
            for (int i = 0; i < 4; ++i) {
                columns << tree->model()->headerData(i, Qt::Horizontal).toString();
            }
            EXPECT_EQ(columns,
                      (QStringList{"Όνομα", "Μέγεθος", "Τύπος", "Ημερομηνία τροποποίησης"}));
            // Has to come before the rows are read: until the folder is listed, the indexes below
            // are invalid and give empty text.
            WaitForEntries(dialog);
            // By name alone parabola.txt would come before μετρήσεις, as Latin letters sort ahead
            // of Greek ones, so the folder in row 0 shows that folders are grouped first.
            const QModelIndex first = tree->model()->index(0, 2, tree->rootIndex());
            EXPECT_EQ(first.data().toString(), QStringLiteral("Φάκελος")) << "folders sort first";
            const QModelIndex text = tree->model()->index(1, 2, tree->rootIndex());
            // The default locale is English at this point, so a type name chosen by locale would
            // read English.
            EXPECT_EQ(text.data().toString(), QStringLiteral("Έγγραφο απλού κειμένου"));
            // The context menu of the name field.
            const std::unique_ptr<QMenu> menu(
                dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->createStandardContextMenu());
            QStringList entries;
            for (const QAction* action : menu->actions()) {
                // An action's text may carry its shortcut after a tab, which differs between
                // platforms; only the part before the tab is compared.
                if (!action->isSeparator())
                    entries << action->text().section(QLatin1Char('\t'), 0, 0);
            }
            EXPECT_EQ(entries,
                      (QStringList{"&Αναίρεση", "Ακύρωση α&ναίρεσης", "Απο&κοπή", "Αντι&γραφή",
                                   "&Επικόλληση", "Διαγραφή", "Επιλογή όλων"}));
            dialog.reject();
        });
        // Rejecting the dialog must come back as no choice at all, not as an empty path.
        EXPECT_FALSE(ChooseWithDialog(nullptr, kFilters, folder.path(), c.role).has_value());
    }
}

TEST(GreekFileDialog, a_missing_input_file_is_named_in_a_greek_message) {
    const ScratchFolder folder;
    QString message;
    QString button;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        // The message box runs its own loop inside accept(), so the inner handler has to be armed
        // before accept() is called. It copies the texts before the click closes the box.
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            message = box.text();
            button = box.buttons().front()->text();
            box.buttons().front()->click();
        });
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("missing.txt"));
        // QFileDialog declares accept() protected while QDialog has it public; the cast gets past
        // that, and the virtual call still reaches QFileDialog's version.
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open for another name";
        dialog.reject();
    });
    EXPECT_FALSE(ChooseWithDialog(nullptr, kFilters, folder.path(), FileRole::Input).has_value());
    EXPECT_EQ(message, QStringLiteral("missing.txt\nΤο αρχείο δεν βρέθηκε.\n"
                                      "Έλεγξε ότι έδωσες το σωστό όνομα αρχείου."));
    EXPECT_EQ(button, QStringLiteral("Εντάξει"));
}

TEST(GreekMessageBox, its_one_button_reads_greek) {
    QString button;
    WhenShown<QMessageBox>([&button](QMessageBox& box) {
        button = box.buttons().front()->text();
        box.buttons().front()->click();
    });
    ShowMessageBox(" Βάλε πρώτα το αρχείο εξόδου");
    EXPECT_EQ(button, QStringLiteral("Εντάξει"));
}

// Asked before every other translator, it notes every text the toolkit
// wants and leaves the answer to the translators installed before it.
class RecordingTranslator : public QTranslator {
  public:
    using Request = std::tuple<QString, QString, QString>;  // context, source, disambiguation

    // Qt asks the translator installed last first and goes on to the next one when the result is a
    // null string, which is what the empty return value is. A missing disambiguation is stored as
    // an empty string, and repeated requests fall together in the set.
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override {
        requests_.emplace(QString::fromUtf8(context), QString::fromUtf8(source),
                          QString::fromUtf8(disambiguation != nullptr ? disambiguation : ""));
        return {};
    }
    // With no file loaded the base class would report itself empty, but this translator does its
    // work without one.
    bool isEmpty() const override { return false; }
    const std::set<Request>& requests() const { return requests_; }

  private:
    // Mutable because translate() is const in the base class and still has to record.
    mutable std::set<Request> requests_;
};

// Key names are printed on the keys as they are, and shortcuts must stay
// key sequences; everything else the toolkit shows must be Greek.
bool StaysAsItIs(const RecordingTranslator::Request& request) {
    const auto& [context, source, disambiguation] = request;
    return context == QLatin1String("QShortcut") ||
           (context == QLatin1String("QFileDialog") && source.startsWith(QLatin1String("Alt+")));
}

// Every text the recorder saw asked for has a Greek translation.
void ExpectTranslated(const RecordingTranslator& recorder) {
    // Without this check a recorder that was never asked would pass, as the loop would have
    // nothing to look at.
    ASSERT_FALSE(recorder.requests().empty());
    for (const auto& request : recorder.requests()) {
        if (StaysAsItIs(request)) continue;
        const auto& [context, source, disambiguation] = request;
        // Turns an empty disambiguation back into null, undoing what the recorder did. When no
        // translator answers, translate() returns the source itself, so equal texts mean a missing
        // translation.
        const QString translated = QCoreApplication::translate(
            context.toUtf8().constData(), source.toUtf8().constData(),
            disambiguation.isEmpty() ? nullptr : disambiguation.toUtf8().constData());
        EXPECT_NE(translated, source) << context.toStdString() << ": " << source.toStdString();
    }
}

TEST(GreekFileDialog, every_text_the_toolkit_asks_for_on_a_tour_is_translated) {
    const ScratchFolder folder;
    RecordingTranslator recorder;
    // Installed last and therefore asked first, before the Greek translators can answer and end
    // the search.
    QCoreApplication::installTranslator(&recorder);
    for (const FileRole role : {FileRole::Input, FileRole::Output}) {
        WhenShown<QFileDialog>([role](QFileDialog& dialog) {
            WaitForEntries(dialog);
            // The menu is built only so that the toolkit asks for its texts; the caller owns it,
            // hence the delete.
            delete dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->createStandardContextMenu();
            if (role == FileRole::Input) {
                WhenShown<QMessageBox>([](QMessageBox& box) { box.buttons().front()->click(); });
                dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QStringLiteral("missing.txt"));
                static_cast<QDialog&>(dialog).accept();
            }
            dialog.reject();
        });
        ChooseWithDialog(nullptr, kFilters, folder.path(), role);
    }
    WhenShown<QMessageBox>([](QMessageBox& box) { box.buttons().front()->click(); });
    ShowMessageBox("x");
    // Taken out before the check, so that the lookups there do not go through the recorder again.
    QCoreApplication::removeTranslator(&recorder);

    ExpectTranslated(recorder);
}

// Everything a screen reader may ask of an interface and its children.
void Walk(QAccessibleInterface* iface, int depth = 0) {
    // The depth limit ends the walk even if the tree of interfaces is very deep or leads back to
    // itself.
    if (iface == nullptr || depth > 12) return;
    for (const QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
        // The result is dropped on purpose: asking is enough to make the toolkit request its
        // translation.
        iface->text(t);
    }
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        for (const QString& action : actions->actionNames()) {
            actions->localizedActionName(action);
            actions->localizedActionDescription(action);
        }
    }
    for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), depth + 1);
}

using GreekScreenReader = testing::WindowTest;

TEST_F(GreekScreenReader, hears_no_text_of_the_toolkit_in_english_in_any_window) {
    RecordingTranslator recorder;
    // Installed before the windows open, so texts requested while they are being built are
    // recorded too.
    QCoreApplication::installTranslator(&recorder);
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    f.ShowHelp();
    f.ListResiduals();
    f.ShowPlot();
    f.ShowStatistics();
    ASSERT_NE(f.plotWindow(), nullptr);
    ASSERT_NE(f.statisticsWindow(), nullptr);
    // Narrow enough for the tab bar to need its scroll buttons.
    f.plotWindow()->Tabs->tabBar()->setUsesScrollButtons(true);
    for (QWidget* window :
         {static_cast<QWidget*>(&f), static_cast<QWidget*>(f.helpWindow()),
          static_cast<QWidget*>(f.residualsWindow()), static_cast<QWidget*>(f.plotWindow())}) {
        Walk(QAccessible::queryAccessibleInterface(window));
    }
    // Every page of «Στατιστικά», each as it is shown.
    StatisticsWindow* statistics = f.statisticsWindow();
    statistics->Tabs->tabBar()->setUsesScrollButtons(true);
    for (int tab = 0; tab < statistics->Tabs->count(); ++tab) {
        statistics->Tabs->setCurrentIndex(tab);
        Walk(QAccessible::queryAccessibleInterface(statistics));
    }
    QCoreApplication::removeTranslator(&recorder);

    ExpectTranslated(recorder);
}

TEST(QtTranslation, is_read_beside_an_installed_program_before_the_built_in_copy) {
    const QString builtIn = QStringLiteral(":/translations/qt_el.qm");
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(program));
    EXPECT_EQ(QtTranslationFiles(program), QStringList{builtIn}) << "nothing installed yet";

    const QString folder = InstalledTranslationFolder(program);
    // Checked before anything is created, so that the test writes only below its temporary folder.
    ASSERT_TRUE(folder.startsWith(root.path()));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString installed = QDir(folder).filePath(QStringLiteral("qt_el.qm"));
    ASSERT_TRUE(QFile::copy(builtIn, installed));
    // The same call gave one entry before the copy, so the list depends on which files exist, and
    // the installed one goes first.
    EXPECT_EQ(QtTranslationFiles(program), (QStringList{installed, builtIn}));

    QTranslator translator;
    // Loaded without being installed in the application, so the answer can come only from the
    // copied file.
    ASSERT_TRUE(translator.load(installed));
    EXPECT_EQ(translator.translate("QPlatformTheme", "Cancel"), QStringLiteral("Ακύρωση"));
}

}  // namespace
}  // namespace polyfit::ui
