/*
 * Checks the choice of comma or point as decimal separator, first from a locale name alone, then
 * from the process environment. The environment tests hold a LocaleEnvironment, which clears three
 * variables when built and restores them when destroyed. Those variables are shared by the whole
 * process, so two such objects should not overlap.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "numbers/number_text.h"

namespace polyfit {
namespace {

TEST(DecimalSeparatorTest, locale_names_decide_by_their_language) {
    struct Case {
        const char* name;
        char separator;
    };
    // "elx_GR" must give a point although it starts with "el": the whole language part has to
    // match, not a prefix.
    const Case cases[] = {
        {"el_GR.UTF-8", ','},
        {"el_GR", ','},
        {"el", ','},
        {"de_DE@euro", ','},
        {"fr_FR.UTF-8", ','},
        {"ru_RU", ','},
        {"en_US.UTF-8", '.'},
        {"en_GB", '.'},
        {"ja_JP.UTF-8", '.'},
        {"C", '.'},
        {"C.UTF-8", '.'},
        {"POSIX", '.'},
        {"", '.'},
        {"xx_YY", '.'},
        {"elx_GR", '.'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalSeparatorForLocaleName(c.name), c.separator) << c.name;
    }
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnvironment {
  public:
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            // The text is copied before unsetenv, which may invalidate getenv's pointer. A
            // variable set to "" is saved too, so it comes back empty rather than unset.
            if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
            unsetenv(kNames[i]);
        }
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    // Only names in kNames are restored; any other name would leak into later tests.
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

  private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> saved_[3];
};

// These hold whether or not the named locales are installed: an installed
// Greek locale gives its comma, a missing one is guessed from its name.
TEST(DecimalSeparatorTest, the_users_locale_gives_the_separator_installed_or_not) {
    struct Case {
        const char* variable;
        const char* value;
        char separator;
    };
    const Case cases[] = {
        {"LC_ALL", "el_GR.UTF-8", ','}, {"LC_NUMERIC", "el_GR.UTF-8", ','},
        {"LANG", "el_GR.UTF-8", ','},   {"LC_ALL", "C", '.'},
        {"LANG", "en_US.UTF-8", '.'},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so an LC_ALL from one row cannot override the next row's
        // LC_NUMERIC.
        LocaleEnvironment environment;
        environment.Set(c.variable, c.value);
        EXPECT_EQ(DecimalSeparator(), c.separator) << c.variable << "=" << c.value;
    }
    LocaleEnvironment empty;
    EXPECT_EQ(DecimalSeparator(), '.') << "no locale named";
}

TEST(DecimalSeparatorTest, lc_all_overrides_the_numeric_category) {
    LocaleEnvironment environment;
    environment.Set("LC_NUMERIC", "el_GR.UTF-8");
    environment.Set("LC_ALL", "C");
    EXPECT_EQ(DecimalSeparator(), '.');
}

}  // namespace
}  // namespace polyfit
