// The picture as XML: whatever a title or a file name holds, the SVG is a
// document an XML reader accepts.

#include <gtest/gtest.h>

#include <string>

#include "engine/text_encoding.h"
#include "plot/scene.h"
#include "plot/svg_writer.h"
#include "tests/plot/plot_fixture.h"

namespace polyfit {
namespace {

// The first character of `svg` that XML forbids, as its code, or empty when
// there is none (bytes that are not UTF-8 count as forbidden).
std::string ForbiddenCharacter(const std::string& svg) {
    if (!IsValidUtf8(svg)) return "bytes that are not UTF-8";
    for (std::size_t i = 0; i < svg.size(); i += Utf8SequenceLength(svg[i])) {
        const char32_t cp = CodePointAt(svg, i);
        const bool allowed =
            cp < 0x20 ? cp == '\t' || cp == '\n' || cp == '\r' : cp != 0xFFFE && cp != 0xFFFF;
        if (!allowed) return "U+" + std::to_string(static_cast<unsigned long>(cp));
    }
    return {};
}

TEST(SvgText, characters_xml_forbids_in_a_title_or_a_file_name_become_replacement_characters) {
    struct Case {
        const char* name;
        std::string title;
        std::string file;
    };
    const Case cases[] = {
        {"noncharacters_in_the_title", "\"Μετρήσεις \xEF\xBF\xBE και \xEF\xBF\xBF\"", "data.txt"},
        {"noncharacters_in_the_file_name", "Μετρήσεις", "a\xEF\xBF\xBE\xEF\xBF\xBF.txt"},
        {"controls_in_the_file_name", "Μετρήσεις", "a\x01\x1b[31m\x7f.txt"},
    };
    for (const Case& c : cases) {
        const auto fit =
            testing::FitOf(c.title + "\n1\n1, 1\n2, 3\n3, 4\n999, 0\n", {1, 2}, c.file);
        ASSERT_TRUE(fit) << c.name;
        const std::string svg = plot::RenderSvg(plot::BuildScene(*fit, 1000, 700, '.'));
        EXPECT_EQ(ForbiddenCharacter(svg), "") << c.name;
    }
    const auto fit = testing::FitOf(cases[0].title + "\n1\n1, 1\n2, 3\n3, 4\n999, 0\n", {1, 2});
    ASSERT_TRUE(fit);
    EXPECT_NE(plot::RenderSvg(plot::BuildScene(*fit, 1000, 700, '.'))
                  .find(">Μετρήσεις \uFFFD και \uFFFD</text>"),
              std::string::npos);
}

}  // namespace
}  // namespace polyfit
