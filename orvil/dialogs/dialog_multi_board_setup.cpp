/*
 * Manages the list of boards that a container project holds, letting the user import an existing
 * project, create one from a template or remove one. A new board gets its own folder under
 * "boards", and both ways of adding one end in registerBoard(), which records it in the container
 * file. Each addition or removal is saved at once through saveProjectFile() and taken back in
 * memory if the save fails. The list control is then rebuilt from the container file, and its row
 * order must match SubProjects() because removal uses the row as an index.
 */
#include <dialogs/dialog_multi_board_setup.h>

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include <file_ext.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoid.h>
#include <settings_manager.h>

#include <project/project_template.h>

namespace
{
wxString mbsProjectExt()
{
    return wxString::FromUTF8( FILEEXT::ProjectFileExtension );
}


void mbsError( wxWindow* aParent, const wxString& aText, const wxString& aTitle )
{
    wxMessageDialog dlg( aParent, aText, aTitle, wxOK | wxICON_ERROR );
    dlg.ShowModal();
}
} // namespace


// The widgets have to exist before the list can be filled, so buildUI() runs ahead of
// rebuildList().
DIALOG_MULTI_BOARD_SETUP::DIALOG_MULTI_BOARD_SETUP( wxWindow* aParent, PROJECT_FILE* aContainerFile,
                                                    const wxFileName& aContainerPath ) :
        DIALOG_SHIM( aParent, wxID_ANY, _( "Multi-Board Project Setup" ), wxDefaultPosition, wxSize( 560, 420 ),
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER ),
        m_containerFile( aContainerFile ),
        m_containerPath( aContainerPath ),
        m_boardList( nullptr ),
        m_importButton( nullptr ),
        m_createButton( nullptr ),
        m_removeButton( nullptr )
{
    buildUI();
    rebuildList();
    Centre( wxBOTH );
}


DIALOG_MULTI_BOARD_SETUP::~DIALOG_MULTI_BOARD_SETUP() = default;


void DIALOG_MULTI_BOARD_SETUP::buildUI()
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    main->Add( new wxStaticText( this, wxID_ANY, _( "Boards in this multi-board project:" ) ), 0, wxALL, 8 );

    m_boardList = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL );
    m_boardList->AppendColumn( _( "Name" ), wxLIST_FORMAT_LEFT, 180 );
    m_boardList->AppendColumn( _( "Relative Path" ), wxLIST_FORMAT_LEFT, 320 );
    main->Add( m_boardList, 1, wxEXPAND | wxLEFT | wxRIGHT, 8 );

    wxBoxSizer* row = new wxBoxSizer( wxHORIZONTAL );
    m_importButton = new wxButton( this, wxID_ANY, _( "Import existing project..." ) );
    m_createButton = new wxButton( this, wxID_ANY, _( "Create new board..." ) );
    m_removeButton = new wxButton( this, wxID_ANY, _( "Remove" ) );
    // Nothing is selected yet; the selection handler enables the button later.
    m_removeButton->Enable( false );
    row->Add( m_importButton, 0, wxRIGHT, 5 );
    row->Add( m_createButton, 0, wxRIGHT, 5 );
    row->AddStretchSpacer();
    row->Add( m_removeButton, 0 );
    main->Add( row, 0, wxEXPAND | wxALL, 8 );

    main->Add( new wxStaticText( this, wxID_ANY,
                                 _( "Imported projects are copied into the boards/ subdirectory; the originals are "
                                    "left untouched." ) ),
               0, wxLEFT | wxRIGHT | wxBOTTOM, 8 );

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    wxButton*               done = new wxButton( this, wxID_OK, _( "Done" ) );
    done->SetDefault();
    buttons->AddButton( done );
    buttons->Realize();
    main->Add( buttons, 0, wxEXPAND | wxALL, 8 );

    SetSizer( main );
    Layout();

    m_importButton->Bind( wxEVT_BUTTON, &DIALOG_MULTI_BOARD_SETUP::onImportClicked, this );
    m_createButton->Bind( wxEVT_BUTTON, &DIALOG_MULTI_BOARD_SETUP::onCreateClicked, this );
    m_removeButton->Bind( wxEVT_BUTTON, &DIALOG_MULTI_BOARD_SETUP::onRemoveClicked, this );
    m_boardList->Bind( wxEVT_LIST_ITEM_SELECTED, &DIALOG_MULTI_BOARD_SETUP::onListSelectionChanged, this );
    m_boardList->Bind( wxEVT_LIST_ITEM_DESELECTED, &DIALOG_MULTI_BOARD_SETUP::onListSelectionChanged, this );
    // The handler does not skip the event, so the standard OK processing does not run and onDone()
    // has to close the dialog itself.
    Bind( wxEVT_BUTTON, &DIALOG_MULTI_BOARD_SETUP::onDone, this, wxID_OK );
}


