#pragma once

// The residuals window: cleared and drawn anew on every listing, and keeps
// nothing once it is hidden.

#include <functional>

#include <QPushButton>

#include "engine/fit_state.h"
#include "ui/text_surface.h"

namespace polyfit::ui {

class Form3 : public TextSurface {
  public:
    // onReturn runs after Return has hidden the window.
    Form3(char separator, std::function<void()> onReturn);

    // One line per residual held: the observation number, then the residual
    // from column 10.
    void ListResiduals(const FitState& state);

    QPushButton* Command1;

  private:
    std::function<void()> onReturn_;
};

}  // namespace polyfit::ui
