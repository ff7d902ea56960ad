/*
 * Implements the job-set editor: a grid whose rows mirror the job list by index, a column of
 * destination rows, and the commands that edit, save and run them. Structural edits change the
 * in-memory job set first and then rebuild or patch the grid, refresh the destination rows and
 * update the title. Several commands first commit an open cell editor and give up if that fails. A
 * full run opens the design editors, runs the jobs under a progress window and then updates each
 * row.
 */
#include <dialogs/panel_jobset.h>

#include <algorithm>

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <dialog_shim.h>
#include <dialogs/eda_list_dialog.h>
#include <display_error.h>
#include <file_ext.h>
#include <io_error.h>
#include <job.h>
#include <jobset.h>
#include <math/util.h>
#include <project.h>
#include <qo_bitmap.h>
#include <qoway.h>
#include <qoway_player.h>
#include <reporter.h>
#include <std_bitmap_button.h>
#include <wx_grid.h>

#include <dialogs/dialog_copyfiles_job_settings.h>
#include <dialogs/dialog_destination.h>
#include <dialogs/dialog_executecommand_job_settings.h>
#include <dialogs/panel_destination.h>
#include <frame/orvil_manager_frame.h>
#include <jobsets/jobs_runner.h>


JOBS_GRID_TRICKS::JOBS_GRID_TRICKS( PANEL_JOBSET* aParent, WX_GRID* aGrid ) :
        GRID_TRICKS( aGrid ),
        m_parent( aParent ),
        m_doubleClickRow( -1 )
{
    // A click should not open the cell editor at once, since a double click on the same cell asks
    // for the job's settings.
    m_enableSingleClickEdit = false;
    m_multiCellEditEnabled = false;
}


// Accepts a double click on columns 0 to 2 of a row that has a job, and defers the settings
// dialog. The row is stored and a queued call opens the dialog, so the grid finishes handling the
// click before a modal loop starts.
bool JOBS_GRID_TRICKS::handleDoubleClick( wxGridEvent& aEvent )
{
    m_grid->CancelSlowClickEdit();

    const int row = aEvent.GetRow();
    const int col = aEvent.GetCol();

    if( row < 0 || col < 0 || col > 2 )
        return false;

    if( row >= (int) m_parent->GetJobset()->GetJobs().size() )
        return false;

    m_doubleClickRow = row;
    m_grid->CancelPendingChanges();

    CallAfter(
            [this]()
            {
                m_grid->CancelPendingChanges();
                int doubleClickRow = m_doubleClickRow;
                // Reset before the dialog starts its own event loop. If two double clicks have
                // queued two calls, the second one finds -1 and opens nothing.
                m_doubleClickRow = -1;

                // The job list may have shrunk between the click and this call, so the row is
                // checked again.
                if( doubleClickRow >= 0 && doubleClickRow < (int) m_parent->GetJobset()->GetJobs().size() )
                    m_parent->EditJobSettings( doubleClickRow );
            } );

    return true;
}


// The edit commands need exactly one selected row and Delete needs at least one. With two rows
// selected, both edit entries are greyed while Delete stays available.
void JOBS_GRID_TRICKS::FillPopupMenu( wxMenu& aMenu )
{
    const size_t selected = m_grid->GetSelectedRows().size();

    aMenu.Append( JOBS_GRID_EDIT_DESCRIPTION, _( "Edit Job Description" ) );
    aMenu.Append( JOBS_GRID_EDIT_SETTINGS, _( "Edit Job Settings..." ) );
    aMenu.AppendSeparator();
    aMenu.Append( GRIDTRICKS_ID_COPY, _( "Copy" ) + "\tCtrl+C", _( "Copy selected cells to clipboard" ) );
    aMenu.Append( GRIDTRICKS_ID_DELETE, _( "Delete" ) + "\tDel", _( "Delete selected jobs" ) );
    aMenu.Append( GRIDTRICKS_ID_SELECT, _( "Select All" ) + "\tCtrl+A", _( "Select all jobs" ) );

    aMenu.Enable( JOBS_GRID_EDIT_DESCRIPTION, selected == 1 );
    aMenu.Enable( JOBS_GRID_EDIT_SETTINGS, selected == 1 );
    aMenu.Enable( GRIDTRICKS_ID_DELETE, selected > 0 );
}