// Inserts one row per sub-project in stored order, which onRemoveClicked() depends on. With no
// container file the list is simply left empty.
void DIALOG_MULTI_BOARD_SETUP::rebuildList()
{
    m_boardList->DeleteAllItems();

    if( m_containerFile )
    {
        for( const SUB_PROJECT_INFO& sub : m_containerFile->SubProjects() )
        {
            // A record without a label is listed under its folder name.
            long row = m_boardList->InsertItem( m_boardList->GetItemCount(),
                                                sub.label.IsEmpty() ? sub.name : sub.label );
            m_boardList->SetItem( row, 1, sub.relative_path );
        }
    }

    // Deleting the rows dropped the selection, so this leaves the button disabled until the user
    // picks a row again.
    m_removeButton->Enable( m_boardList->GetSelectedItemCount() > 0 );
}


// Bound to both selecting and deselecting, so it asks the list for the current count instead of
// relying on which event arrived.
void DIALOG_MULTI_BOARD_SETUP::onListSelectionChanged( wxListEvent& aEvent )
{
    m_removeButton->Enable( m_boardList->GetSelectedItemCount() > 0 );
}


// Clearing the name and extension leaves only the folder: a container at /work/rig/rig.ext gives
// /work/rig/.
wxFileName DIALOG_MULTI_BOARD_SETUP::containerDir() const
{
    wxFileName dir( m_containerPath );
    dir.SetName( wxEmptyString );
    dir.SetExt( wxEmptyString );
    return dir;
}


// Creates the folder on first use even though the method is const. A failure to create it is not
// reported here; it shows when the caller tries to write below it.
wxFileName DIALOG_MULTI_BOARD_SETUP::boardsDir() const
{
    wxFileName dir = containerDir();
    dir.AppendDir( wxS( "boards" ) );

    if( !dir.DirExists() )
        dir.Mkdir( 0777, wxPATH_MKDIR_FULL );

    return dir;
}


// Returns aBase if it is free, otherwise the first free name with a number from 2 upwards: if
// "psu" and "psu_2" are taken, the result is "psu_3". The name is only found, not reserved, and no
// folder is created, which is why the path is built here and not with boardsDir().
wxString DIALOG_MULTI_BOARD_SETUP::uniqueBoardDirName( const wxString& aBase ) const
{
    wxFileName boards = containerDir();
    boards.AppendDir( wxS( "boards" ) );

    auto isFree = [&]( const wxString& aCandidate )
    {
        wxFileName dir( boards );
        dir.AppendDir( aCandidate );

        // Disk and records are both checked because they can differ: removing a board keeps its
        // folder, and a record can outlive a folder deleted by hand.
        if( dir.DirExists() )
            return false;

        if( m_containerFile )
        {
            for( const SUB_PROJECT_INFO& sub : m_containerFile->SubProjects() )
            {
                if( sub.name == aCandidate )
                    return false;
            }
        }

        return true;
    };

    wxString candidate = aBase;

    for( int counter = 2; !isFree( candidate ); ++counter )
        candidate = wxString::Format( wxS( "%s_%d" ), aBase, counter );

    return candidate;
}


// Accepts a name that stays a single path component. "../psu" is refused for its slash and ".." by
// the first test, while "psu v1.2" passes, since spaces and inner dots are allowed. Control
// characters, those below 0x20 and 0x7F, are refused too.
bool DIALOG_MULTI_BOARD_SETUP::IsPlainFolderName( const wxString& aName )
{
    if( aName.IsEmpty() || aName == wxS( "." ) || aName == wxS( ".." ) )
        return false;

    for( wxUniChar c : aName )
    {
        if( c == '/' || c == '\\' || c < 0x20 || c == 0x7F )
            return false;
    }

    return true;
}


