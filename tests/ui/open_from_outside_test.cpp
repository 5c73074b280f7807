// A file handed to the main window from outside, named on the command line
// or dropped on the window: taken exactly as the input button takes a pick,
// or refused with the message a run would give it, the previous choice kept.

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "engine/observation_file.h"
#include "messages/message_text.h"
#include "tests/ui/window_fixture.h"

namespace polyfit::ui::testing {
namespace {

std::string RunMessage(const QString& path) {
    ObservationData data;
    return MessageText(ReadObservationFile(path.toStdString(), data));
}

using OpenFromOutside = WindowTest;

TEST_F(OpenFromOutside, takes_a_file_as_the_input_button_takes_a_pick) {
    Form1& f = Open();
    const QString path = WriteFile("lab.obs", kFourPoints);
    f.OpenInputFile(path);
    EXPECT_EQ(f.Label(1)->text(), path);
    EXPECT_EQ(f.Label(1)->toolTip(), path);
    EXPECT_EQ(QString::fromStdString(state.InputPath), path);
    EXPECT_TRUE(state.InputChosen());
    EXPECT_TRUE(dialogCalls.empty());

    // The fit needs only the terms, and the next dialog opens beside the file.
    Tick({1, 2});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(f.Label(2)->text(), QStringLiteral("0.5"));
    AnswerDialogWith(std::nullopt);
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].startFolder, QFileInfo(path).absolutePath());
}

TEST_F(OpenFromOutside, a_relative_name_is_taken_as_its_absolute_path) {
    Form1& f = Open();
    const QString path = WriteFile("lab.obs", kFourPoints);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(path).absolutePath()));
    f.OpenInputFile(QStringLiteral("lab.obs"));
    QDir::setCurrent(before);
    EXPECT_EQ(QString::fromStdString(state.InputPath), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(f.Label(1)->text(), QFileInfo(path).absoluteFilePath());
}

TEST_F(OpenFromOutside, refuses_what_the_dialog_never_hands_over_and_keeps_the_choice) {
    Form1& f = Open();
    const QString kept = WriteFile("kept.obs", kFourPoints);
    ASSERT_EQ(mkfifo(PathIn("pipe").toLocal8Bit().constData(), 0600), 0);
    QDir(PathIn("")).mkdir(QStringLiteral("folder"));
    const QString locked = WriteFile("locked.obs", kFourPoints);
    chmod(locked.toLocal8Bit().constData(), 0);

    struct Case {
        const char* what;
        QString path;
    };
    std::vector<Case> cases = {
        {"missing", PathIn("missing.obs")},
        {"folder", PathIn("folder")},
        {"pipe", PathIn("pipe")},
    };
    if (geteuid() != 0) cases.push_back({"unreadable", locked});  // root reads every file

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.OpenInputFile(kept);
        messages.clear();
        f.OpenInputFile(c.path);
        EXPECT_EQ(messages, std::vector<std::string>{RunMessage(c.path)});
        EXPECT_EQ(f.Label(1)->text(), kept);
        EXPECT_EQ(QString::fromStdString(state.InputPath), kept);
        EXPECT_TRUE(state.InputChosen());
    }
}

// A drag that enters the window and drops, as a file manager makes it; true
// when the window took the drop. What the drop asks for runs after it.
bool Drop(Form1& f, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &drop);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
    return drop.isAccepted();
}

TEST_F(OpenFromOutside, one_dropped_file_is_opened_as_the_input_file) {
    Form1& f = Open();
    const QString path = WriteFile("lab.obs", kFourPoints);
    EXPECT_TRUE(Drop(f, {QUrl::fromLocalFile(path)}));
    EXPECT_EQ(f.Label(1)->text(), path);
    EXPECT_TRUE(state.InputChosen());
    EXPECT_TRUE(messages.empty());

    EXPECT_TRUE(Drop(f, {QUrl::fromLocalFile(PathIn("missing.obs"))}));
    EXPECT_EQ(messages, std::vector<std::string>{RunMessage(PathIn("missing.obs"))});
    EXPECT_EQ(f.Label(1)->text(), path);
}

TEST_F(OpenFromOutside, a_drop_of_several_files_or_a_web_address_is_not_taken) {
    Form1& f = Open();
    const QString a = WriteFile("a.obs", kFourPoints);
    const QString b = WriteFile("b.obs", kFourPoints);
    const std::vector<QList<QUrl>> drops = {
        {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)},
        {QUrl(QStringLiteral("https://example.org/a.obs"))},
        {},
    };
    for (const QList<QUrl>& urls : drops) {
        EXPECT_FALSE(Drop(f, urls)) << urls.size();
    }
    EXPECT_FALSE(state.InputChosen());
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace polyfit::ui::testing
