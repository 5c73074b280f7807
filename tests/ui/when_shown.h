#pragma once

// Meeting a real modal dialog in a test: the test arranges what to do with it
// before the call that opens it, and closes it itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace polyfit::ui::testing {

// Runs `inspect` on the dialog as soon as it is up; `inspect` must end it.
template <typename Dialog, typename Inspect>
void WhenShown(Inspect inspect) {
    QTimer::singleShot(0, [inspect] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        inspect(*dialog);
    });
}

}  // namespace polyfit::ui::testing
