/*
 * Builds the fixed-size help window and prints the help texts on its surface. The constructor
 * prepares colours, font and the Return button but prints nothing; PrintHelpText then writes the
 * two lists of lines, one after the other.
 */
#include "ui/form2.h"

#include <QPalette>

#include "report/print_line.h"
#include "ui/keyboard.h"
#include "ui/texts.h"
#include "ui/fonts.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace polyfit::ui {

Form2::Form2(char separator) : TextSurface(separator, /*persistentDrawing=*/true) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(ToQString(kHelpCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    SetUpFixedWindow(*this, 9135, 6135);
    setFont(HelpTextFont());

    QPalette lightYellow = palette();
    lightYellow.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(lightYellow);
    setAutoFillBackground(true);

    Command1 = new QPushButton(ToQString(kReturnButton), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    // The button takes the platform's look, not the window's yellow.
    Command1->setPalette(QPalette());
    // The smaller face is for the text; the button keeps the controls' face.
    Command1->setFont(ControlFont());
    Command1->setGeometry(TwipsRect(*this, 7680, 2520, 1335, 375));
    // Return only hides the window. WA_DeleteOnClose acts on a close, so the object and its
    // drawing outlive this button.
    connect(Command1, &QPushButton::clicked, this, [this] { hide(); });
    // Stays after the button is made: it reaches only the buttons that are already children of the
    // window.
    SetUpKeyboard(*this);
}

void Form2::PrintHelpText() {
    for (std::string_view line : kHelpLines) {
        PrintLine(*this, {std::string(line)}, true);
    }
    for (std::string_view line : kSigmaHelpLines) {
        PrintLine(*this, {std::string(line)}, true);
    }
}

}  // namespace polyfit::ui
