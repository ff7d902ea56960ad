#ifndef VCS_BROWSER_H
#define VCS_BROWSER_H

#include <string>

/// Opens aUrl through the desktop portal on the session bus, else with the default browser
/// launcher. The address travels as one call argument, never through a shell.
void OpenUrlInBrowser( const std::string& aUrl );

#endif
