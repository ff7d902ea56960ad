/*
 * Holds the frame's project commands around LoadProject: setting up multi-board containers,
 * unpacking archives, asking for paths and opening recent projects. OpenProject starts with
 * LoadProject, while UnarchiveFiles and OnFileHistory end in it, so the lock check and the closing
 * of the old project happen there. Path questions go through AskPath, where an empty answer means
 * cancelled. projectWriteGuarded and enforceHistorySizeLimit serve CloseProject, which asks the
 * first before writing and runs the second before unloading.
 */
#include <frame/orvil_manager_frame.h>

#include <filesystem>
#include <system_error>

#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <common_settings.h>
#include <file_ext.h>
#include <local_history.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <project_archiver.h>
#include <project_file.h>
#include <qoplatform/ui.h>
#include <qoway.h>
#include <settings_manager.h>
#include <statusbar_reporter.h>
#include <usage_sync.h>

#include <progress/wx_progress_reporters.h>

#include <dialogs/dialog_multi_board_setup.h>
#include <tree/project_tree_pane.h>


// Adds to LoadProject the steps a container needs; any other project is done after the load. A
// container without sub-projects first gets the set-up dialog, whose result is not looked at, so
// the steps after it run either way.
bool ORVIL_MANAGER_FRAME::OpenProject( const wxFileName& aProjectFileName )
{
    // LoadProject remembers a container, and clears it for any other project.
    if( !LoadProject( aProjectFileName ) )
        return false;

    PROJECT&      project = Prj();
    PROJECT_FILE& projectFile = project.GetProjectFile();

    if( !projectFile.IsContainer() )
        return true;

    wxFileName fn( project.GetProjectFullName() );

    if( projectFile.SubProjects().empty() )
    {
        {
            DIALOG_MULTI_BOARD_SETUP dlg( this, &projectFile, fn );
            dlg.ShowModal();
        }

        projectFile.SaveToFile( fn.GetPath(), false );
    }

    EnsureMbsFile( projectFile, fn.GetName() );
    USAGE_SYNC::Instance().TrackEvent( "mbs.setup", "orvil" );
    projectFile.SaveToFile( fn.GetPath() );

    UpdateStatusBarText();
    SetTitle( fn.GetName() + wxS( "  \u2014  " ) + wxS( "Nuv" ) );
    return true;
}


void ORVIL_MANAGER_FRAME::RefreshProjectTree()
{
    m_leftWin->ReCreateTreePrj();
}


void ORVIL_MANAGER_FRAME::ReCreateTreePrj()
{
    m_leftWin->ReCreateTreePrj();
}


// True if either the project file or the local settings is guarded or held. CloseProject then
// skips both the backup and the save, so one held file keeps the other from being written there as
// well.
bool ORVIL_MANAGER_FRAME::projectWriteGuarded() const
{
    if( Prj().IsNullProject() )
        return false;

    PROJECT_FILE&           projectFile = Prj().GetProjectFile();
    PROJECT_LOCAL_SETTINGS& local = Prj().GetLocalSettings();

    return projectFile.IsWriteGuarded() || projectFile.IsSaveHeld() || local.IsWriteGuarded()
           || local.IsSaveHeld();
}


void ORVIL_MANAGER_FRAME::enforceHistorySizeLimit( const wxString& aProjectPath )
{
    COMMON_SETTINGS* common = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;

    // The limit must be positive before the cast below: -1 cast to a 64-bit unsigned long long
    // would become 18446744073709551615.
    if( !common || !common->m_AutoBackup || common->m_BackupSizeLimit <= 0 )
        return;

    WX_PROGRESS_REPORTER reporter( this, _( "Local History" ), 3, 0, true );
    Qoway().LocalHistory().EnforceSizeLimit( aProjectPath, static_cast<unsigned long long>( common->m_BackupSizeLimit ),
                                             &reporter );
}


// ---- Project archives, the local-history restore and the recent-project entries ----

namespace
{
/// aFolder with its links, "." and ".." resolved, as far as it exists.
std::filesystem::path archiveCanonicalFolder( const wxString& aFolder )
{
    std::error_code       error;
    std::filesystem::path path( aFolder.fn_str().data() );
    // weakly_canonical accepts a folder that does not exist yet. The error_code form reports a
    // failure instead of throwing; the fallback then tidies the text alone and follows no links.
    std::filesystem::path canonical = std::filesystem::weakly_canonical( path, error );

    if( error )
        canonical = path.lexically_normal();

    // "a/b/" and "a/b" name the same folder.
    return canonical.has_filename() ? canonical : canonical.parent_path();
}
} // namespace


