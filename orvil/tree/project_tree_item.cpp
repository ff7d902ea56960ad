/*
 * Holds the data behind one entry of the project tree, a path and its kind, and carries out state
 * display, deletion and renaming for it. CanDelete is the common gate for Delete and Rename, so a
 * protected kind can be neither trashed nor renamed. Separately, CollectSheetFiles follows the
 * sheet references in schematic files recursively and gathers the files they reach.
 */
#include "project_tree_item.h"

#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/convauto.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>
#include <wx/treectrl.h>

#include <display_error.h>
#include <qoplatform/environment.h>

#include "project_tree.h"
#include "project_tree_pane.h"
#include "tree_shown_entries.h"


PROJECT_TREE_ITEM::PROJECT_TREE_ITEM( TREE_FILE_TYPE aType, const wxString& aFullPath, wxTreeCtrl* aParent ) :
        m_type( aType ),
        m_file( aFullPath ),
        m_isProjectRoot( false ),
        m_childrenLoaded( false ),
        m_parent( aParent ),
        m_state( 0 )
{
}


// A directory is its own answer: /p/out gives /p/out, and so does the file /p/out/a.txt.
wxString PROJECT_TREE_ITEM::GetDir() const
{
    if( m_type == TREE_FILE_TYPE::DIRECTORY )
        return m_file;

    return wxFileName( m_file ).GetPath( wxPATH_GET_VOLUME );
}


// Lists the protected kinds. A new TREE_FILE_TYPE falls to the default and can be deleted and
// renamed unless it is added here.
bool PROJECT_TREE_ITEM::CanDelete() const
{
    switch( m_type )
    {
    case TREE_FILE_TYPE::LEGACY_PROJECT:
    case TREE_FILE_TYPE::PROJECT:
    case TREE_FILE_TYPE::LEGACY_SCHEMATIC:
    case TREE_FILE_TYPE::SCHEMATIC:
    case TREE_FILE_TYPE::LEGACY_PCB:
    case TREE_FILE_TYPE::PCB:
    case TREE_FILE_TYPE::DIRECTORY:
    case TREE_FILE_TYPE::DRAWING_SHEET:
    case TREE_FILE_TYPE::FOOTPRINT:
    case TREE_FILE_TYPE::LEGACY_SYMBOL_LIB:
    case TREE_FILE_TYPE::SYMBOL_LIB:
    case TREE_FILE_TYPE::DESIGN_RULES:
        return false;

    default:
        return true;
    }
}


int CompareProjectTreeItems( const PROJECT_TREE_ITEM* aFirst, const PROJECT_TREE_ITEM* aSecond )
{
    // Without data on both sides there is nothing to order by, so the two count as equal.
    if( !aFirst || !aSecond )
        return 0;

    return CompareTreeOrder( aFirst->GetType() == TREE_FILE_TYPE::DIRECTORY, aFirst->IsProjectRoot(),
                             aFirst->GetFileName(), aSecond->GetType() == TREE_FILE_TYPE::DIRECTORY,
                             aSecond->IsProjectRoot(), aSecond->GetFileName() );
}


void PROJECT_TREE_ITEM::SetState( int aState )
{
    if( aState < 0 || !m_parent )
        return;

    // Must run before the image count is read: with no icons loaded the count is 0 and even state
    // 0 would be turned away.
    if( auto* tree = dynamic_cast<PROJECT_TREE*>( m_parent ) )
        tree->EnsureIcons();

    const int kinds = 32;

    // Images are counted in blocks of 32, one block per state, and a state whose block is not
    // fully loaded changes nothing. With 32 images, state 0 needs 32 and passes, while state 1
    // would need 64.
    if( ( aState + 1 ) * kinds > m_parent->GetImageCount() )
        return;

    m_state = aState;

    // Kinds count from 1 and images from 0: PDF is kind 10, so in state 0 it shows image 9.
    int image = static_cast<int>( m_type ) - 1 + kinds * aState;
    m_parent->SetItemImage( GetId(), image, wxTreeItemIcon_Normal );
    m_parent->SetItemImage( GetId(), image, wxTreeItemIcon_Selected );
}


void PROJECT_TREE_ITEM::Delete()
{
    if( !CanDelete() )
        return;

    wxString error;

    if( QOPLATFORM::ENV::SendToTrash( m_file, error ) )
    {
        // Deleting the tree entry destroys this object.
        if( m_parent && GetId().IsOk() )
            m_parent->Delete( GetId() );

        // Nothing may touch a member after the entry has been deleted.
        return;
    }

    DisplayErrorMessage( m_parent, wxString::Format( _( "Can not move '%s' to trash." ), m_file ), error );
}


