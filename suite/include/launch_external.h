#ifndef LAUNCH_EXTERNAL_H
#define LAUNCH_EXTERNAL_H

#include <wx/string.h>

/// Opens aPath (a file or a folder) with the desktop's default handler.
void LaunchExternal( const wxString& aPath );

#endif
