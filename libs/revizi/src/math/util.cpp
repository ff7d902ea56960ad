#include <math/util.h>

#include <wx/debug.h>
#include <wx/string.h>


void reviziLogOverflow( double aValue, const char* aTypeName )
{
    wxFAIL_MSG( wxString::Format( wxS( "\n\nOverflow converting value %f to %s." ), aValue, aTypeName ) );
}
