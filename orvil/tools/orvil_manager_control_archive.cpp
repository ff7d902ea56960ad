// Archive, unarchive, local-history restore and save as of the manager's control tool.
#include <tools/orvil_manager_control.h>

#include <wx/dir.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <display_error.h>
#include <file_ext.h>
#include <project.h>
#include <project_archiver.h>
#include <project_file.h>
#include <statusbar_reporter.h>

#include <frame/orvil_manager_frame.h>
#include <tree/project_tree_traverser.h>


// Returns 0 on each path: a cancelled dialog and a project folder that cannot be opened both end
// the command without a message.
int ORVIL_MANAGER_CONTROL::ArchiveProject( const TOOL_EVENT& aEvent )
{
    const wxFileName archive = m_frame->ArchiveFileName();
    const wxString   chosen = m_frame->AskPath( ORVIL_MANAGER_FRAME::PATH_DIALOG::SAVE_ARCHIVE,
                                                _( "Archive Project Files" ), archive.GetPath(),
                                                archive.GetFullName() );

    if( chosen.IsEmpty() )
        return 0;

    // The folder to pack comes from the suggested archive name, not from the chosen one. With a
    // suggestion in /work/amp and a choice in /backup, /work/amp is packed and /backup only
    // receives the result.
    const wxString source = archive.GetPathWithSep();

    {
        // wxDir logs an error when it cannot open a folder. The silence ends with this block, so
        // messages logged while archiving still get through.
        wxLogNull quiet;

        if( source.IsEmpty() || !wxDir( source ).IsOpened() )
            return 0;
    }

    STATUSBAR_REPORTER reporter( m_frame->GetStatusBar(), 1 );
    PROJECT_ARCHIVER::Archive( source, chosen, reporter, true, true );
    return 0;
}


int ORVIL_MANAGER_CONTROL::UnarchiveProject( const TOOL_EVENT& aEvent )
{
    m_frame->UnarchiveFiles();
    return 0;
}


int ORVIL_MANAGER_CONTROL::RestoreLocalHistory( const TOOL_EVENT& aEvent )
{
    m_frame->RestoreLocalHistory();
    return 0;
}


// Copies the open project into a folder that must not exist yet, then loads the copy. Each check
// that fails before the copy starts returns -1 and leaves the old project open; once copying has
// begun the result is 0.
int ORVIL_MANAGER_CONTROL::SaveProjectAs( const TOOL_EVENT& aEvent )
{
    PROJECT& project = m_frame->Prj();

    // Without an open project there is nothing to copy.
    if( project.IsNullProject() )
        return -1;

    const wxFileName oldFile( project.GetProjectFullName() );
    const wxString   oldDir = oldFile.GetPath( wxPATH_GET_VOLUME );
    const wxString   oldName = oldFile.GetName();

    // The copy is made from the files on disk, so the project file and the local settings are
    // written out first. Otherwise changes held only in memory would be missing from the copy.
    project.GetProjectFile().SaveToFile( oldDir, false );
    project.GetLocalSettings().SaveToFile( oldDir, false );

    // With the project in /work/amp and /work/amp as the recent path, both sides of the comparison
    // below are equal and the dialog starts in /work.
    wxFileName start = wxFileName::DirName( m_frame->GetMruPath() );

    // Starting inside the project would suggest a copy of it into itself.
    if( !oldDir.IsEmpty() && start.GetPath() == wxFileName::DirName( oldDir ).GetPath() )
        start.RemoveLastDir();

    wxString chosen = m_frame->AskPath( ORVIL_MANAGER_FRAME::PATH_DIALOG::SAVE_PROJECT_TO, _( "Save Project To" ),
                                        start.GetPath(), wxEmptyString );

    if( chosen.IsEmpty() )
        return -1;

    // DirName treats the whole answer as folders, so the last part typed is the new folder and not
    // a file name: /work/amp2 gives the folders work and amp2.
    wxFileName newDir = wxFileName::DirName( chosen );

    if( !newDir.IsAbsolute() )
        newDir.Normalize( wxPATH_NORM_TILDE | wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );

    const wxString newPath = newDir.GetPath( wxPATH_GET_VOLUME );

    // A file of that name counts too: nothing there may be overwritten.
    if( wxFileName::Exists( newPath ) )
    {
        DisplayErrorMessage( m_frame, wxString::Format( _( "'%s' already exists." ), newDir.GetFullPath() ) );
        return -1;
    }

    // wxMkdir makes one level only, so the parent must already exist. The log is silenced because
    // the box below reports the failure.
    bool created;
    {
        wxLogNull quiet;
        created = wxMkdir( newPath, 0777 );
    }

    if( !created )
    {
        DisplayErrorMessage( m_frame, wxString::Format( _( "Folder '%s' could not be created.\n\n"
                                                           "Please make sure you have sufficient permissions." ),
                                                        newPath ) );
        return -1;
    }

    if( !newDir.IsDirWritable() )
    {
        DisplayErrorMessage( m_frame, wxString::Format( _( "Insufficient permissions to write to folder '%s'." ),
                                                        newDir.GetFullPath() ) );
        return -1;
    }

    // The last folder doubles as the new project name: /work/amp2 gives amp2. Last() must not be
    // called on an empty list, hence the test.
    const wxString newName = newDir.GetDirs().IsEmpty() ? wxString() : newDir.GetDirs().Last();

    PROJECT_TREE_TRAVERSER traverser( m_frame, oldDir, oldName, newPath, newName );
    {
        wxDir source( oldDir );

        if( source.IsOpened() )
            source.Traverse( traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN );
    }

    // Copy errors are shown but do not stop the command; the project is still loaded with whatever
    // was copied.
    if( !traverser.GetErrors().IsEmpty() )
        DisplayErrorMessage( m_frame, traverser.GetErrors() );

    wxFileName newProject = traverser.GetNewProjectFile();

    // Without a project file of its own the copy gets a new one under its folder's name.
    if( newProject.GetFullPath().IsEmpty() )
        newProject = wxFileName( newPath, newName, wxString::FromUTF8( FILEEXT::ProjectFileExtension ) );

    if( !newProject.FileExists() )
        m_frame->CreateNewProject( newProject, true );

    m_frame->LoadProject( newProject );
    return 0;
}
