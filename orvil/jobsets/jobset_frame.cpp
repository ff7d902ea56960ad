/*
 * Shows one job set in a window of its own. The frame holds little itself: requests for the file
 * name, the job set and the title go to the panel made in the constructor. On closing, the panel
 * is asked first, then the manager frame is told, and then the frame is destroyed.
 */
#include <jobsets/jobset_frame.h>

#include <wx/sizer.h>

#include <qo_bitmap.h>

#include <dialogs/panel_jobset.h>
#include <frame/orvil_manager_frame.h>


JOBSET_FRAME::JOBSET_FRAME( ORVIL_MANAGER_FRAME* aManagerFrame, JOBSET* aJobset ) :
        wxFrame( aManagerFrame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize( 760, 620 ),
                 wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, wxFrameNameStr ),
        m_managerFrame( aManagerFrame ),
        m_jobsetPanel( nullptr )
{
    SetIcon( QoBitmapBundle( BITMAPS::icon_jobset_editor ).GetIcon( wxSize( 16, 16 ) ) );

    m_jobsetPanel = new PANEL_JOBSET( this, aManagerFrame, aJobset );

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    sizer->Add( m_jobsetPanel, 1, wxEXPAND, 0 );
    SetSizer( sizer );

    // Has to follow the creation of the panel, as the call does nothing while m_jobsetPanel is
    // null.
    RefreshJobsetTitle();

    Bind( wxEVT_CLOSE_WINDOW, &JOBSET_FRAME::OnClose, this );
}


JOBSET_FRAME::~JOBSET_FRAME() = default;


wxString JOBSET_FRAME::GetJobsetFileName() const
{
    return m_jobsetPanel ? m_jobsetPanel->GetJobsetPath() : wxString();
}


JOBSET* JOBSET_FRAME::GetJobset() const
{
    return m_jobsetPanel ? m_jobsetPanel->GetJobset() : nullptr;
}


void JOBSET_FRAME::RefreshJobsetTitle()
{
    if( m_jobsetPanel )
        m_jobsetPanel->RefreshJobsetTitle();
}


void JOBSET_FRAME::OnClose( wxCloseEvent& aEvent )
{
    // Asked also when the close cannot be vetoed; the answer then does not matter.
    if( m_jobsetPanel && !m_jobsetPanel->GetCanClose() && aEvent.CanVeto() )
    {
        aEvent.Veto();
        return;
    }

    // Told before Destroy, while the pointer passed is still that of a whole frame.
    if( m_managerFrame )
        m_managerFrame->OnJobsetFrameClosed( this );

    aEvent.Skip();
    Destroy();
}
