#ifndef DISPLAY_ERROR_H
#define DISPLAY_ERROR_H

#include <wx/string.h>

class wxWindow;

/// Shows a modal error box with aText, and aExtraText below it when not empty.
void DisplayErrorMessage( wxWindow* aParent, const wxString& aText,
                          const wxString& aExtraText = wxEmptyString );

#endif
