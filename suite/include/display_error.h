#ifndef DISPLAY_ERROR_H
#define DISPLAY_ERROR_H

#include <functional>

#include <wx/string.h>

class wxWindow;

/// Shows a modal error box with aText, and aExtraText below it when not empty.
void DisplayErrorMessage( wxWindow* aParent, const wxString& aText,
                          const wxString& aExtraText = wxEmptyString );

/// Shows a modal error box with aText.
void DisplayError( wxWindow* aParent, const wxString& aText );

/// Shows a modal information box with aText, and aExtraText below it when not empty.
void DisplayInfoMessage( wxWindow* aParent, const wxString& aText, const wxString& aExtraText = wxEmptyString );

/**
 * Asks whether to save unsaved changes before a window closes: Save runs aSaveFunction, Discard
 * drops the changes, Cancel keeps the window. True when the window may close (saved, or
 * discarded); false on Cancel or when the save failed.
 */
bool HandleUnsavedChanges( wxWindow* aParent, const wxString& aMessage,
                           const std::function<bool()>& aSaveFunction );

#endif
