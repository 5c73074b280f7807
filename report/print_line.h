#pragma once

// Print lines: items written one after another to a target, with column stops.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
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
    // The same for characters held elsewhere, such as a line built in a
    // buffer; a target that can take them as they are saves the copy.
    virtual void WriteChars(std::string_view text) { Write(std::string(text)); }
    // Moves to column n of the current line, or of the next line when the
    // current position is already past it.
    virtual void TabTo(int column) = 0;
    virtual void EndLine() = 0;
    virtual char separator() const = 0;
};

// Writes the items in order, with nothing between them but what their print
// texts carry, then a line end when endLine is true; when it is false the
// next PrintLine on the same target continues the line.
void PrintLine(PrintTarget& target, const std::vector<PrintItem>& items, bool endLine);

// The characters of a text file, gathered in memory so that the file can be
// replaced in one step. One column a character (a Greek letter is one column
// though two bytes of UTF-8); a line end is CR LF.
class FileTarget : public PrintTarget {
  public:
    explicit FileTarget(char separator) : separator_(separator) {}

    void Write(const std::string& text) override;
    void WriteChars(std::string_view text) override;
    // Spaces up to the column; past it, a line end first and then n − 1
    // spaces, which stay even when nothing follows them.
    void TabTo(int column) override;
    void EndLine() override;
    char separator() const override { return separator_; }

    // A whole line of one-byte characters and its line end, at the start of
    // a line: what Write and EndLine would add, without counting characters.
    void WriteAsciiLine(std::string_view line);

    int column() const { return column_; }
    const std::string& text() const { return text_; }
    std::string TakeText() { return std::move(text_); }
    void Reserve(std::size_t bytes) { text_.reserve(bytes); }

  private:
    std::string text_;
    int column_ = 1;
    char separator_;
};

}  // namespace polyfit
