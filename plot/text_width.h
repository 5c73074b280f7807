#pragma once

// How wide the picture's texts are, and their lines broken to a width. The
// widths are the advances of the first font of the scene's style, so that
// the layout knows where a text ends as both painters draw it.

#include <string>
#include <string_view>
#include <vector>

namespace polyfit::plot {

// The advance of `text` (UTF-8) at `size` units to the em. A character
// outside the font's table counts a whole em.
double TextWidth(std::string_view text, double size, bool bold = false);

// Where a line may break: at a space, and then the space is left out.
enum class LineBreaks {
    AtSpaces,        // a title: at any space
    BeforeSigns,     // the model: only before a term's "+" or "−"
    AfterSeparators  // the caption: only after a "·"
};

// `text` on as few lines as keep each within `width`. A part between two
// breaks that is wider by itself is broken between characters.
std::vector<std::string> WrapText(std::string_view text, double size, bool bold, double width,
                                  LineBreaks breaks);

}  // namespace polyfit::plot
