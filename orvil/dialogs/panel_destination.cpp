#include <dialogs/panel_destination.h>

#include <vector>

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <display_error.h>
#include <expand_vars.h>
#include <jobset.h>
#include <launch_external.h>
#include <project.h>
#include <qo_bitmap.h>
#include <qoui.h>
#include <qoway.h>
#include <reporter.h>
#include <std_bitmap_button.h>

#include <dialogs/dialog_destination.h>
#include <dialogs/dialog_jobset_run_log.h>
#include <dialogs/panel_jobset.h>
#include <frame/orvil_manager_frame.h>
#include <jobsets/jobs_runner.h>

namespace
{
constexpr int MENU_IDS[] = { wxID_EDIT, wxID_DELETE, wxID_VIEW_DETAILS, wxID_OPEN };
}


PANEL_DESTINATION::PANEL_DESTINATION( wxWindow* aParent, PANEL_JOBSET* aPanelParent, ORVIL_MANAGER_FRAME* aFrame,
                                      JOBSET* aJobset, JOBSET_DESTINATION* aDestination ) :
        PANEL_DESTINATION_BASE( aParent ),
        m_jobset( aJobset ),
        m_destinationId( aDestination->m_id ),
        m_managerFrame( aFrame ),
        m_jobsetPanel( aPanelParent )
{
    m_propertiesButton->SetBitmap( QoBitmapBundle( BITMAPS::config ) );
    m_deleteButton->SetBitmap( QoBitmapBundle( BITMAPS::small_trash ) );
    m_openOutputButton->SetBitmap( QoBitmapBundle( BITMAPS::launch ) );

    for( int id : MENU_IDS )
        Bind( wxEVT_MENU, &PANEL_DESTINATION::onMenu, this, id );

    if( auto it = JobsetDestinationTypeInfos.find( aDestination->m_type ); it != JobsetDestinationTypeInfos.end() )
    {
        m_descriptionLabel->SetLabel( aDestination->GetDescription() );
        m_typeIcon->SetBitmap( QoBitmapBundle( it->second.bitmap ) );
    }

    m_pathLabel->SetFont( QOUI::GetSmallInfoFont( this ) );
    wxClientDC dc( this );
    m_pathLabel->SetLabel( wxControl::Ellipsize( aDestination->GetPathInfo(), dc, wxELLIPSIZE_MIDDLE,
                                                 GetSize().GetWidth() ) );

    UpdateStatus();
}


PANEL_DESTINATION::~PANEL_DESTINATION()
{
    for( int id : MENU_IDS )
        Unbind( wxEVT_MENU, &PANEL_DESTINATION::onMenu, this, id );
}


JOBSET_DESTINATION* PANEL_DESTINATION::findDestination()
{
    for( JOBSET_DESTINATION& destination : m_jobset->GetDestinations() )
    {
        if( destination.m_id == m_destinationId )
            return &destination;
    }

    return nullptr;
}


void PANEL_DESTINATION::UpdateStatus()
{
    JOBSET_DESTINATION* destination = findDestination();

    if( !destination )
    {
        wxASSERT_MSG( destination, wxS( "the row's destination is no longer in the job set" ) );
        return;
    }

    if( !destination->m_lastRunResult.has_value() )
    {
        m_statusIcon->SetBitmap( wxNullBitmap );
        m_statusIcon->UnsetToolTip();
    }
    else
    {
        const bool ok = *destination->m_lastRunResult;
        m_statusIcon->SetBitmap( QoBitmapBundle( ok ? BITMAPS::checked_ok : BITMAPS::ercerror ) );
        m_statusIcon->Show();
        m_statusIcon->SetToolTip( ok ? _( "Last run successful" ) : _( "Last run failed" ) );
    }

    m_generateButton->Enable( !m_jobset->GetJobsForDestination( destination ).empty() );
}


void PANEL_DESTINATION::ClearStatus()
{
    JOBSET_DESTINATION* destination = findDestination();

    if( !destination )
    {
        wxASSERT_MSG( destination, wxS( "the row's destination is no longer in the job set" ) );
        return;
    }

    destination->m_lastRunResult.reset();
    destination->m_resolvedOutputPath.reset();
    m_statusIcon->SetBitmap( wxNullBitmap );
    m_statusIcon->UnsetToolTip();
}


void PANEL_DESTINATION::OnGenerate( wxCommandEvent& aEvent )
{
    ClearStatus();
    Refresh();

    CallAfter( [this]() { generate(); } );
}


void PANEL_DESTINATION::generate()
{
    QOWAY&   qoway = m_managerFrame->Qoway();
    PROJECT& project = qoway.Prj();

    m_jobsetPanel->OpenDesignEditors();

    wxSetWorkingDirectory( wxFileName( project.GetProjectFullName() ).GetPath( wxPATH_GET_VOLUME ) );

    {
        JOBS_PROGRESS_REPORTER progress( m_managerFrame, _( "Running Jobs" ), 1000, 0, true );
        JOBS_RUNNER            runner( &qoway, m_jobset, &project, &NULL_REPORTER::GetInstance(), &progress );

        if( JOBSET_DESTINATION* destination = findDestination() )
            runner.RunJobsForDestination( destination, false );

        UpdateStatus();
    }

    m_managerFrame->Raise();
}


