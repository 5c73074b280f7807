#pragma once

// Every text of the program is UTF-8; the toolkit's are UTF-16.

#include <string_view>

#include <QString>

namespace polyfit::ui {

inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace polyfit::ui
