/*
 * Measures text by adding up the advances of its characters from two built-in tables, and breaks
 * it into lines by those measures. WrapText takes one line at a time off the front of the text,
 * asking MayBreakAt which spaces count and TextWidth how much fits, and falls back on FittingBytes
 * where no break helps. Positions are byte offsets into UTF-8, moved by whole characters or to a
 * space, so valid text is not cut inside a character.
 */
#include "plot/text_width.h"

#include <algorithm>
#include <cstdint>

#include "engine/text_encoding.h"

namespace polyfit::plot {

namespace {

// The advances of DejaVu Sans and DejaVu Sans Bold in thousandths of an em,
// from the fonts' horizontal metrics, for the characters a picture holds:
// Latin, Greek, the punctuation and superscripts of its numbers.
struct Span {
    char32_t first, last;
};

// The spans say how the two tables are laid out: their entries follow one another in this order
// without gaps, 391 in all. Adding, widening or reordering a span moves the entries after it, so
// both tables must change with it.
constexpr Span kSpans[] = {
    {0x0020, 0x007E},
    {0x00A0, 0x00FF},
    {0x0370, 0x03FF},
    {0x2010, 0x2026},
    {0x2070, 0x208E},
    {0x2212, 0x2212},
    {0xFFFD, 0xFFFD},
};
constexpr std::uint16_t kRegular[] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838, 318,
    401, 636, 636, 636, 636, 337, 500, 500, 1000, 471, 612, 838, 361, 1000, 500, 500,
    838, 401, 401, 500, 636, 636, 318, 500, 401, 471, 612, 969, 969, 969, 531, 684,
    684, 684, 684, 684, 684, 974, 698, 632, 632, 632, 632, 295, 295, 295, 295, 775,
    748, 787, 787, 787, 787, 787, 838, 787, 732, 732, 732, 732, 611, 605, 630, 613,
    613, 613, 613, 613, 613, 982, 550, 615, 615, 615, 615, 278, 278, 278, 278, 612,
    634, 612, 612, 612, 612, 612, 838, 612, 634, 634, 634, 634, 592, 635, 592, 654,
    568, 862, 647, 278, 278, 748, 650, 1000, 1000, 500, 549, 550, 549, 337, 295, 1000,
    1000, 1000, 1000, 500, 500, 692, 318, 746, 871, 408, 1000, 813, 1000, 825, 826, 338,
    684, 686, 557, 684, 632, 685, 752, 787, 295, 656, 684, 863, 748, 632, 787, 752,
    603, 1000, 632, 611, 611, 787, 685, 787, 764, 295, 611, 659, 541, 634, 338, 579,
    659, 638, 592, 612, 541, 544, 634, 612, 338, 589, 592, 636, 559, 558, 612, 602,
    635, 587, 634, 602, 579, 660, 578, 660, 837, 338, 579, 612, 579, 837, 656, 614,
    619, 699, 842, 699, 660, 837, 664, 787, 612, 648, 587, 575, 458, 660, 660, 865,
    627, 934, 837, 758, 659, 792, 615, 687, 607, 768, 625, 699, 612, 611, 536, 664,
    635, 550, 278, 787, 615, 615, 605, 635, 698, 863, 651, 635, 703, 698, 703, 361,
    361, 636, 500, 1000, 1000, 500, 500, 318, 318, 318, 318, 518, 518, 518, 518, 500,
    500, 590, 590, 334, 667, 1000, 401, 179, 1000, 1000, 401, 401, 401, 401, 401, 401,
    528, 528, 528, 246, 246, 398, 401, 401, 401, 401, 401, 401, 401, 401, 401, 401,
    528, 528, 528, 246, 246, 838, 1025,
};
// Entry for entry the same characters as kRegular, since Advance uses one offset for both.
constexpr std::uint16_t kBold[] = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,
    1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995, 837, 850,
    733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838, 500,
    500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838, 348,
    456, 696, 696, 636, 696, 365, 500, 500, 1000, 564, 646, 838, 415, 1000, 500, 500,
    838, 438, 438, 500, 736, 636, 380, 500, 438, 564, 646, 1035, 1035, 1035, 580, 774,
    774, 774, 774, 774, 774, 1085, 734, 683, 683, 683, 683, 372, 372, 372, 372, 838,
    837, 850, 850, 850, 850, 850, 838, 850, 812, 812, 812, 812, 724, 738, 719, 675,
    675, 675, 675, 675, 675, 1048, 593, 678, 678, 678, 678, 343, 343, 343, 343, 687,
    712, 687, 687, 687, 687, 687, 838, 687, 712, 712, 712, 712, 652, 716, 652, 698,
    565, 1022, 836, 302, 302, 837, 701, 1000, 1000, 500, 593, 550, 549, 400, 372, 1000,
    1000, 1000, 1000, 441, 500, 797, 380, 846, 1009, 563, 1000, 891, 1000, 980, 894, 390,
    774, 762, 637, 774, 683, 725, 837, 850, 372, 775, 774, 995, 837, 632, 850, 837,
    733, 1000, 683, 682, 724, 850, 771, 850, 850, 372, 724, 687, 557, 712, 390, 675,
    687, 716, 681, 687, 557, 591, 712, 687, 390, 710, 633, 736, 681, 591, 687, 791,
    716, 593, 779, 638, 675, 782, 645, 794, 869, 390, 675, 687, 675, 869, 775, 651,
    661, 746, 981, 746, 796, 869, 744, 850, 687, 734, 593, 683, 494, 702, 660, 919,
    627, 1093, 837, 832, 716, 928, 744, 733, 650, 789, 671, 752, 716, 682, 590, 744,
    716, 593, 343, 850, 645, 644, 738, 716, 734, 995, 732, 716, 698, 734, 698, 415,
    415, 696, 500, 1000, 1000, 500, 500, 380, 380, 380, 380, 657, 657, 657, 657, 500,
    500, 639, 639, 333, 667, 1000, 438, 219, 1000, 1000, 438, 438, 438, 438, 438, 438,
    528, 528, 528, 288, 288, 456, 438, 438, 438, 438, 438, 438, 438, 438, 438, 438,
    528, 528, 528, 288, 288, 838, 1113,
};

