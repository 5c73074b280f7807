#pragma once

// The program's own top-level windows are plain widgets, which the toolkit
// presents to assistive technology as a client area; a screen reader then
// cannot tell when a window comes and goes. Once installed, every such
// window is presented with the window role.

namespace polyfit::ui {

// Installs the presentation once; every window's constructor calls it.
void PresentWindowsAsWindows();

}  // namespace polyfit::ui