// The base implementation is not called, so it adds no entries of its own to the menu.
void JOBS_GRID_TRICKS::showPopupMenu( wxMenu& aMenu, wxGridEvent& aEvent )
{
    FillPopupMenu( aMenu );
    m_grid->PopupMenu( &aMenu );
}


// Wraps the id in a menu event and passes it straight to doPopupSelection, so a command can run
// without a menu on screen. The enabled state set by FillPopupMenu is not consulted; the edit
// commands check for an empty selection themselves.
void JOBS_GRID_TRICKS::RunPopupCommand( int aId )
{
    wxCommandEvent event( wxEVT_MENU, aId );
    doPopupSelection( event );
}


// The edit commands act on the first selected row. Delete goes through the panel so that job set
// and grid change together, and the remaining ids, such as Copy and Select All, fall through to
// the base class.
void JOBS_GRID_TRICKS::doPopupSelection( wxCommandEvent& aEvent )
{
    const wxArrayInt selected = m_grid->GetSelectedRows();

    if( aEvent.GetId() == JOBS_GRID_EDIT_DESCRIPTION )
    {
        if( !selected.IsEmpty() )
        {
            // The cursor has to move first, because EnableCellEditControl opens the editor at the
            // cursor cell.
            m_grid->SetGridCursor( selected[0], 2 );
            m_grid->EnableCellEditControl();
        }
    }
    else if( aEvent.GetId() == JOBS_GRID_EDIT_SETTINGS )
    {
        if( !selected.IsEmpty() )
            m_parent->EditJobSettings( selected[0] );
    }
    else if( aEvent.GetId() == GRIDTRICKS_ID_DELETE )
    {
        // OnJobButtonDelete does not read its event, so a default one is enough.
        wxCommandEvent dummy;
        m_parent->OnJobButtonDelete( dummy );
    }
    else
    {
        GRID_TRICKS::doPopupSelection( aEvent );
    }
}


PANEL_JOBSET::PANEL_JOBSET( wxWindow* aParent, ORVIL_MANAGER_FRAME* aFrame, JOBSET* aJobset ) :
        PANEL_JOBSET_BASE( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxEmptyString ),
        m_managerFrame( aFrame ),
        m_jobset( aJobset ),
        m_gridTricks( nullptr )
{
    m_gridTricks = new JOBS_GRID_TRICKS( this, m_jobsGrid );
    // A pushed handler sees the grid's events before the grid does. It must be popped again before
    // the grid is destroyed, which the destructor does.
    m_jobsGrid->PushEventHandler( m_gridTricks );

    wxSize best = m_jobsGrid->GetBestSize();
    // Lowers the size the grid asks for, so that it does not dictate the window's size: a best
    // size of 500 by 200 becomes 300 by 60.
    m_jobsGrid->OverrideBestSize( wxSize( QoROUND<int>( best.x * 0.6 ), QoROUND<int>( best.y * 0.3 ) ) );

    m_jobsGrid->SetSelectionMode( wxGrid::wxGridSelectRows );

    // The two fixed columns are measured with sample text and so follow the font: room for two
    // digits and for three letters, each with an extra "m" as padding.
    m_jobsGrid->SetColSize( 0, GetTextExtent( wxS( "99m" ) ).x );
    m_jobsGrid->SetColSize( 1, GetTextExtent( wxS( "PCBm" ) ).x );

    m_addJobButton->SetBitmap( QoBitmapBundle( BITMAPS::small_plus ) );
    m_moveUpButton->SetBitmap( QoBitmapBundle( BITMAPS::small_up ) );
    m_moveDownButton->SetBitmap( QoBitmapBundle( BITMAPS::small_down ) );
    m_deleteJobButton->SetBitmap( QoBitmapBundle( BITMAPS::small_trash ) );
    m_addDestinationButton->SetBitmap( QoBitmapBundle( BITMAPS::small_plus ) );

    // No destination rows exist yet, so the status loop in refreshJobsGrid has nothing to visit on
    // this first call.
    refreshJobsGrid();
    createDestinationRows();
}


