#ifndef VERSION_INFO_H
#define VERSION_INFO_H

#include <wx/string.h>

/**
 * The version report of the running program, as shown on the about dialog's version page and
 * sent with problem reports.
 *
 * @param aTitle the program's name, the first line of the report.
 * @param aHtml HTML lines (for a page) in place of plain text lines.
 * @param aBrief leaves out the details of the build (compiler, build type).
 */
wxString GetVersionInfoData( const wxString& aTitle, bool aHtml = false, bool aBrief = false );

/// True when the running system is not one the suite supports; the user has then been warned.
bool WarnUserIfOperatingSystemUnsupported();

#endif
