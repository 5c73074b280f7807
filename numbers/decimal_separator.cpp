#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "numbers/number_text.h"

namespace polyfit {

namespace {

// Languages whose usual decimal mark is the comma. Used only when the locale
// that the environment names is not installed, so the list need not be
// complete: a language not in it gets the point.
constexpr std::string_view kCommaLanguages[] = {
    "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr",
    "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "lt", "lv", "mk", "nb", "nl", "nn",
    "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi"};

// The locale name the environment gives for numbers, in the order the C
// library consults it.
std::string NumericLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

bool IsPlainLocale(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

}  // namespace

char DecimalSeparatorForLocaleName(std::string_view name) {
    if (IsPlainLocale(name)) return '.';
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    return std::find(std::begin(kCommaLanguages), std::end(kCommaLanguages), language) !=
                   std::end(kCommaLanguages) ? ',' : '.';
}

char DecimalSeparator() {
    const std::string name = NumericLocaleName();
#ifdef __EMSCRIPTEN__
    // The WebAssembly build's C library has no locale data: it answers every
    // name with the C locale's point, so the name alone can tell.
    return DecimalSeparatorForLocaleName(name);
#else
    // Only the numeric category is loaded: the whole user locale, every
    // category with its facets, cost a run on a small file as much as all
    // the rest of it.
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    // No such locale on this machine, or a library without locales.
    if (user == static_cast<locale_t>(0)) return DecimalSeparatorForLocaleName(name);
    const std::string_view mark = nl_langinfo_l(RADIXCHAR, user);
    const char separator = mark.size() == 1 ? mark.front() : '\0';
    freelocale(user);
    // A few locales use a mark that is not one byte; they fall back to the
    // language.
    if (separator == '.' || separator == ',') return separator;
    return DecimalSeparatorForLocaleName(name);
#endif
}

}  // namespace polyfit
