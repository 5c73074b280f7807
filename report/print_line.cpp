/*
 * Dispatches each print item by its type to a PrintTarget, and implements the target that gathers
 * a file's text in memory. FileTarget keeps the column of the next character, counted from 1,
 * beside the text, because TabTo pads from it.
 */
#include "report/print_line.h"

#include <algorithm>

#include "engine/text_encoding.h"
#include "report/number_text.h"

namespace polyfit {

namespace {

struct ItemWriter {
    PrintTarget& target;

    void operator()(const std::string& text) const { target.Write(text); }
    void operator()(int value) const { target.Write(PrintText(value)); }
    void operator()(double value) const { target.Write(PrintText(value, target.separator())); }
    void operator()(const SlotValue& slot) const {
        target.Write(PrintText(slot, target.separator()));
    }
    void operator()(Tab tab) const { target.TabTo(tab.column); }
};

}  // namespace

void PrintLine(PrintTarget& target, const std::vector<PrintItem>& items, bool endLine) {
    const ItemWriter writer{target};
    for (const PrintItem& item : items) std::visit(writer, item);
    if (endLine) target.EndLine();
}

void FileTarget::Write(const std::string& text) { WriteChars(text); }

void FileTarget::WriteChars(std::string_view text) {
    text_.append(text);
    column_ += static_cast<int>(CharacterCount(text));
}

// Leaves column_ as it was, so call it only at the start of a line, where 1 is still right
// afterwards.
void FileTarget::WriteAsciiLine(std::string_view line) {
    // Two appends cost less than counting the characters and moving columns.
    text_.append(line);
    text_.append("\r\n");
}

void FileTarget::TabTo(int column) {
    column = std::max(column, 1);
    // A column already passed is reached on a new line: from column 20, TabTo(14) ends the line
    // and adds 13 spaces.
    if (column_ > column) EndLine();
    if (column_ < column) {
        text_.append(static_cast<std::size_t>(column - column_), ' ');
        column_ = column;
    }
}

void FileTarget::EndLine() {
    text_.append("\r\n");
    column_ = 1;
}

}  // namespace polyfit