void DIALOG_MULTI_BOARD_SETUP::onImportClicked( wxCommandEvent& aEvent )
{
    wxString chosen;

    // When this callback is set it supplies the path in place of the file dialog. An empty string
    // means cancelled in both cases.
    if( m_askImportFile )
    {
        chosen = m_askImportFile();
    }
    else
    {
        wxFileDialog dlg( this, _( "Select a Orvil project to import" ), wxEmptyString, wxEmptyString,
                          wxString::FromUTF8( FILEEXT::ProjectFileWildcard() ), wxFD_OPEN | wxFD_FILE_MUST_EXIST );

        if( dlg.ShowModal() == wxID_OK )
            chosen = dlg.GetPath();
    }

    if( chosen.IsEmpty() )
        return;

    wxFileName source( chosen );

    // The folder name may get a number to avoid a clash, but importExistingProject() keeps the
    // source name as the label: a second "amp" is stored in "amp_2" and still listed as "amp".
    if( importExistingProject( source, uniqueBoardDirName( source.GetName() ) ) )
        rebuildList();
}


// Copies the files found directly in the source's folder into boards/aFolder, renaming them to
// suit, and then registers the board. The caller passes a folder name that is free.
bool DIALOG_MULTI_BOARD_SETUP::importExistingProject( const wxFileName& aSource, const wxString& aFolder )
{
    wxFileName destination = boardsDir();
    destination.AppendDir( aFolder );

    // The full flag also creates missing parent folders.
    if( !destination.DirExists() && !destination.Mkdir( 0777, wxPATH_MKDIR_FULL ) )
    {
        mbsError( this, wxString::Format( _( "Could not create directory:\n%s" ), destination.GetFullPath() ),
                  _( "Import Failed" ) );
        return false;
    }

    // The volume is kept so that a source on another drive is still found.
    const wxString sourceDir = aSource.GetPath( wxPATH_GET_VOLUME );
    const wxString sourceName = aSource.GetName();
    wxDir          dir( sourceDir );
    wxString       fileName;

    for( bool more = dir.IsOpened() && dir.GetFirst( &fileName, wxEmptyString, wxDIR_FILES ); more;
         more = dir.GetNext( &fileName ) )
    {
        wxFileName from( sourceDir, fileName );
        wxString   targetBase = from.GetName();
        // The project's own name inside a file name is replaced by the folder name, because
        // registerBoard() expects the project file to be named after its folder. Importing "amp"
        // into "amp_2" turns "amp-notes.txt" into "amp_2-notes.txt"; a file name without "amp" in
        // it is kept.
        targetBase.Replace( sourceName, aFolder );

        wxFileName to( destination.GetPath(), targetBase, from.GetExt() );

        bool copied;

        {
            // Silences the library's own error message for the copy. The inner block ends this
            // before the warning below, which would otherwise be swallowed as well. The false
            // argument means that an existing target is not overwritten.
            wxLogNull quiet;
            copied = wxCopyFile( from.GetFullPath(), to.GetFullPath(), false );
        }

        if( !copied )
            wxLogWarning( _( "Failed to copy %s -> %s" ), from.GetFullPath(), to.GetFullPath() );
    }

    return registerBoard( aFolder, sourceName );
}


// Expects the project file at boards/aFolder/aFolder plus the project extension; it only builds
// that path and does not check it. Returns false if the container could not be saved.
bool DIALOG_MULTI_BOARD_SETUP::registerBoard( const wxString& aFolder, const wxString& aDisplayName )
{
    wxFileName boardFile = boardsDir();
    boardFile.AppendDir( aFolder );
    boardFile.SetName( aFolder );
    boardFile.SetExt( mbsProjectExt() );
    // The path is stored relative to the container, so the whole project can be moved. Folder
    // "amp_2" gives boards/amp_2/amp_2 plus the extension.
    boardFile.MakeRelativeTo( containerDir().GetPath() );

    SUB_PROJECT_INFO record;
    // The folder name is what uniqueBoardDirName() compares against, while the label is only for
    // display.
    record.name = aFolder;
    record.label = aDisplayName;
    record.kind = wxS( "standard" );
    // Forward slashes are stored on every platform, so the same container file can be read on
    // another one.
    record.relative_path = boardFile.GetFullPath( wxPATH_UNIX );

    m_containerFile->AddSubProject( record );

    // A failed save takes the record out again, and the message says so.
    if( !saveProjectFile( this, m_containerFile, containerDir().GetPath( wxPATH_GET_VOLUME ), true ) )
    {
        m_containerFile->RemoveSubProject( record.uuid );
        return false;
    }

    // Comes after the successful save, so a board whose record was taken out again never gets a
    // reference to this container. Without an owning project there is no name to write and the
    // step is skipped.
    if( PROJECT* owner = m_containerFile->GetProject() )
        MultiBoardWriteContainerBackRef( m_containerFile->ResolveSubProjectPath( record ), owner->GetProjectFullName() );

    return true;
}


