#ifndef HOST_APP_H
#define HOST_APP_H

#include <functional>
#include <vector>

#include <wx/app.h>
#include <wx/string.h>

class COMMON_SETTINGS;

/// What the suite's host programs share of their toolkit application: the platform start-up, the
/// main loop's exception path and the stack of shown modal dialogs.
class HOST_APP : public wxApp
{
public:
    /// The main loop; an exception leaving it goes to the program object and the run gives -1.
    int OnRun() override;

    /// Keeps the program object's stack of shown modal dialogs; every event goes on normally.
    int FilterEvent( wxEvent& aEvent ) override;

    void OnUnhandledException() override;

    /// The toolkit's end, with logging off: a record made during the toolkit's clean-up would
    /// otherwise bring up a log window of an application already gone.
    int OnExit() override;

protected:
    /// Sizer checks off, log level, assertion hand-over, the platform's start-up and the trace
    /// switch. False: the program must not start.
    bool StartHost();
};

/// The toolkit's assertion handler of a host program: hands everything to the program object.
void HostAssertHandler( const wxString& aFile, int aLine, const wxString& aFunc, const wxString& aCond,
                        const wxString& aMsg );

/// Keeps aList, the shown modal dialogs innermost last, up to date when aDialog is shown or
/// hidden. A dialog hidden below others takes those others out with it.
void UpdateModalDialogList( std::vector<void*>& aList, void* aDialog, bool aShown, bool aModal );

/// The host application's event filter at work: a dialog's show event updates the program
/// object's stack of shown modal dialogs. Other events are left alone.
void TrackModalDialog( wxEvent& aEvent );

/// True when ORVIL_ENABLE_WXTRACE is set, to any value, the empty one included.
bool HostTraceRequested();

/// Hands the common settings' appearance choice to aApply: 1 as true, 2 as false, anything else
/// (or no settings) not at all.
void ApplyAppearanceChoice( const COMMON_SETTINGS* aCommon, const std::function<void( bool )>& aApply );

/// aPath made absolute: dots, a leading tilde and relative folders resolved.
wxString MakeAbsolutePath( const wxString& aPath );

#endif
