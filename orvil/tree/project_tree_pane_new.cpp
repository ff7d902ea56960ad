// The tree's "New" commands: an empty schematic or board in a folder of the project, and a new
// sub-board of a multi-board container.
#include "project_tree_pane.h"

#include <cstdio>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <build_version.h>
#include <file_ext.h>
#include <frame/orvil_manager_frame.h>
#include <pgm_base.h>
#include <project/new_project.h>
#include <project/project_template.h>
#include <project.h>
#include <project_file.h>
#include <qoid.h>

#include "project_tree_item.h"

namespace
{
/// Writes aText into the new file aPath of a "New" command; false, after an error box, when the
/// file cannot be opened or written.
bool writeNewDesignFile( wxWindow* aParent, const wxFileName& aPath, const wxString& aText, const wxString& aCaption )
{
    if( aPath.FileExists() )
    {
        // A name that is taken ends the command before the file is opened: mode "wb" would empty
        // the existing design at once, before any new text is written.
        wxMessageBox( wxString::Format( _( "A file named '%s' already exists." ), aPath.GetFullName() ), aCaption,
                      wxOK | wxICON_WARNING, aParent );
        return false;
    }

    wxFFile file( aPath.GetFullPath(), wxS( "wb" ) );

    if( !file.IsOpened() )
    {
        wxMessageBox( wxString::Format( _( "Could not create '%s'." ), aPath.GetFullPath() ), aCaption,
                      wxOK | wxICON_ERROR, aParent );
        return false;
    }

    // A file that could not be written whole (a full disk) is no new file: it goes again.
    bool written = file.Write( aText, wxConvUTF8 );

    // Closed here: a failed close leaves wxFFile holding the stream, to close it twice.
    FILE* stream = file.fp();
    // The destructor of wxFFile closes whatever stream it still holds, so the stream is taken away
    // from it before fclose; from here on this function alone must close it.
    file.Detach();
    // Text still buffered reaches the disk only in fclose, so a full disk may show up here and not
    // in Write. The call stands first in the condition because the stream must be closed even when
    // Write has already failed.
    written = fclose( stream ) == 0 && written;

    if( !written )
    {
        // The removal comes after the close because some platforms refuse to delete an open file.
        wxRemoveFile( aPath.GetFullPath() );
        wxMessageBox( wxString::Format( _( "Could not write '%s'." ), aPath.GetFullPath() ), aCaption,
                      wxOK | wxICON_ERROR, aParent );
        return false;
    }

    return true;
}
} // namespace


// Finds the target of the two file commands. It needs exactly one selected item, since none or
// several name no single folder. aItem is already set when the folder test fails, so callers may
// use the outputs only after true.
bool PROJECT_TREE_PANE::newDesignFileFolder( PROJECT_TREE_ITEM*& aItem, wxFileName& aFolder )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();

    if( selection.size() != 1 )
        return false;

    aItem = selection[0];
    aFolder = itemDirectory( aItem, GetManagerFrame() );
    // The folder is checked on disk because the tree can still show one that has since been
    // removed; the user is then not asked for a name.
    return aFolder.IsOk() && aFolder.DirExists();
}


void PROJECT_TREE_PANE::onCreateNewSchematic( wxCommandEvent& aEvent )
{
    PROJECT_TREE_ITEM* item = nullptr;
    wxFileName         folder;

    if( !newDesignFileFolder( item, folder ) )
        return;

    const wxString caption = _( "New Schematic" );
    wxString       name = askForPlainFileName( this, _( "Schematic file name (without extension):" ), caption );

    // An empty name ends the command without a message; nothing has been created up to this point.
    if( name.IsEmpty() )
        return;

    // The extension is added to the name as typed and wxFileName splits at the last dot, so dots
    // in the name survive: "amp.v2" gives "amp.v2." followed by the schematic extension.
    wxFileName file( folder.GetPath(), name + wxS( "." ) + wxString::FromUTF8( FILEEXT::OrvilSchematicFileExtension ) );
    wxString   text = EmptySchematicText( EMPTY_SCHEMATIC_VERSION, GetMajorMinorVersion(), QOID().AsString() );

    // The tree gets its item only once the file is whole on disk. On failure writeNewDesignFile
    // has already told the user, so nothing more is said here.
    if( writeNewDesignFile( this, file, text, caption ) )
        addItemToProjectTree( file.GetFullPath(), item->GetId(), nullptr, false );
}


void PROJECT_TREE_PANE::onCreateNewPcb( wxCommandEvent& aEvent )
{
    PROJECT_TREE_ITEM* item = nullptr;
    wxFileName         folder;

    if( !newDesignFileFolder( item, folder ) )
        return;

    const wxString caption = _( "New PCB" );
    const wxString boardExt = wxString::FromUTF8( FILEEXT::OrvilPcbFileExtension );

    // One board per folder: asked before the name.
    {
        wxDir    dir( folder.GetPath() );
        wxString existing;

        // One file with the board extension is enough to refuse, whatever its name. wxDIR_FILES
        // keeps a subfolder whose name ends the same way from counting as a board.
        if( dir.IsOpened() && dir.GetFirst( &existing, wxS( "*." ) + boardExt, wxDIR_FILES ) )
        {
            wxMessageBox( wxString::Format( _( "This directory already contains a PCB:\n%s\n\nA board directory may "
                                               "hold at most one PCB. Create a new subdirectory (or a new "
                                               "sub-board) for an additional PCB." ),
                                            existing ),
                          caption, wxOK | wxICON_WARNING, this );
            return;
        }
    }

    wxString name = askForPlainFileName( this, _( "PCB file name (without extension):" ), caption );

    if( name.IsEmpty() )
        return;

    wxFileName file( folder.GetPath(), name + wxS( "." ) + boardExt );

    if( writeNewDesignFile( this, file, EmptyBoardText( EMPTY_BOARD_VERSION, GetMajorMinorVersion() ), caption ) )
        addItemToProjectTree( file.GetFullPath(), item->GetId(), nullptr, false );
}


