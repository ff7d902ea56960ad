#ifndef WX_INFOBAR_TEST_ACCESS_H
#define WX_INFOBAR_TEST_ACCESS_H

#include <wx/timer.h>

#include <widgets/wx_infobar.h>

/// What tests read of an info bar beyond its public interface.
class WX_INFOBAR_TEST_ACCESS
{
public:
    static int             AutoHideTime( const WX_INFOBAR& aBar ) { return aBar.m_autoHideTime; }
    static const wxString& Message( const WX_INFOBAR& aBar ) { return aBar.m_message; }
    static wxTimer&        HideTimer( const WX_INFOBAR& aBar ) { return *aBar.m_hideTimer; }

    /// Whether aWindow's size events reach aBar.
    static bool FollowsSizeOf( wxWindow* aWindow, WX_INFOBAR* aBar )
    {
        if( !aWindow->Unbind( wxEVT_SIZE, &WX_INFOBAR::onParentSize, aBar ) )
            return false;

        aWindow->Bind( wxEVT_SIZE, &WX_INFOBAR::onParentSize, aBar );
        return true;
    }
};

#endif
