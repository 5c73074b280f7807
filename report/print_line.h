#pragma once

// Print lines: items written one after another to a target, with column stops.

#include <string>
#include <variant>
#include <vector>

#include "engine/slot_value.h"

namespace polyfit {

struct Tab {
    int column;  // 1-based
};

// Text, integer, real, slot or Tab.
using PrintItem = std::variant<std::string, int, double, SlotValue, Tab>;

// Where print lines go: a text file (one column a character) or a window's
// text surface (columns of the font's average character width).
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // Writes text at the current position and moves past it.
    virtual void Write(const std::string& text) = 0;
    // Moves to column n of the current line, or of the next line when the
    // current position is already past it.
    virtual void TabTo(int column) = 0;
    virtual void EndLine() = 0;
    virtual char separator() const = 0;
};

void PrintLine(PrintTarget& target, const std::vector<PrintItem>& items, bool endLine);

}  // namespace polyfit