// Renames the file on disk only; m_file and the tree entry are not changed here. An empty,
// unchanged or protected name returns false without a message.
bool PROJECT_TREE_ITEM::Rename( const wxString& aNewName, bool aCheckType )
{
    if( !CanDelete() || aNewName.IsEmpty() )
        return false;

    // Directories were already refused by CanDelete, so this is the folder that contains the file.
    wxString dir = GetDir();
    wxString newPath = dir.IsEmpty() ? aNewName : dir + wxFileName::GetPathSeparator() + aNewName;

    if( newPath == m_file )
        return false;

    wxString ext = PROJECT_TREE_PANE::fileTypeExtension( m_type ).Lower();

    // The dot is part of the comparison, so for "txt" the name "notestxt" still raises the
    // question. Case is ignored.
    if( aCheckType && !ext.IsEmpty() && !newPath.Lower().EndsWith( wxS( "." ) + ext ) )
    {
        wxMessageDialog question( m_parent,
                                  _( "Changing file extension will change file type.\nDo you want to continue ?" ),
                                  _( "Rename File" ), wxYES_NO | wxICON_QUESTION );

        if( question.ShowModal() != wxID_YES )
            return false;
    }

    bool renamed;

    {
        wxLogNull quiet; // the failure is shown below
        // An existing target is never overwritten. Links are not followed, so even a link to a
        // missing file counts as taken.
        renamed = !wxFileName::Exists( newPath, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW )
                  && wxRenameFile( m_file, newPath, false );
    }

    if( !renamed )
    {
        wxMessageDialog box( m_parent, _( "Unable to rename file ... " ), _( "Permission denied" ), wxOK | wxICON_ERROR );
        box.ShowModal();
        return false;
    }

    return true;
}


namespace
{
/// The bytes of aPath when it is a regular file; false for anything else (a pipe is never waited
/// on) and for a file that cannot be read.
bool readRegularFile( const wxString& aPath, std::string& aBytes )
{
    // O_NONBLOCK lets the open return at once on a pipe without a writer.
    int fd = open( aPath.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC );

    if( fd < 0 )
        return false;

    struct stat info;
    // The type is checked on the open descriptor, so it applies to the very file that is read.
    bool        ok = fstat( fd, &info ) == 0 && S_ISREG( info.st_mode );

    if( ok )
    {
        char    buffer[65536];
        ssize_t got;

        while( ( got = read( fd, buffer, sizeof( buffer ) ) ) > 0 )
            aBytes.append( buffer, static_cast<size_t>( got ) );

        // read gives 0 at the end of the file and a negative value on an error. After an error
        // aBytes may hold part of the file, so it must not be used.
        ok = got == 0;
    }

    close( fd );
    return ok;
}
} // namespace


// Adds aFileName and the sheets below it to aSheets.
void CollectSheetFiles( const wxString& aFileName, std::set<wxString>& aSheets )
{
    // The set also records what was visited: a sheet that refers back to its parent stops here,
    // and one used twice is read once. The name goes in before reading, so an unreadable file is
    // listed too.
    if( !aSheets.insert( aFileName ).second )
        return;

    std::string bytes;

    if( !readRegularFile( aFileName, bytes ) )
        return;

    wxString text( bytes.data(), wxConvAuto(), bytes.size() );
    wxString dir = wxFileName( aFileName ).GetPath( wxPATH_GET_VOLUME );

    // Compiled once for all calls. The line (property "Sheetfile" "sub/a.sch" yields sub/a.sch;
    // the three parts must stand on one line, and only the first match in a line counts.
    static const std::regex sheetFile( R"re(\(property\s+"Sheetfile"\s+"([^"]+)")re" );

    wxStringTokenizer lines( text, wxS( "\r\n" ), wxTOKEN_STRTOK );

    while( lines.HasMoreTokens() )
    {
        std::string line = lines.GetNextToken().utf8_string();
        std::smatch match;

        if( !std::regex_search( line, match, sheetFile ) )
            continue;

        wxFileName sheet( wxString::FromUTF8( match[1].str() ) );

        // A relative name is resolved against the folder of the file that mentions it, not the top
        // one: b.sch named in /p/sub/a.sch means /p/sub/b.sch.
        if( !sheet.IsAbsolute() )
            sheet.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, dir );

        // A reference to a missing file is left out of the set.
        if( sheet.FileExists() )
            CollectSheetFiles( sheet.GetFullPath(), aSheets );
    }
}
