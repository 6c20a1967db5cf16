#pragma once

// Gives every window of the program its icon, dialogs included: a window
// manager that cannot tie a window to the desktop entry (XWayland's, for a
// dialog) shows what the window itself carries.
void InstallProgramIcon();
