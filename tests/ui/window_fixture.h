#pragma once

// A main window on its own fit state, with the message box replaced by a
// recorder and the file dialog by a chooser that hands back whatever path
// the test put ready.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "engine/fit_state.h"
#include "messages/message.h"
#include "tests/ui/qt_printers.h"
#include "ui/form1.h"
#include "ui/lab_report.h"
#include "ui/message_box.h"

namespace polyfit::ui::testing {

// Four points around a line: A1 = 0.5, A2 = 0.8, residuals -0.3, 0.9,
// -0.9, 0.3, sigma0 = sqrt(0.9); the inverse normal matrix has 1.5 and 0.2
// on its diagonal.
inline constexpr const char* kFourPoints = "Τέσσερα σημεία\n1\n1, 1\n2, 3\n3, 2\n4, 4\n999, 0\n";

// Starts from a first run: no settings kept, no folder remembered.
void ForgetSettings();

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window and shows it, as the program does.
    Form1& Open(char separator = '.');
    // Writes a file into the test's folder and returns its path.
    QString WriteFile(const QString& name, const std::string& content) const;
    QString PathIn(const QString& name) const;

    // The next dialog answers with this path; nothing means "cancel".
    void AnswerDialogWith(std::optional<QString> path) { answer_ = std::move(path); }
    void ChooseInput(const QString& path);
    void ChooseOutput(const QString& path);
    void Tick(std::initializer_list<int> terms);
    // Chooses the four points as input, ticks the terms and presses compute.
    void ComputeFourPoints(std::initializer_list<int> terms);
    // Processes the deletions of windows closed through their frame.
    static void SettleClosedWindows();

    FitState state;
    std::unique_ptr<Form1> form;
    std::vector<std::string> messages;
    // The questions asked, each answered with `answerQuestions`.
    std::vector<std::string> questions;
    bool answerQuestions = false;
    // How often the lab report asked for the student, and the answer.
    int studentAsked = 0;
    std::optional<std::string> studentAnswer;
    struct DialogCall {
        QStringList filters;
        FileRole role;
        QString startFolder;
    };
    std::vector<DialogCall> dialogCalls;

  private:
    QTemporaryDir folder_;
    std::optional<ScopedMessageHook> recorder_;
    std::optional<ScopedQuestionHook> questionRecorder_;
    std::optional<ScopedStudentQuestion> studentRecorder_;
    std::optional<QString> answer_;
};

}  // namespace polyfit::ui::testing
