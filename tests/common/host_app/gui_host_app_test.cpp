// The host application's dialog tracking fed with the show events of real dialogs.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>

#include <pgm_base.h>

#include <host_app/host_app.h>

#include "log_capture.h"

namespace
{
/// Hands every event to the host application's tracking, as its event filter does.
class HOST_TRACKING_FILTER : public wxEventFilter
{
public:
    HOST_TRACKING_FILTER() { wxEvtHandler::AddFilter( this ); }
    ~HOST_TRACKING_FILTER() override { wxEvtHandler::RemoveFilter( this ); }

    int FilterEvent( wxEvent& aEvent ) override
    {
        TrackModalDialog( aEvent );
        return Event_Skip;
    }
};
} // namespace


TEST( GuiHostApp, ModalDialogStackFollowsShownDialogs )
{
    LOG_CAPTURE log( wxS( "HostApp" ) );
    std::vector<void*>& stack = Pgm().m_ModalDialogs;
    stack.clear();

    wxDialog* a = new wxDialog( nullptr, wxID_ANY, wxS( "A" ) );
    wxDialog* b = new wxDialog( nullptr, wxID_ANY, wxS( "B" ) );
    wxDialog* modeless = new wxDialog( nullptr, wxID_ANY, wxS( "modeless" ) );

    std::vector<std::vector<void*>> seen;
    HOST_TRACKING_FILTER            filter;

    a->CallAfter(
            [&]()
            {
                seen.push_back( stack );
                modeless->Show();
                seen.push_back( stack );

                b->CallAfter(
                        [&]()
                        {
                            seen.push_back( stack );

                            // A hidden below B: both leave the stack.
                            wxShowEvent hidden( a->GetId(), false );
                            hidden.SetEventObject( a );
                            a->ProcessWindowEvent( hidden );
                            seen.push_back( stack );

                            b->EndModal( wxID_OK );
                        } );

                b->ShowModal();
                seen.push_back( stack );
                a->EndModal( wxID_OK );
            } );

    a->ShowModal();

    std::vector<std::vector<void*>> expected = {
        { a },    // A shown
        { a },    // a modeless dialog changes nothing
        { a, b }, // B shown over A
        {},       // A hidden
        {},       // B's own hiding finds nothing to remove
    };
    EXPECT_EQ( seen, expected );
    EXPECT_TRUE( stack.empty() );

    modeless->Destroy();
    b->Destroy();
    a->Destroy();
    stack.clear();
}
