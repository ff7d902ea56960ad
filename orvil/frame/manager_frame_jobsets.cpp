/*
 * Manages the job-set windows of the open project. m_jobsetFrames is the shared state: opening a
 * window adds to it, closing one removes it, and SaveOpenJobsetList writes it to the project's
 * local settings. reopenJobsets reads that stored list back and opens the files again.
 */
#include <frame/orvil_manager_frame.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <wx/aui/auibook.h>
#include <wx/filename.h>

#include <display_error.h>
#include <jobset.h>
#include <project.h>
#include <project_file.h>

#include <jobsets/jobset_frame.h>


void ORVIL_MANAGER_FRAME::OpenJobsetFile( const wxFileName& aFileName, bool aCreate, bool aRemember )
{
    for( JOBSET_FRAME* frame : m_jobsetFrames )
    {
        // A job set gets one window: a matching full path raises the existing one.
        if( frame && frame->GetJobsetFileName() == aFileName.GetFullPath() )
        {
            frame->Raise();
            frame->SetFocus();
            return;
        }
    }

    try
    {
        auto jobset = std::make_unique<JOBSET>( aFileName.GetFullPath() );
        jobset->LoadFromFile();

        // With aCreate, an existing file is opened as it is and never replaced by a new one.
        if( aCreate && !aFileName.FileExists() )
        {
            JOBSET_DESTINATION* destination = jobset->AddNewDestination( static_cast<JOBSET_DESTINATION_T>( 0 ) );
            // GetName drops folder and extension, so "/p/fab.ext" gives the output path "fab".
            destination->m_handler->SetOutputPath( aFileName.GetName() );

            // A job set that could not be written is not opened as if it had been.
            if( !jobset->SaveToFile( wxEmptyString, true ) )
                throw std::runtime_error( "the new job-set file cannot be written" );
        }

        // After release() the unique_ptr no longer deletes the job set; the frame receives it.
        JOBSET_FRAME* frame = new JOBSET_FRAME( this, jobset.release() );
        m_jobsetFrames.push_back( frame );
        frame->Show( true );
        frame->Raise();

        if( aRemember )
            SaveOpenJobsetList( false );
    }
    catch( const std::exception& )
    {
        DisplayErrorMessage( this, _( "Error opening jobs file" ), wxEmptyString );
    }
}


void ORVIL_MANAGER_FRAME::OnJobsetFrameClosed( JOBSET_FRAME* aFrame )
{
    auto it = std::find( m_jobsetFrames.begin(), m_jobsetFrames.end(), aFrame );

    if( it != m_jobsetFrames.end() )
        m_jobsetFrames.erase( it );

    // Saved after the removal, so the closed window is no longer listed.
    SaveOpenJobsetList( false );
}


void ORVIL_MANAGER_FRAME::SaveOpenJobsetList( bool aForce )
{
    if( Prj().IsNullProject() )
        return;

    PROJECT_LOCAL_SETTINGS& local = Prj().GetLocalSettings();

    // aForce bypasses these two checks, but not the one for a null project.
    if( !aForce && ( local.IsWriteGuarded() || local.IsSaveHeld() ) )
        return;

    local.m_OpenJobSets.clear();

    for( JOBSET_FRAME* frame : m_jobsetFrames )
    {
        if( !frame )
            continue;

        wxFileName relative( frame->GetJobsetFileName() );
        // In project "/p/", "/p/out/fab.ext" is stored as "out/fab.ext"; reopenJobsets makes it
        // absolute again.
        relative.MakeRelativeTo( Prj().GetProjectPath() );
        local.m_OpenJobSets.push_back( relative.GetFullPath() );
    }

    local.SaveToFile( Prj().GetProjectPath() );
}


// Stops at the first window that refuses; those closed before it stay closed.
bool ORVIL_MANAGER_FRAME::CloseJobsetFrames()
{
    // Closing a window takes it out of the list.
    std::vector<JOBSET_FRAME*> frames = m_jobsetFrames;

    for( JOBSET_FRAME* frame : frames )
    {
        if( frame && !frame->Close( false ) )
            return false;
    }

    return true;
}


void ORVIL_MANAGER_FRAME::reopenJobsets()
{
    // Copied: opening a job set may rewrite the list.
    std::vector<wxString> remembered = Prj().GetLocalSettings().m_OpenJobSets;

    for( const wxString& entry : remembered )
    {
        wxFileName file( entry );
        file.Normalize( wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE, Prj().GetProjectPath() );

        // Remembered files that no longer exist are passed over without a message.
        if( file.Exists() )
            OpenJobsetFile( file, false, false );
    }
}


void ORVIL_MANAGER_FRAME::UpdateNotebookTabs()
{
    if( m_notebook )
        m_notebook->SetTabCtrlHeight( m_notebook->GetPageCount() < 2 ? 0 : -1 );
}