PANEL_JOBSET::~PANEL_JOBSET()
{
    // Passing true also deletes the handler, so m_gridTricks dangles from here on. This runs
    // before the base destructor, while the grid still exists.
    m_jobsGrid->PopEventHandler( true );
}


// A job set without changes closes at once. Otherwise HandleUnsavedChanges asks the user and
// receives the save step as a callback, whose result is that of SaveToFile.
bool PANEL_JOBSET::GetCanClose()
{
    if( !m_jobset->GetDirty() )
        return true;

    wxFileName fn( m_jobset->GetFullFilePath() );
    wxString   msg = wxString::Format( _( "Save changes to '%s' before closing?" ), fn.GetFullName() );

    return HandleUnsavedChanges( this, msg,
                                 [this]() -> bool
                                 {
                                     return m_jobset->SaveToFile( wxEmptyString, true );
                                 } );
}


wxString PANEL_JOBSET::GetJobsetPath() const
{
    return m_jobset->GetFullFilePath();
}


void PANEL_JOBSET::RefreshJobsetTitle()
{
    wxString title = wxFileName( m_jobset->GetFullFilePath() ).GetFullName();

    if( m_jobset->GetDirty() )
        title = wxS( "*" ) + title;

    // Nothing is set when the top-level window is not a wxFrame, for instance when it is a dialog.
    if( wxFrame* frame = dynamic_cast<wxFrame*>( wxGetTopLevelParent( this ) ) )
        frame->SetTitle( title );
}


// Reads the rows from the sizer instead of keeping a second list, so the result follows the
// display order and a detached row drops out at once. Spacers have a null window, fail the cast
// and are left out.
std::vector<PANEL_DESTINATION*> PANEL_JOBSET::GetDestinationRows() const
{
    std::vector<PANEL_DESTINATION*> rows;

    for( wxSizerItem* item : m_destinationListSizer->GetChildren() )
    {
        if( PANEL_DESTINATION* row = dynamic_cast<PANEL_DESTINATION*>( item->GetWindow() ) )
            rows.push_back( row );
    }

    return rows;
}


// Deletes all rows and refills the grid so that row n shows job n. Selection and cursor do not
// survive this, so callers that need them set them again afterwards.
void PANEL_JOBSET::refreshJobsGrid()
{
    if( m_jobsGrid->GetNumberRows() )
        m_jobsGrid->DeleteRows( 0, m_jobsGrid->GetNumberRows() );

    std::vector<JOBSET_JOB>& jobs = m_jobset->GetJobs();
    m_jobsGrid->AppendRows( (int) jobs.size() );

    for( int row = 0; row < (int) jobs.size(); ++row )
    {
        const JOBSET_JOB& job = jobs[row];

        // Numbers are shown from 1, while the code counts rows from 0: job 0 appears as "1".
        m_jobsGrid->SetCellValue( row, 0, wxString::Format( "%d", row + 1 ) );
        m_jobsGrid->SetReadOnly( row, 0 );
        m_jobsGrid->SetCellValue( row, 2, job.GetDescription() );

        wxString source;

        switch( JOB_REGISTRY::GetQofaceType( job.m_type.ToStdString() ) )
        {
        case FACE_SCH: source = wxS( "SCH" ); break;
        case FACE_PCB: source = wxS( "PCB" ); break;
        // A job that belongs to neither the schematic nor the board face keeps an empty source
        // cell.
        default: break;
        }

        m_jobsGrid->SetCellValue( row, 1, source );
        // With columns 0 and 1 read-only, the description in column 2 is the one cell the user can
        // edit, which is what OnJobCellEdited relies on.
        m_jobsGrid->SetReadOnly( row, 1 );
    }

    RefreshJobsetTitle();

    // Whether a row offers Generate depends on its having jobs, so a changed job list has to reach
    // the rows too.
    for( PANEL_DESTINATION* row : GetDestinationRows() )
        row->UpdateStatus();
}


