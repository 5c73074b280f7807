/*
 * Turns field bytes into UTF-8 and judges a file's encoding from its first bytes. A field goes
 * through the validator, which relies on the sequence length and the code point decoder; if it
 * fails, its high bytes are looked up in the code page table and encoded one by one. The sniffing
 * works apart from this on raw bytes: marks first, then the pattern of NULs in the first four
 * bytes, then the NULs around the first line feed.
 */
#include "engine/text_encoding.h"

#include <cstdint>
#include <cstring>

namespace polyfit {

namespace {

// Windows-1253 bytes 0x80 … 0xFF; 0 marks a byte the code page leaves undefined,
// which becomes U+FFFD.
constexpr char16_t kCp1253[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0,      0x2030, 0,      0x2039, 0,      0,      0,      0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0,      0x2122, 0,      0x203A, 0,      0,      0,      0,       // 98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0,      0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // B8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,  // C0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,  // C8
    0x03A0, 0x03A1, 0,      0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,  // D0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,  // D8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,  // E0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,  // E8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,  // F0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0,       // F8
};

}  // namespace

// The lead byte carries the length and the top bits, each later byte six more: U+0391 becomes CE
// 91, U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t Utf8SequenceLength(unsigned char lead) {
    // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so they fall
    // through to 1.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

char32_t CodePointAt(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 1) return lead;
    // The mask drops the length bits of the lead: 1F, 0F or 07 for two, three or four bytes. For
    // CE 91, CE leaves 0E, and 0E · 64 + 11 (hex) is 0391.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && at + k < utf8.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
    return cp;
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    // The comparison adds 0 or 1, so CE 91 31 counts as two characters.
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(lead);
        // ASCII is already passed, so length 1 here means a byte that cannot start a sequence.
        // Subtracting cannot wrap, since i < s.size().
        if (length == 1 || s.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        const char32_t cp = CodePointAt(s, i);
        // Two-byte overlong forms are already out by their lead. This catches the rest: E0 80 80
        // decodes to 0, ED A0 80 to the surrogate D800, F4 90 80 80 to 110000.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string DecodeField(std::string_view bytes) {
    // The choice is made for the whole field: one malformed sequence sends all its bytes through
    // the code page.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            // Byte C1 takes entry 0x41, which is U+0391.
            const char16_t cp = kCp1253[c - 0x80];
            AppendUtf8(out, cp != 0 ? cp : 0xFFFD);
        }
    }
    return out;
}

TextStart SniffTextStart(std::string_view start) {
    if (start.empty()) return TextStart::Empty;
    const std::size_t have = start.size();
    const auto at = [&](std::size_t k) {
        // Past the end the answer is -1, which equals no byte, so a short start is never taken to
        // hold NULs.
        return k < have ? static_cast<int>(static_cast<unsigned char>(start[k])) : -1;
    };
    const int b0 = at(0), b1 = at(1), b2 = at(2), b3 = at(3);
    // Must come before the UTF-16 test, because FF FE 00 00 also begins with the UTF-16 mark FF
    // FE.
    if ((b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) ||
        (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF))
        return TextStart::Utf32;
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return TextStart::Utf16;
    if (have < 4) return TextStart::Text;
    const bool z0 = b0 == 0, z1 = b1 == 0, z2 = b2 == 0, z3 = b3 == 0;
    // One ASCII character fills four bytes in UTF-32, as 41 00 00 00 or 00 00 00 41; in UTF-16 two
    // fill them, as 41 00 42 00 or 00 41 00 42.
    if ((!z0 && z1 && z2 && z3) || (z0 && z1 && z2 && !z3)) return TextStart::Utf32;
    if ((!z0 && z1 && !z2 && z3) || (z0 && !z1 && z2 && !z3)) return TextStart::Utf16;
    // A title of Greek letters has no NUL byte to show, but its line feed
    // does. In UTF-16 the feed's unit is 0A 00 at an even offset, or
    // 00 0A at an odd one, and a NUL starts the next unit; in UTF-32
    // three NULs stand beside it. In a text file that NUL would begin
    // the Iopt line, which is refused whatever the encoding.
    const auto* const feed = static_cast<const char*>(std::memchr(start.data(), '\n', have));
    if (feed == nullptr) return TextStart::Text;
    const std::size_t f = static_cast<std::size_t>(feed - start.data());
    const auto zeros = [&](std::size_t from, std::size_t count) {
        for (std::size_t k = from; k < from + count; ++k) {
            if (at(k) != 0) return false;
        }
        return true;
    };
    // UTF-32 goes first, since its feed 0A 00 00 00 would pass the UTF-16 test too. The remainder
    // of f is checked before f - 3 or f - 1 is formed, so neither can drop below 0. The title 91
    // 03 92 03 0A 00 has its feed at 4 and a NUL at 5: UTF-16, unless two more NULs follow.
    if ((f % 4 == 0 && zeros(f + 1, 3)) || (f % 4 == 3 && zeros(f - 3, 3) && zeros(f + 1, 3)))
        return TextStart::Utf32;
    if ((f % 2 == 0 && zeros(f + 1, 1)) || (f % 2 == 1 && zeros(f - 1, 1) && zeros(f + 1, 1)))
        return TextStart::Utf16;
    return TextStart::Text;
}

}  // namespace polyfit