void DIALOG_MULTI_BOARD_SETUP::onCreateClicked( wxCommandEvent& aEvent )
{
    wxTextEntryDialog dlg( this, _( "Name for the new board:" ), _( "Create New Board" ), wxEmptyString,
                           wxOK | wxCANCEL | wxCENTRE );

    if( dlg.ShowModal() != wxID_OK )
        return;

    wxString name = dlg.GetValue();
    // Trimming comes before the checks: a name of only spaces then counts as empty and ends
    // quietly, and " .. " becomes ".." and is refused.
    name.Trim( true ).Trim( false );

    if( name.IsEmpty() )
        return;

    // The name becomes a folder under "boards": nothing that leads elsewhere.
    if( !IsPlainFolderName( name ) )
    {
        mbsError( this,
                  wxString::Format( _( "'%s' cannot name a board: use a plain folder name, without '/' or '\\', "
                                       "other than '.' or '..'." ),
                                    name ),
                  _( "Create New Board Failed" ) );
        return;
    }

    if( createNewBoard( uniqueBoardDirName( name ) ) )
        rebuildList();
}


// Creates the project from the "default" folder of the user's template directory and registers it.
// Each failure before registration shows its own message and returns false, with no record added.
bool DIALOG_MULTI_BOARD_SETUP::createNewBoard( const wxString& aFolder )
{
    const ENV_VAR_MAP& vars = Pgm().GetLocalEnvVariables();
    auto               it = vars.find( wxS( "ORVIL_USER_TEMPLATE_DIR" ) );

    if( it == vars.end() || it->second.IsEmpty() )
    {
        mbsError( this,
                  _( "Cannot locate the Orvil user template directory. Set ORVIL_USER_TEMPLATE_DIR in "
                     "Preferences." ),
                  _( "Create New Board Failed" ) );
        return false;
    }

    // DirName() treats the whole string as a folder even without a trailing separator; a plain
    // wxFileName would take the last part as a file name.
    wxFileName templateDir = wxFileName::DirName( it->second );
    templateDir.AppendDir( wxS( "default" ) );

    if( !templateDir.DirExists() )
    {
        mbsError( this, wxString::Format( _( "Default project template not found at:\n%s" ), templateDir.GetFullPath() ),
                  _( "Create New Board Failed" ) );
        return false;
    }

    PROJECT_TEMPLATE projectTemplate( templateDir.GetFullPath() );

    wxFileName newProject = boardsDir();
    newProject.AppendDir( aFolder );
    // Folder and project file share one name because registerBoard() derives the path from the
    // folder alone.
    newProject.SetName( aFolder );
    newProject.SetExt( mbsProjectExt() );

    wxString error;

    if( !projectTemplate.CreateProject( newProject, &error ) )
    {
        mbsError( this, wxString::Format( _( "Could not create new board from template:\n%s" ), error ),
                  _( "Create New Board Failed" ) );
        return false;
    }

    // The folder name also becomes the label, so a numbered name such as "psu_2" is what the list
    // shows.
    return registerBoard( aFolder, aFolder );
}


void DIALOG_MULTI_BOARD_SETUP::onRemoveClicked( wxCommandEvent& aEvent )
{
    if( !m_containerFile )
        return;

    long                           row = m_boardList->GetNextItem( -1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED );
    std::vector<SUB_PROJECT_INFO>& subs = m_containerFile->SubProjects();

    // Covers no selection, where the row is -1, as well as a row past the end of the records.
    if( row < 0 || static_cast<size_t>( row ) >= subs.size() )
        return;

    // This has to be a copy: the element goes away with the removal, and the record is needed
    // afterwards to put it back if the save fails.
    SUB_PROJECT_INFO kept = subs[row];

    wxMessageDialog question( this,
                              wxString::Format( _( "Remove '%s' from the multi-board project?\n\n(Files on disk at "
                                                   "'%s' are not deleted.)" ),
                                                kept.label, kept.relative_path ),
                              _( "Confirm Remove" ), wxYES_NO | wxICON_QUESTION );

    if( question.ShowModal() != wxID_YES )
        return;

    m_containerFile->RemoveSubProject( kept.uuid );

    if( !saveProjectFile( this, m_containerFile, containerDir().GetPath( wxPATH_GET_VOLUME ), true ) )
        m_containerFile->AddSubProject( kept );

    // Runs after a failed save as well, so that the list shows the restored record.
    rebuildList();
}


