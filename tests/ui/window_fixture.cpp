/*
 * Drives a real Form1 through mouse clicks while hooks and a chooser answer in the user's place.
 * SetUp clears the settings and installs the hooks before a test can open a window. Open then
 * builds the form on the fixture's state, and the Choose, Tick and Compute helpers need that form
 * to exist.
 */
#include "tests/ui/window_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace polyfit::ui::testing {

void ForgetSettings() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("polyfit"),
              QStringLiteral("polyfit"))
        .clear();
}

void WindowTest::SetUp() {
    ASSERT_TRUE(folder_.isValid());
    ForgetSettings();
    recorder_.emplace([this](const std::string& text) { messages.push_back(text); });
    questionRecorder_.emplace([this](const std::string& text) {
        questions.push_back(text);
        return answerQuestions;
    });
    studentRecorder_.emplace([this] {
        ++studentAsked;
        return studentAnswer;
    });
}

void WindowTest::TearDown() {
    // The form goes while the hooks still stand, so a message or question raised as it closes
    // lands in the recorders.
    form.reset();
    SettleClosedWindows();
    recorder_.reset();
    questionRecorder_.reset();
    studentRecorder_.reset();
}

Form1& WindowTest::Open(char separator) {
    form = std::make_unique<Form1>(state, separator);
    form->SetFinish([] {});
    form->CommonDialog1.SetChooser(
        [this](QWidget*, const QStringList& filters, const QString& startFolder, FileRole role) {
            // answer_ is read when the dialog is asked for and is not used up: a later dialog gets
            // the same path until the test sets another.
            dialogCalls.push_back({filters, role, startFolder});
            return answer_;
        });
    form->show();
    return *form;
}

QString WindowTest::PathIn(const QString& name) const { return folder_.filePath(name); }

QString WindowTest::WriteFile(const QString& name, const std::string& content) const {
    QFile file(PathIn(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
    return file.fileName();
}

void WindowTest::ChooseInput(const QString& path) {
    AnswerDialogWith(path);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
}

void WindowTest::ChooseOutput(const QString& path) {
    AnswerDialogWith(path);
    QTest::mouseClick(form->Command6, Qt::LeftButton);
}

void WindowTest::Tick(std::initializer_list<int> terms) {
    for (int k : terms) {
        QTest::mouseClick(form->Check(k), Qt::LeftButton);
    }
}

void WindowTest::ComputeFourPoints(std::initializer_list<int> terms) {
    ChooseInput(WriteFile("four.obs", kFourPoints));
    Tick(terms);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
}

void WindowTest::SettleClosedWindows() {
    // deleteLater leaves the deletion to an event loop, and a test may run none; naming
    // DeferredDelete carries out the pending ones here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace polyfit::ui::testing
