#include <jobsets/jobset_frame.h>

#include <wx/filename.h>

#include <jobset.h>

#include <frame/orvil_manager_frame.h>


JOBSET_FRAME::JOBSET_FRAME( ORVIL_MANAGER_FRAME* aManagerFrame, JOBSET* aJobset ) :
        wxFrame( aManagerFrame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize( 760, 620 ),
                 wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, wxFrameNameStr ),
        m_managerFrame( aManagerFrame ),
        m_jobset( aJobset )
{
    RefreshJobsetTitle();

    Bind( wxEVT_CLOSE_WINDOW, &JOBSET_FRAME::OnClose, this );
}


JOBSET_FRAME::~JOBSET_FRAME() = default;


wxString JOBSET_FRAME::GetJobsetFileName() const
{
    return m_jobset ? m_jobset->GetFullFilePath() : wxString();
}


void JOBSET_FRAME::RefreshJobsetTitle()
{
    if( !m_jobset )
        return;

    wxString title = wxFileName( m_jobset->GetFullFilePath() ).GetFullName();

    if( m_jobset->GetDirty() )
        title = wxS( "*" ) + title;

    SetTitle( title );
}


void JOBSET_FRAME::OnClose( wxCloseEvent& aEvent )
{
    if( m_managerFrame )
        m_managerFrame->OnJobsetFrameClosed( this );

    aEvent.Skip();
    Destroy();
}