// The project is made from the template before the container records it, so a failed creation
// leaves no entry for a board that does not exist. The "boards" folder is made earlier and stays
// when a later step gives up.
void PROJECT_TREE_PANE::onCreateNewBoard( wxCommandEvent& aEvent )
{
    const wxString       caption = _( "New Board" );
    ORVIL_MANAGER_FRAME* frame = GetManagerFrame();
    // A null frame gives a null container, so once the test below has passed both pointers can be
    // used.
    PROJECT_FILE*        container = frame ? frame->GetMultiBoardProjectFile() : nullptr;

    if( !container )
    {
        // The arrow is not ASCII, so the text is decoded explicitly as UTF-8 and does not depend
        // on the encoding of the locale.
        wxMessageBox( wxGetTranslation( wxString::FromUTF8( "This project is not a multi-board container. Open File "
                                                            "→ New Project and choose the Multi-Board template to "
                                                            "create one." ) ),
                      caption, wxOK | wxICON_INFORMATION, this );
        return;
    }

    wxString name = askForPlainFileName( this, _( "Board name:" ), caption );

    if( name.IsEmpty() )
        return;

    // The container's project file, and its folder.
    const wxString containerFile = container->GetProject()
                                           ? container->GetProject()->GetProjectFullName()
                                           : frame->GetProjectFileName();
    const wxString containerDir = wxFileName( containerFile ).GetPath();
    // DirName takes the whole text as a folder. The plain constructor would take the last
    // component for a file name, and "boards" would land beside the container's folder instead of
    // in it.
    wxFileName     boards = wxFileName::DirName( containerDir );
    boards.AppendDir( wxS( "boards" ) );

    if( !boards.DirExists() && !wxFileName::Mkdir( boards.GetPath(), 0777, wxPATH_MKDIR_FULL ) )
    {
        wxMessageBox( wxString::Format( _( "Could not create boards directory:\n%s" ), boards.GetPath() ), caption,
                      wxOK | wxICON_ERROR, this );
        return;
    }

    wxFileName boardDir = boards;
    boardDir.AppendDir( name );

    // Each sub-board has a folder of its own under "boards", named after it, so a folder that
    // exists means the name is taken. The folder is only tested here, not made.
    if( boardDir.DirExists() )
    {
        wxMessageBox( wxString::Format( _( "A board directory named '%s' already exists." ), name ), caption,
                      wxOK | wxICON_WARNING, this );
        return;
    }

    wxFileName projectFile( boardDir.GetPath(),
                            name + wxS( "." ) + wxString::FromUTF8( FILEEXT::ProjectFileExtension ) );

    // The program's own path variables, not the process environment.
    const ENV_VAR_MAP& vars = Pgm().GetLocalEnvVariables();
    auto               templateVar = vars.find( wxS( "ORVIL_USER_TEMPLATE_DIR" ) );

    // An empty value counts as unset; otherwise "default" would be looked up relative to the
    // working directory.
    if( templateVar == vars.end() || templateVar->second.IsEmpty() )
    {
        wxMessageBox( _( "Cannot locate the Orvil user template directory. Set ORVIL_USER_TEMPLATE_DIR in "
                         "Preferences." ),
                      caption, wxOK | wxICON_ERROR, this );
        return;
    }

    wxFileName templateDir = wxFileName::DirName( templateVar->second );
    templateDir.AppendDir( wxS( "default" ) );

    if( !templateDir.DirExists() )
    {
        wxMessageBox( wxString::Format( _( "Default project template not found at:\n%s" ), templateDir.GetPath() ),
                      caption, wxOK | wxICON_ERROR, this );
        return;
    }

    PROJECT_TEMPLATE projectTemplate( templateDir.GetPath() );
    wxString         error;

    if( !projectTemplate.CreateProject( projectFile, &error ) )
    {
        wxMessageBox( wxString::Format( _( "Could not create new board from template:\n%s" ), error ), caption,
                      wxOK | wxICON_ERROR, this );
        return;
    }

    wxFileName relative = projectFile;
    // With the container in "/work/rack" and the name "psu", the project file lies in
    // "/work/rack/boards/psu" and the relative path starts with "boards/psu/psu.".
    relative.MakeRelativeTo( containerDir );

    SUB_PROJECT_INFO sub;
    sub.name = name;
    sub.label = name;
    // Forward slashes keep the stored path the same on every platform; the path is parsed with
    // wxPATH_UNIX again below.
    sub.relative_path = relative.GetFullPath( wxPATH_UNIX );
    sub.kind = wxS( "standard" );

    container->AddSubProject( sub );
    container->SaveToFile( containerDir, false );

    // The sub-board's file, found from the container's folder even without an open project.
    wxFileName subFile( container->ResolveSubProjectPath( sub ), wxPATH_UNIX );

    // A relative path would otherwise be resolved against the working directory of the process,
    // which need not be the container's folder.
    if( !subFile.IsAbsolute() )
        subFile.MakeAbsolute( containerDir );

    MultiBoardWriteContainerBackRef( subFile.GetFullPath(), containerFile );
    frame->RefreshProjectTree();
}
