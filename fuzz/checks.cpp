#include "fuzz/checks.h"

#include <cctype>
#include <cstdint>

namespace polyfit::fuzz {

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t cp = 0;
        // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        std::uint32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // Must come before the loop, which reads text[i + k] unchecked; a sequence cut off by the
        // end of the text fails here.
        if (text.size() - i < static_cast<std::size_t>(length)) return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

bool IsNumberText(std::string_view text, char separator) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t digits = 0;
    bool separatorSeen = false;
    for (; i < text.size() && text[i] != 'E'; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++digits;
        } else if (text[i] == separator && !separatorSeen) {
            separatorSeen = true;
        } else {
            return false;
        }
    }
    // Only the digit count matters, not their side of the separator: "5." and ".5" pass, while "-"
    // and "E+05" stop here.
    if (digits == 0) return false;
    if (i == text.size()) return true;
    ++i;  // the E
    if (i == text.size() || (text[i] != '+' && text[i] != '-')) return false;
    ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool IsMaskedText(std::string_view text, char separator, bool fixed) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    // Moves the shared i past a run of digits, so the order of the two calls decides which count
    // is which.
    const auto digits = [&] {
        std::size_t count = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++count;
        return count;
    };
    const std::size_t whole = digits();
    if (i == text.size() || text[i] != separator) return false;
    ++i;
    const std::size_t decimals = digits();
    if (i != text.size()) return false;
    // Not fixed, ".5" and "3." pass; fixed, "0.1250" passes and ".1250" does not.
    return fixed ? whole >= 1 && decimals == 4 : decimals <= 4;
}

bool HasNonFiniteText(std::string_view text) {
    // Written as a sum because size() - 3 would wrap around for texts shorter than three bytes.
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        std::string word;
        for (std::size_t k = 0; k < 3; ++k)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + k])));
        if (word == "inf" || word == "nan") return true;
    }
    return false;
}

ReportShape ShapeOf(std::string_view report) {
    ReportShape shape;
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
            ++shape.lines;
            if (shape.lines == 1) shape.firstLineEnd = i + 2;
            // Steps over the LF of the pair, which the next turn would otherwise take for a lone
            // one.
            ++i;
        } else if (report[i] == '\r' || report[i] == '\n') {
            shape.crlfOnly = false;
        }
    }
    // "a\r\nb" has no stray CR or LF, yet fails for its unended last line; so does an empty
    // report.
    if (report.size() < 2 || report.substr(report.size() - 2) != "\r\n") shape.crlfOnly = false;
    return shape;
}

}  // namespace polyfit::fuzz