// Gives the description column what the two fixed columns leave: a grid 400 wide with columns of
// 30 and 50 leaves 320.
void PANEL_JOBSET::OnJobsGridSize( wxSizeEvent& aEvent )
{
    // A grid narrower than the two fixed columns keeps a usable description column.
    int width = m_jobsGrid->GetSize().x - m_jobsGrid->GetColSize( 1 ) - m_jobsGrid->GetColSize( 0 );
    m_jobsGrid->SetColSize( 2, std::max( width, m_jobsGrid->GetColMinimalAcceptableWidth() ) );
    // The grid needs the size event as well, to lay out its own scrollbars and cells.
    aEvent.Skip();
}


// Copies an edited description from the grid into the job with the same index. The changed event
// arrives after the table has taken the new value, so the cell can simply be read back.
void PANEL_JOBSET::OnJobCellEdited( wxGridEvent& aEvent )
{
    const int row = aEvent.GetRow();

    if( aEvent.GetCol() != 2 || row < 0 || row >= (int) m_jobset->GetJobs().size() )
        return;

    wxString text = m_jobsGrid->GetTable() ? m_jobsGrid->GetCellValue( row, 2 ) : wxString();
    m_jobset->GetJobs()[row].SetDescription( text );

    // An edited description is an unsaved change like any other.
    m_jobset->SetDirty();
    RefreshJobsetTitle();
}


// Adds the job provisionally, so that EditJobSettings can address it by index, and removes it
// again when the settings are not accepted. The grid gets its row only after acceptance.
void PANEL_JOBSET::OnAddJobButton( wxCommandEvent& aEvent )
{
    // refreshJobsGrid deletes every row later on, so text still in an open cell editor is
    // committed first.
    if( !m_jobsGrid->CommitPendingChanges() )
        return;

    wxArrayString              headers;
    std::vector<wxArrayString> items;
    headers.Add( _( "Job Types" ) );

    for( const auto& [key, entry] : JOB_REGISTRY::getRegistry() )
    {
        if( entry.hidden )
            continue;

        wxArrayString item;
        item.Add( wxGetTranslation( entry.title ) );
        items.emplace_back( item );
    }

    EDA_LIST_DIALOG dlg( this, _( "Add New Job" ), headers, items, wxEmptyString, true );
    dlg.SetListLabel( _( "Select job type:" ) );

    if( dlg.ShowModal() != wxID_OK )
        return;

    wxString selected = dlg.GetTextSelection( 0 );

    if( selected.IsEmpty() )
        return;

    std::string jobKey;

    // The list dialog returns just the translated title, so a second pass maps it back to the
    // registry key. If two visible entries shared a title, the first would win.
    for( const auto& [key, entry] : JOB_REGISTRY::getRegistry() )
    {
        if( !entry.hidden && wxGetTranslation( entry.title ) == selected )
        {
            jobKey = key;
            break;
        }
    }

    if( jobKey.empty() )
        return;

    // The count before adding serves as the new job's index: with 3 jobs present it is row 3,
    // shown as number 4.
    const int  row = (int) m_jobset->GetJobs().size();
    const bool wasDirty = m_jobset->GetDirty();

    JOB* job = nullptr;
    auto it = JOB_REGISTRY::getRegistry().find( jobKey );

    // job stays null when the registry entry has no create function.
    if( it != JOB_REGISTRY::getRegistry().end() && it->second.createFunc )
        job = it->second.createFunc();

    m_jobset->AddNewJob( wxString( jobKey ), job );

    if( EditJobSettings( row ) )
    {
        refreshJobsGrid();
        m_jobsGrid->SetGridCursor( row, 2 );
        m_jobsGrid->EnableCellEditControl();
    }
    else
    {
        m_jobset->RemoveJob( row );
        // Adding and removing the job leaves nothing new to save, so the earlier dirty state is
        // put back, whether it was set or not.
        m_jobset->SetDirty( wasDirty );
    }
}