void PANEL_DESTINATION::OnProperties( wxCommandEvent& aEvent )
{
    JOBSET_DESTINATION* destination = findDestination();

    if( !destination )
    {
        wxASSERT_MSG( destination, wxS( "the row's destination is no longer in the job set" ) );
        return;
    }

    DIALOG_DESTINATION dialog( m_managerFrame, m_jobset, destination );

    if( dialog.ShowModal() != wxID_OK )
        return;

    m_descriptionLabel->SetLabel( destination->GetDescription() );
    wxClientDC dc( this );
    m_pathLabel->SetLabel( wxControl::Ellipsize( destination->GetPathInfo(), dc, wxELLIPSIZE_MIDDLE,
                                                 GetSize().GetWidth() ) );
    m_jobset->SetDirty();
    m_jobsetPanel->RefreshJobsetTitle();
    ClearStatus();
}


void PANEL_DESTINATION::OnDelete( wxCommandEvent& aEvent )
{
    // Destroys this row: nothing may follow.
    m_jobsetPanel->DeleteDestinationRow( this );
}


void PANEL_DESTINATION::OnLastStatusClick( wxMouseEvent& aEvent )
{
    JOBSET_DESTINATION* destination = findDestination();

    if( !destination )
    {
        wxASSERT_MSG( destination, wxS( "the row's destination is no longer in the job set" ) );
        return;
    }

    DIALOG_JOBSET_RUN_LOG dialog( m_managerFrame, m_jobset, destination );
    dialog.ShowModal();
}


wxString PANEL_DESTINATION::outputPath( JOBSET_DESTINATION* aDestination )
{
    if( aDestination->m_resolvedOutputPath.has_value() )
        return *aDestination->m_resolvedOutputPath;

    PROJECT& project = m_managerFrame->Prj();
    wxString path = ExpandTextVars( aDestination->GetPathInfo(), &project, 0 );
    path = ExpandEnvVarSubstitutions( path, &project );

    if( path.StartsWith( wxS( "~" ) ) )
        path.replace( 0, 1, wxGetHomeDir() );

    return path;
}


void PANEL_DESTINATION::OnOpenOutput( wxCommandEvent& aEvent )
{
    JOBSET_DESTINATION* destination = findDestination();

    if( !destination )
    {
        wxASSERT_MSG( destination, wxS( "the row's destination is no longer in the job set" ) );
        return;
    }

    wxString path = outputPath( destination );

    if( path.IsEmpty() )
        return;

    wxFileName fn( path, wxPATH_NATIVE );
    fn.MakeAbsolute();

    if( !LaunchExternal( fn.GetFullPath() ) )
        DisplayError( this, wxString::Format( _( "Failed to open '%s'." ), fn.GetFullPath() ) );
}


std::vector<PANEL_DESTINATION::MENU_ENTRY> PANEL_DESTINATION::ContextMenuEntries()
{
    JOBSET_DESTINATION* destination = findDestination();

    if( !destination )
    {
        wxASSERT_MSG( destination, wxS( "the row's destination is no longer in the job set" ) );
        return {};
    }

    return { { wxID_EDIT, _( "Edit Destination Options..." ), true },
             { wxID_DELETE, _( "Delete Destination" ), true },
             { wxID_SEPARATOR, wxEmptyString, true },
             { wxID_VIEW_DETAILS, _( "View Last Run Log..." ), destination->m_lastRunResult.has_value() },
             { wxID_OPEN, _( "Open Output" ), m_openOutputButton->IsEnabled() } };
}


void PANEL_DESTINATION::OnRightDown( wxMouseEvent& aEvent )
{
    std::vector<MENU_ENTRY> entries = ContextMenuEntries();

    if( entries.empty() )
        return;

    wxMenu menu;

    for( const MENU_ENTRY& entry : entries )
    {
        if( entry.id == wxID_SEPARATOR )
        {
            menu.AppendSeparator();
            continue;
        }

        menu.Append( entry.id, entry.text );
        menu.Enable( entry.id, entry.enabled );
    }

    PopupMenu( &menu );
}


void PANEL_DESTINATION::onMenu( wxCommandEvent& aEvent )
{
    switch( aEvent.GetId() )
    {
    case wxID_OPEN:
    {
        wxCommandEvent event;
        OnOpenOutput( event );
        break;
    }
    case wxID_EDIT:
    {
        wxCommandEvent event;
        OnProperties( event );
        break;
    }
    case wxID_DELETE:
    {
        wxCommandEvent event;
        OnDelete( event );
        break;
    }
    case wxID_VIEW_DETAILS:
    {
        wxMouseEvent event;
        OnLastStatusClick( event );
        break;
    }
    default: wxFAIL_MSG( wxS( "Unknown ID in context menu event" ) );
    }
}
