#include "ui/keyboard.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace polyfit::ui {

namespace {

// Presses the button it watches on Return or Enter. A held key presses it
// once: a button that opens a message box would otherwise open the next as
// soon as the key closed the first.
class ReturnPresses : public QObject {
  public:
    explicit ReturnPresses(QPushButton& button) : QObject(&button), button_(button) {
        button.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &button_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        if (!key->isAutoRepeat() && button_.isEnabled()) button_.click();
        return true;
    }

  private:
    QPushButton& button_;
};

// The style draws the focus only in a window whose focus has moved by the
// keyboard, and the toolkit forgets that as the window is shown: a student
// who has not pressed Tab yet sees the focus all the same.
class FocusShown : public QObject {
  public:
    explicit FocusShown(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.setAttribute(Qt::WA_KeyboardFocusChange);
        }
        return false;
    }

  private:
    QWidget& window_;
};

}  // namespace

void SetUpKeyboard(QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        new ReturnPresses(*button);
    }
    new FocusShown(window);
}

}  // namespace polyfit::ui