// The dialog closes whether or not this last save succeeds. Passing false selects the message that
// says the edit is still in memory.
void DIALOG_MULTI_BOARD_SETUP::onDone( wxCommandEvent& aEvent )
{
    saveProjectFile( this, m_containerFile, containerDir().GetPath( wxPATH_GET_VOLUME ), false );
    EndModal( wxID_OK );
}


// Writes aFile and returns true, or explains the failure in a message box and returns false. A
// null file returns false without a message. aRolledBack only selects the wording and undoes
// nothing; taking the change back is up to the caller.
bool DIALOG_MULTI_BOARD_SETUP::saveProjectFile( wxWindow* aParent, PROJECT_FILE* aFile, const wxString& aDirectory,
                                                bool aRolledBack )
{
    if( !aFile )
        return false;

    wxString targetDir = aDirectory;
    wxString origin = wxS( "caller" );

    // If the file belongs to an open project, that project's folder replaces aDirectory. The match
    // is by address, so it must be the very same object. Without a program object the lookup is
    // skipped and aDirectory stands.
    if( PgmOrNull() )
    {
        SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();

        for( const wxString& path : mgr.GetOpenProjects() )
        {
            PROJECT* project = mgr.GetProject( path );

            if( project && &project->GetProjectFile() == aFile )
            {
                targetDir = wxFileName( path ).GetPath( wxPATH_GET_VOLUME );
                origin = wxS( "settings-manager" );
                break;
            }
        }
    }

    // The last resort is the working directory. The origin text is used only in the failure
    // message, to tell which of the three sources supplied the folder.
    if( targetDir.IsEmpty() )
    {
        targetDir = wxGetCwd();
        origin = wxS( "cwd" );
    }

    // A project marked read-only is not written.
    if( aFile->ShouldWrite() && aFile->SaveToFile( targetDir, true ) )
        return true;

    const wxString storedName = aFile->GetFilename();
    wxFileName     target = targetDir.IsEmpty() ? wxFileName( storedName, mbsProjectExt() )
                                                : wxFileName( targetDir, storedName, mbsProjectExt() );
    wxString       diagnostic;

    // The cause is worked out afterwards by testing likely conditions, and the first match wins.
    // The order matters: the name is checked before paths built from it, and the folder's
    // existence before its write permission. If nothing matches, the general message is used.
    if( !aFile->ShouldWrite() )
        diagnostic = wxS( "the project is marked read-only (m_writeFile=false)." );
    else if( storedName.IsEmpty() )
        diagnostic = wxS( "the PROJECT_FILE has no filename." );
    else if( !wxFileName::DirExists( target.GetPath() ) )
        diagnostic = wxString::Format( wxS( "the project directory does not exist: %s" ), target.GetPath() );
    else if( target.FileExists() && !target.IsFileWritable() )
        diagnostic = wxString::Format( wxS( "the project file is not writable: %s" ), target.GetFullPath() );
    else if( !target.FileExists() && !wxFileName::IsDirWritable( target.GetPath() ) )
        diagnostic = wxString::Format( wxS( "the project directory is not writable: %s" ), target.GetPath() );
    else
        diagnostic = wxString::Format( wxS( "writing %s failed (filesystem error or JSON serialisation)." ),
                                       target.GetFullPath() );

    wxString opening = aRolledBack ? _( "Could not persist the multi-board project. The change was not made." )
                                   : _( "Could not persist the multi-board project. Your edit is in memory but is "
                                        "not yet on disk; closing the project now will lose it." );

    wxString text = wxString::Format( _( "%s\n\nDiagnostic: %s\n\nTried directory: %s\nResolved from: %s\n"
                                         "Filename: %s\nCWD: %s" ),
                                      opening, diagnostic, targetDir, origin, storedName, wxGetCwd() );

    mbsError( aParent, text, _( "Save Failed" ) );
    return false;
}
