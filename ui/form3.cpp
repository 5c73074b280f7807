/*
 * Lists the residuals of a fit on a surface that is emptied first, and offers a Return button that
 * hides the window and then hands control to a callback supplied at construction.
 */
#include "ui/form3.h"

#include "report/residual_listing.h"
#include "ui/keyboard.h"
#include "ui/texts.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace polyfit::ui {

Form3::Form3(char separator, std::function<void()> onReturn)
    : TextSurface(separator, /*persistentDrawing=*/false), onReturn_(std::move(onReturn)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(ToQString(kResidualsCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    SetUpFixedWindow(*this, 7200, 8205);

    Command1 = new QPushButton(ToQString(kReturnButton), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->setGeometry(TwipsRect(*this, 5040, 3840, 1932, 492));
    connect(Command1, &QPushButton::clicked, this, [this] {
        hide();
        // The callback may be empty: calling an empty std::function would throw
        // std::bad_function_call.
        if (onReturn_) {
            onReturn_();
        }
    });
    SetUpKeyboard(*this);
}

void Form3::ListResiduals(const FitState& state) {
    Clear();
    PrintResiduals(*this, state);
}

}  // namespace polyfit::ui