// Moves the job at the grid cursor, not the selected one. Row 0 cannot go higher and a cursor row
// of -1 means there is no cursor; both cases only beep.
void PANEL_JOBSET::OnMoveJobUpButton( wxCommandEvent& aEvent )
{
    if( !m_jobsGrid->CommitPendingChanges() )
        return;

    const int row = m_jobsGrid->GetGridCursorRow();
    const int col = m_jobsGrid->GetGridCursorCol();

    if( row < 1 )
    {
        wxBell();
        return;
    }

    m_jobset->MoveJobUp( row );
    refreshJobsGrid();

    // The rebuild dropped the selection. Selection and cursor follow the job to its new row, so
    // pressing the button again moves the same job further.
    m_jobsGrid->SelectRow( row - 1 );
    m_jobsGrid->SetGridCursor( row - 1, col );
}


// Counterpart of OnMoveJobUpButton. With 4 rows, row 2 moves to row 3, while row 3 is refused with
// a beep; an empty grid has no row that passes the check.
void PANEL_JOBSET::OnMoveJobDownButton( wxCommandEvent& aEvent )
{
    if( !m_jobsGrid->CommitPendingChanges() )
        return;

    const int row = m_jobsGrid->GetGridCursorRow();
    const int col = m_jobsGrid->GetGridCursorCol();

    if( row < 0 || row >= m_jobsGrid->GetNumberRows() - 1 )
    {
        wxBell();
        return;
    }

    m_jobset->MoveJobDown( row );
    refreshJobsGrid();

    m_jobsGrid->SelectRow( row + 1 );
    m_jobsGrid->SetGridCursor( row + 1, col );
}


// Serves both the delete button and the context menu. It removes rows in place instead of
// rebuilding the grid.
void PANEL_JOBSET::OnJobButtonDelete( wxCommandEvent& aEvent )
{
    const size_t before = m_jobset->GetJobs().size();

    // The grid hands the rows over from the highest down, so each index still names its job.
    m_jobsGrid->OnDeleteRows(
            [this]( int aRow )
            {
                // Job and grid row go in the same step, so both lists keep matching indexes for
                // the next row handed over.
                m_jobset->RemoveJob( aRow );
                m_jobsGrid->DeleteRows( aRow, 1 );
            } );

    // An unchanged count means nothing was deleted, so numbers, rows and title are still right.
    if( m_jobset->GetJobs().size() == before )
        return;

    // Renumber the rows that are left; the destinations may have lost their last job.
    for( int row = 0; row < m_jobsGrid->GetNumberRows(); ++row )
        m_jobsGrid->SetCellValue( row, 0, wxString::Format( "%d", row + 1 ) );

    for( PANEL_DESTINATION* row : GetDestinationRows() )
        row->UpdateStatus();

    RefreshJobsetTitle();
}


// The new destination enters the job set before its dialog opens, so that the dialog has an object
// to edit; cancelling takes it out again.
void PANEL_JOBSET::OnAddDestinationButton( wxCommandEvent& aEvent )
{
    wxArrayString              headers;
    std::vector<wxArrayString> items;
    headers.Add( _( "Destination Types" ) );

    for( const auto& [type, info] : JobsetDestinationTypeInfos )
    {
        wxArrayString item;
        item.Add( wxGetTranslation( info.name ) );
        items.emplace_back( item );
    }

    EDA_LIST_DIALOG dlg( this, _( "Add New Destination" ), headers, items, wxEmptyString, true );
    dlg.SetListLabel( _( "Select destination type:" ) );
    dlg.HideFilter();

    if( dlg.ShowModal() != wxID_OK )
        return;

    wxString selected = dlg.GetTextSelection( 0 );

    for( const auto& [type, info] : JobsetDestinationTypeInfos )
    {
        if( wxGetTranslation( info.name ) != selected )
            continue;

        // This points into the job set's own list, so it should not be kept past the next change
        // to that list. The row built from it stores the id instead.
        JOBSET_DESTINATION* destination = m_jobset->AddNewDestination( type );

        DIALOG_DESTINATION destDlg( m_managerFrame, m_jobset.get(), destination );

        if( destDlg.ShowModal() == wxID_OK )
        {
            // Holds back repainting until the new row has been laid out.
            Freeze();
            appendDestinationRow( destination );
            Thaw();
            RefreshJobsetTitle();
        }
        else
        {
            m_jobset->RemoveDestination( destination );
        }
    }
}