double Advance(char32_t c, bool bold) {
    const std::uint16_t* table = bold ? kBold : kRegular;
    std::size_t offset = 0;
    for (const Span& span : kSpans) {
        // `offset` counts the entries of the spans already passed. For U+2212 these are 95 + 96 +
        // 144 + 23 + 31 = 389, and entry 389 of kRegular is 838, so the advance is 0.838 em.
        if (c >= span.first && c <= span.last) return table[offset + (c - span.first)] / 1000.0;
        offset += span.last - span.first + 1;
    }
    return 1.0;
}

bool MayBreakAt(std::string_view text, std::size_t space, LineBreaks breaks) {
    switch (breaks) {
        case LineBreaks::AtSpaces:
            return true;
        case LineBreaks::BeforeSigns: {
            // In "a + b" the space before the sign qualifies and the one after it does not, so a
            // sign moves down together with its term.
            const std::string_view rest = text.substr(space + 1);
            return rest.starts_with("+ ") || rest.starts_with("\u2212 ");
        }
        case LineBreaks::AfterSeparators:
            return text.substr(0, space).ends_with("·");
    }
    return false;
}

// The longest start of `text` (at least one character) within `width`.
std::size_t FittingBytes(std::string_view text, double size, bool bold, double width) {
    std::size_t end = 0;
    double used = 0.0;
    while (end < text.size()) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[end]));
        const double advance = Advance(CodePointAt(text, end), bold) * size;
        // The first character is taken even when it is too wide; otherwise WrapText would remove
        // nothing and never end. At size 10 and width 15, regular "abc" adds 6.13 and 6.35, and
        // 5.5 more would pass 15, so the result is 2.
        if (end > 0 && used + advance > width) break;
        used += advance;
        // A last character cut short may claim more bytes than remain; the limit keeps the result
        // within the text.
        end = std::min(end + length, text.size());
    }
    return end;
}

}  // namespace

double TextWidth(std::string_view text, double size, bool bold) {
    double width = 0.0;
    for (std::size_t i = 0; i < text.size();
         i += Utf8SequenceLength(static_cast<unsigned char>(text[i]))) {
        width += Advance(CodePointAt(text, i), bold);
    }
    return width * size;
}

std::vector<std::string> WrapText(std::string_view text, double size, bool bold, double width,
                                  LineBreaks breaks) {
    std::vector<std::string> lines;
    // Empty text gives no lines at all, not one empty line.
    while (!text.empty()) {
        if (TextWidth(text, size, bold) <= width) {
            lines.emplace_back(text);
            break;
        }
        // The last break that keeps the line within the width.
        std::size_t cut = std::string_view::npos;
        // Goes through the spaces in turn and keeps the latest allowed one that fits. At size 10
        // and width 20, regular "a b c" measures 24.34 but "a b" only 15.66, so the cut is at 3
        // and the lines are "a b" and "c".
        for (std::size_t space = text.find(' '); space != std::string_view::npos;
             space = text.find(' ', space + 1)) {
            // A break at 0 would give an empty line. Spaces that the rule refuses are passed over
            // without ending the search.
            if (space == 0 || !MayBreakAt(text, space, breaks)) continue;
            // A longer start is never narrower, so no later space can fit either.
            if (TextWidth(text.substr(0, space), size, bold) > width) break;
            cut = space;
        }
        if (cut == std::string_view::npos) {
            // The first allowed break lies too far right, or there is none. The line is filled by
            // characters and nothing is dropped; the rest may still break at a space in the next
            // round.
            const std::size_t fits = FittingBytes(text, size, bold, width);
            lines.emplace_back(text.substr(0, fits));
            text.remove_prefix(fits);
        } else {
            lines.emplace_back(text.substr(0, cut));
            // Leaves out the one space of the break; a second one would begin the next line.
            text.remove_prefix(cut + 1);
        }
    }
    return lines;
}

}  // namespace polyfit::plot
