#ifndef QOPLATFORM_ENVIRONMENT_H
#define QOPLATFORM_ENVIRONMENT_H

#include <wx/string.h>

namespace QOPLATFORM
{
namespace ENV
{
/// Fixes up the process environment for GTK; called before the toolkit initialises GTK.
void SetupGtkEnvironment();

void AddRecentDocument( const wxString& aFullPath );
} // namespace ENV
} // namespace QOPLATFORM

#endif
