/*
 * Checks the choice between two encodings for a field: valid UTF-8 is kept byte for byte, anything
 * else is decoded whole as Windows-1253. A table of fields drives the parameterised test, and a
 * second test covers the lengths and code points of single sequences.
 */
#include "engine/text_encoding.h"

#include <gtest/gtest.h>

namespace polyfit {
namespace {

struct Bytes {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string decoded;  // as the reader takes the field
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const Bytes& c, std::ostream* os) { *os << c.name; }

// One bad byte decides for the whole field: in CE B1 CE the first two bytes are a valid alpha, yet
// the lone CE at the end turns all three into Ξ±Ξ. Bytes that Windows-1253 leaves undefined, such
// as FF, become U+FFFD.
const Bytes kBytes[] = {
    {"ascii", "Lab 3, 1.5", true, "Lab 3, 1.5"},
    {"greek_utf8", "Τρίτη", true, "Τρίτη"},
    {"four_byte_sequence", "\xF0\x9F\x93\x88", true, "\xF0\x9F\x93\x88"},
    {"greek_windows_1253", "\xD4\xF1\xDF\xF4\xE7", false, "Τρίτη"},
    {"euro_and_alpha_tonos_1253", "\x80 \xA2", false, "€ Ά"},
    {"undefined_1253_byte", "\xFF", false, "\xEF\xBF\xBD"},
    {"overlong_two_bytes", "\xC0\xAF", false, "ΐ―"},
    {"overlong_three_bytes", "\xE0\x80\xAF", false, "ΰ€―"},
    {"surrogate", "\xED\xA0\x80", false, "ν\u00A0€"},
    {"past_u10ffff", "\xF4\x90\x80\x80", false, "τ\xEF\xBF\xBD€€"},
    {"sequence_cut_short", "\xCE\xB1\xCE", false, "Ξ±Ξ"},
};

class TextEncodingTest : public ::testing::TestWithParam<Bytes> {};

TEST_P(TextEncodingTest, a_field_is_kept_when_it_is_utf8_and_read_as_windows_1253_otherwise) {
    const Bytes& c = GetParam();
    EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8);
    EXPECT_EQ(DecodeField(c.bytes), c.decoded);
    EXPECT_TRUE(IsValidUtf8(DecodeField(c.bytes)));
}

INSTANTIATE_TEST_SUITE_P(Fields, TextEncodingTest, ::testing::ValuesIn(kBytes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextEncoding, sequence_lengths_and_code_points) {
    const struct {
        std::string utf8;
        std::size_t length;
        char32_t cp;
    } cases[] = {
        {"A", 1, U'A'},
        {"\xC2\xA0", 2, U'\u00A0'},
        {"Ω", 2, U'Ω'},
        {"\xE2\x88\x92", 3, U'\u2212'},
        {"\xEF\xBC\x91", 3, U'\uFF11'},
        {"\xF0\x9F\x93\x88", 4, U'\U0001F4C8'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8SequenceLength(static_cast<unsigned char>(c.utf8[0])), c.length) << c.utf8;
        // For E2 88 92 the payload bits give 2 * 4096 + 8 * 64 + 18 = 8722, which is U+2212.
        EXPECT_EQ(CodePointAt(c.utf8, 0), c.cp) << c.utf8;
    }
    // Continuation bytes, leads of overlong forms only and leads past U+10FFFF count as length 1,
    // not 0.
    for (unsigned char notLead : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xFF})
        EXPECT_EQ(Utf8SequenceLength(notLead), 1u) << int(notLead);
}

}  // namespace
}  // namespace polyfit
