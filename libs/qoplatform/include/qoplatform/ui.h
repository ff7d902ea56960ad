#ifndef QOPLATFORM_UI_H
#define QOPLATFORM_UI_H

#include <wx/gdicmn.h>

class wxChoice;
class wxColour;
class wxDialog;
class wxWindow;
class EDA_DRAW_PANEL_GAL;

namespace QOPLATFORM
{
namespace UI
{
/// Focuses aWindow and brings its top-level window to the front.
void ForceFocusAndRaise( wxWindow* aWindow );

/// Sends the requests queued for aWindow's display now (a window just shown or raised appears
/// while the program goes on, instead of when it next waits for events).
void FlushDisplay( wxWindow* aWindow );

/// True when the top-level aWindow is the active window; false for null or a non-window.
bool IsTopLevelActive( wxWindow* aWindow );

/// The window's full size less the system's scrollbar width and height.
wxSize GetClientSizeWithoutScrollbars( wxWindow* aWindow );

/// Turns the overlay scrollbars of a scrolled window on or off.
void EnableOverlayScrollbars( wxWindow* aWindow, bool aEnable );

/// Whether menus show icons; true when the desktop does not say.
bool SystemShowsMenuIcons();

/// Hook for a drawing canvas just made; nothing to do here.
void ConfigureCanvasWindow( EDA_DRAW_PANEL_GAL* aCanvas );

/// Drops a half-composed input of aWindow's input method.
void ResetImeFocus( wxWindow* aWindow );

/// Lets a file or folder dialog choose network locations too.
void EnableNonLocalFileChooser( wxDialog* aDialog );

/// Prepares an endless drag over aWindow. True when the pointer may be warped during it.
bool InfiniteDragPrepareWindow( wxWindow* aWindow );

/// Ends the endless drag.
void InfiniteDragReleaseWindow();

/// Moves the pointer to (aX, aY) in aWindow's client coordinates; true on success.
bool WarpPointer( wxWindow* aWindow, int aX, int aY );

/// The pointer position on screen, or the target of a warp the real pointer has not made yet.
wxPoint GetMousePosition();

/// True when the system window colour is dark.
bool UsesDarkTheme();

/// The colours of the theme's information bar.
void GetInfoBarColours( wxColour& aForeground, wxColour& aBackground );

/// Makes long choice texts end in an ellipsis.
void SetChoiceTextEllipsis( wxChoice* aChoice );

double WidgetScaleFactor( const wxWindow* aWindow );
double ContentScaleFactor( const wxWindow* aWindow );

wxColour SystemButtonFaceColour();

/// Blocks the handlers that the pop-up menu of aChoice keeps on its items' cell areas.
void BlockChoicePopupCellHandlers( wxChoice* aChoice );

/// True when a colour of this luma (ITU-R BT.601) counts as dark: below one half.
bool IsDarkColour( const wxColour& aColour );
} // namespace UI
} // namespace QOPLATFORM

#endif