void PANEL_JOBSET::appendDestinationRow( JOBSET_DESTINATION* aDestination )
{
    PANEL_DESTINATION* row = new PANEL_DESTINATION( m_destinationList, this, m_managerFrame, m_jobset.get(),
                                                    aDestination );
    m_destinationListSizer->Add( row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5 );
    m_destinationList->Layout();
    // Recomputes the scrollable area from the sizer; without it a row added below the visible part
    // could not be scrolled to.
    m_destinationList->FitInside();
}


void PANEL_JOBSET::createDestinationRows()
{
    Freeze();

    for( JOBSET_DESTINATION& destination : m_jobset->GetDestinations() )
        appendDestinationRow( &destination );

    Layout();
    Thaw();
}


// Finds the destination first, then removes the widget and the data separately. A row whose
// destination is already gone still leaves the screen, but the job set is not marked as modified.
void PANEL_JOBSET::DeleteDestinationRow( PANEL_DESTINATION* aRow )
{
    JOBSET_DESTINATION* found = nullptr;

    for( JOBSET_DESTINATION& destination : m_jobset->GetDestinations() )
    {
        if( destination.m_id == aRow->GetDestinationId() )
        {
            found = &destination;
            break;
        }
    }

    // Destroy deletes a child window at once, so aRow's id is read above and aRow is not touched
    // after this. A caller that is a method of the row must not use its members after the call
    // either.
    m_destinationListSizer->Detach( aRow );
    aRow->Destroy();
    m_destinationList->Layout();
    m_destinationList->FitInside();
    Layout();

    if( found )
    {
        m_jobset->RemoveDestination( found );
        m_jobset->SetDirty();
        RefreshJobsetTitle();
    }
}


void PANEL_JOBSET::OnSaveJobsetButton( wxCommandEvent& aEvent )
{
    // Text still in an open cell editor has to reach the job before the file is written.
    if( !m_jobsGrid->CommitPendingChanges() )
        return;

    m_jobset->SaveToFile( wxEmptyString, true );
    RefreshJobsetTitle();
}


void PANEL_JOBSET::OnGenerateAllDestinationsClick( wxCommandEvent& aEvent )
{
    GenerateAllDestinations();
}


void PANEL_JOBSET::GenerateAllDestinations()
{
    if( !m_jobsGrid->CommitPendingChanges() )
        return;

    if( m_jobset->GetDestinations().empty() )
    {
        DisplayError( this, _( "No destinations defined" ) );
        return;
    }

    for( PANEL_DESTINATION* row : GetDestinationRows() )
        row->ClearStatus();

    Refresh();

    // Queued so that the click handler returns before the long run begins.
    CallAfter( [this]() { RunAllDestinations(); } );
}


void PANEL_JOBSET::RunAllDestinations()
{
    QOWAY&   qoway = m_managerFrame->Qoway();
    PROJECT& project = qoway.Prj();

    OpenDesignEditors();

    // Relative paths used during the run resolve against the project's directory. The working
    // directory belongs to the whole process and is not restored here.
    wxSetWorkingDirectory( wxFileName( project.GetProjectFullName() ).GetPath( wxPATH_GET_VOLUME ) );

    {
        // The enclosing block destroys the runner and the progress window before the manager frame
        // is raised.
        JOBS_PROGRESS_REPORTER progress( m_managerFrame, _( "Running Jobs" ), 1000, 0, true );
        JOBS_RUNNER runner( &qoway, m_jobset.get(), &project, &NULL_REPORTER::GetInstance(), &progress );

        runner.RunJobsAllDestinations( false );

        for( PANEL_DESTINATION* row : GetDestinationRows() )
            row->UpdateStatus();
    }

    m_managerFrame->Raise();
}


