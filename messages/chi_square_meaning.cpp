/*
 * Maps the verdict on χ² to a constant sentence; Unknown, like a value outside the enumerators,
 * leaves the switch and gets the text for ν = 0.
 */
#include "messages/chi_square_meaning.h"

#include "messages/chi_square_meaning_texts.h"

namespace polyfit {

std::string_view ChiSquareMeaning(stats::Agreement agreement) {
    switch (agreement) {
        case stats::Agreement::Agrees:
            return kAgreesText;
        case stats::Agreement::TooLarge:
            return kTooLargeText;
        case stats::Agreement::TooSmall:
            return kTooSmallText;
        case stats::Agreement::Unknown:
            break;
    }
    return kUnknownText;
}

}  // namespace polyfit
