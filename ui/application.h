#pragma once

// What the desktop knows the program by: its name, the desktop file its
// windows belong to, which task bars and Wayland desktops match them with,
// and the icon every window carries.

#include <QString>

namespace polyfit::ui {

// The application's id: the name of its desktop file, without ".desktop",
// and of its icon.
inline const QString kApplicationId = QStringLiteral("org.polyfit.Polyfit");

// Sets them for the running application.
void IdentifyApplication();

}  // namespace polyfit::ui
