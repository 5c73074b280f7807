#pragma once

// The help window. Its surface keeps everything drawn on it and is never
// cleared, so every showing of the help adds one more copy of the text below
// the last; closing it through its frame discards it with its drawing.

#include <QPushButton>

#include "ui/text_surface.h"

namespace polyfit::ui {

class Form2 : public TextSurface {
  public:
    explicit Form2(char separator);

    // Prints the help lines at the text cursor.
    void PrintHelpText();

    QPushButton* Command1;
};

}  // namespace polyfit::ui
