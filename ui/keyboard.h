#pragma once

// What every window of the program does with the keyboard beyond Tab and
// Space: Return and Enter press the focused button, as in most desktop
// programs, and the focus is drawn from the moment the window opens, not
// only after the first Tab.

class QWidget;

namespace polyfit::ui {

// For `window` and every button in it now. No button becomes a default
// button: Return on anything else does nothing.
void SetUpKeyboard(QWidget& window);

}  // namespace polyfit::ui
