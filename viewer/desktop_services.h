// The desktop side of the platform services: message boxes shown as Qt dialogs owned by the
// focus window, and the wait cursor as Qt's override cursor.
#pragma once

// Installs both for the rest of the run.
void InstallDesktopServices();
