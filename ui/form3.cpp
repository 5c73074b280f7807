#include "ui/form3.h"

#include <algorithm>
#include <cstddef>

#include "report/number_text.h"
#include "report/print_line.h"
#include "ui/texts.h"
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
        if (onReturn_) {
            onReturn_();
        }
    });
}

void Form3::ListResiduals(const FitState& state) {
    Clear();
    // A run refused after reading a new file may leave fewer residuals than
    // the count of the run before; only residuals actually held are listed.
    const std::size_t held = state.Residuals.size();
    const std::size_t count =
        std::min(held, static_cast<std::size_t>(std::max<std::int16_t>(state.ObservationCount, 0)));
    for (std::size_t i = 1; i <= count; ++i) {
        PrintLine(*this, {static_cast<int>(i)}, false);
        PrintLine(*this, {Tab{10}, FormatNumber(state.Residuals(i), Mask::Fixed, separator())},
                  true);
    }
}

}  // namespace polyfit::ui