// Requires aJobIdx to name an existing job. A face value up to 10 sends the job to that face's own
// dialog; other jobs are told apart by their type string. A job that matches neither gets no
// dialog and yields false, which makes OnAddJobButton remove it again.
bool PANEL_JOBSET::EditJobSettings( int aJobIdx )
{
    JOBSET_JOB& job = m_jobset->GetJobs()[aJobIdx];
    const int   face = JOB_REGISTRY::GetQofaceType( job.m_type.ToStdString() );
    bool        accepted = false;

    if( face <= 10 )
    {
        OpenDesignEditors();
        accepted = m_managerFrame->Qoway().ProcessJobConfigDialog( static_cast<FACE_T>( face ), job.m_job.get(),
                                                                   m_managerFrame );
    }
    else if( job.m_job && job.m_job->GetType() == "special_execute" )
    {
        // static_cast checks nothing at run time, so the type string compared above must stay
        // paired with this class. The job set keeps ownership; the dialog gets a plain pointer.
        DIALOG_EXECUTECOMMAND_JOB_SETTINGS dialog( m_managerFrame,
                                                   static_cast<JOB_SPECIAL_EXECUTE*>( job.m_job.get() ) );
        accepted = dialog.ShowQuasiModal() == wxID_OK;
    }
    else if( job.m_job && job.m_job->GetType() == "special_copyfiles" )
    {
        DIALOG_COPYFILES_JOB_SETTINGS dialog( m_managerFrame, static_cast<JOB_SPECIAL_COPYFILES*>( job.m_job.get() ) );
        accepted = dialog.ShowModal() == wxID_OK;
    }

    // Accepting the dialog counts as a change even if no setting differs, since old and new values
    // are not compared.
    if( accepted )
    {
        m_jobset->SetDirty();
        RefreshJobsetTitle();
    }

    m_managerFrame->Raise();
    return accepted;
}


// Handles the board editor first, then the schematic editor. One that is already running is left
// as it is. If an editor cannot be created, the method returns at once, without trying the next
// one or taking the focus back.
void PANEL_JOBSET::OpenDesignEditors()
{
    QOWAY&   qoway = m_managerFrame->Qoway();
    PROJECT& project = qoway.Prj();

    const std::pair<FRAME_T, std::string> editors[] = { { FRAME_PCB_EDITOR, FILEEXT::OrvilPcbFileExtension },
                                                        { FRAME_SCH, FILEEXT::OrvilSchematicFileExtension } };

    for( const auto& [frameType, extension] : editors )
    {
        if( qoway.Player( frameType, false ) )
            continue;

        // Stays null both when Player throws an IO_ERROR and when the cast fails, so the single
        // test below covers both.
        QOWAY_PLAYER* frame = nullptr;

        try
        {
            frame = dynamic_cast<QOWAY_PLAYER*>( qoway.Player( frameType, true ) );
        }
        catch( const IO_ERROR& )
        {
        }

        if( !frame )
            return;

        // Board and schematic share the project's directory and base name; only the extension
        // differs.
        wxFileName file( project.GetProjectFullName() );
        file.SetExt( wxString::FromUTF8( extension ) );

        {
            // Keeps events from reaching this panel while the file loads, so the job set cannot be
            // edited halfway through. The inner scope lifts the block before the frame is shown.
            wxEventBlocker blocker( this );
            frame->OpenProjectFiles( std::vector<wxString>( 1, file.GetFullPath() ), 0 );
        }

        if( !frame->IsVisible() )
            frame->Show( true );
    }

    // Takes the focus back from the editor frames that were just opened.
    SetFocus();
}