// An installed m_askPath answers instead of a dialog. A cancelled dialog yields an empty string,
// which callers have to test before using the path.
wxString ORVIL_MANAGER_FRAME::AskPath( PATH_DIALOG aKind, const wxString& aTitle, const wxString& aFolder,
                                       const wxString& aName )
{
    if( m_askPath )
        return m_askPath( aKind, aTitle, aFolder, aName );

    if( aKind == PATH_DIALOG::TARGET_FOLDER )
    {
        wxDirDialog dlg( this, aTitle, aFolder, wxDD_DEFAULT_STYLE );
        QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );
        return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
    }

    // These are the values for saving an archive; the branches below change them for the other
    // kinds.
    wxString wildcard = wxString::FromUTF8( FILEEXT::ZipFileWildcard );
    long     style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;

    if( aKind == PATH_DIALOG::OPEN_ARCHIVE )
    {
        style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    }
    else if( aKind == PATH_DIALOG::SAVE_PROJECT_TO )
    {
        // This kind names a project and not an archive, so the zip filter is dropped, and the
        // overwrite prompt with it.
        wildcard = wxEmptyString;
        style = wxFD_SAVE;
    }

    wxFileDialog dlg( this, aTitle, aFolder, aName, wildcard, style );

    if( aKind == PATH_DIALOG::SAVE_PROJECT_TO )
        dlg.AddShortcut( PATHS::GetDefaultUserProjectsPath() );

    QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );
    return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
}


wxFileName ORVIL_MANAGER_FRAME::ArchiveFileName() const
{
    wxFileName archive( GetProjectFileName() );
    archive.SetExt( wxString::FromUTF8( FILEEXT::ArchiveFileExtension ) );
    return archive;
}


// Asks for the archive, then for the folder, and stops if either answer is empty. Editors are
// closed just when the target is the open project's own folder, and a refusal there cancels the
// unpacking.
void ORVIL_MANAGER_FRAME::UnarchiveFiles()
{
    const wxFileName archive = ArchiveFileName();
    const wxString   chosen = AskPath( PATH_DIALOG::OPEN_ARCHIVE, _( "Unzip Project" ), archive.GetPath(),
                                       archive.GetFullName() );

    if( chosen.IsEmpty() )
        return;

    SetStatusText( wxString::Format( _( "\nOpen '%s'\n" ), chosen ), 0 );

    wxString target = AskPath( PATH_DIALOG::TARGET_FOLDER, _( "Target Directory" ), archive.GetPath(), wxEmptyString );

    if( target.IsEmpty() )
        return;

    if( !target.EndsWith( wxS( "/" ) ) )
        target += wxS( "/" );

    SetStatusText( wxString::Format( _( "Unzipping project in '%s'.\n" ), target ), 0 );

    // The same folder however it is spelled (trailing separator, "..", a link): its editors
    // must not keep writing over what is unpacked.
    const wxString projectFolder = Prj().GetProjectPath();

    if( !projectFolder.IsEmpty() && archiveCanonicalFolder( target ) == archiveCanonicalFolder( projectFolder ) )
    {
        if( !CloseAllPlayers( false ) )
            return;
    }

    STATUSBAR_REPORTER reporter( GetStatusBar(), 1 );

    if( !PROJECT_ARCHIVER::Unarchive( chosen, target, reporter ) )
        return;

    wxArrayString projects;
    {
        wxLogNull quiet;
        // Without wxDIR_DIRS the search stays in the target folder itself, so projects in unpacked
        // subfolders are not counted. The wxLogNull object silences wxWidgets' log messages until
        // the block ends.
        wxDir::GetAllFiles( target, &projects, wxS( "*." ) + wxString::FromUTF8( FILEEXT::ProjectFileExtension ),
                            wxDIR_FILES );
    }

    // With none or several projects there is no clear choice, so nothing is loaded.
    if( projects.size() == 1 )
        LoadProject( wxFileName( projects[0] ) );
}


void ORVIL_MANAGER_FRAME::RestoreLocalHistory()
{
    Qoway().LocalHistory().ShowRestoreDialog( Prj().GetProjectPath(), this );
}


// The event id tells which recent entry was chosen; an empty name means there is nothing to load.
void ORVIL_MANAGER_FRAME::OnFileHistory( wxCommandEvent& aEvent )
{
    wxString file = GetFileFromHistory( aEvent.GetId(), _( "Orvil project file" ) );

    if( !file.IsEmpty() )
        LoadProject( wxFileName( file ) );
}


void ORVIL_MANAGER_FRAME::OnClearFileHistory( wxCommandEvent& aEvent )
{
    ClearFileHistory();
}
