/*
 * Maintains a list of file names, most recent first, and keeps the menus showing it in step. The
 * base class stores the names and inserts the menu items; the code here takes away the trailing
 * clear items before an insertion, puts them back afterwards and rewrites the entry labels.
 * Loading, clearing and lowering the maximum go through the add and remove methods, so attached
 * menus follow those changes.
 */
#include <file_history.h>

#include <algorithm>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <app_settings.h>


FILE_HISTORY::FILE_HISTORY( size_t aMaxFiles, int aBaseFileId, int aClearId, const wxString& aClearText ) :
        wxFileHistory( std::min( aMaxFiles, MAX_FILES ), aBaseFileId ),
        m_clearId( aClearId ),
        m_clearText( aClearText )
{
    // One form for every entry: the name in the label, the full path in the help text.
    SetMenuPathStyle( wxFH_PATH_SHOW_NEVER );
}


void FILE_HISTORY::Load( const APP_SETTINGS_BASE& aSettings )
{
    ClearFileHistory();

    const std::vector<wxString>& files = aSettings.m_System.files;

    // Each added file goes to index 0, so the stored list is walked from its end: A, B, C is added
    // as C, B, A, which leaves A at index 0.
    for( auto it = files.rbegin(); it != files.rend(); ++it )
        AddFileToHistory( *it );
}


void FILE_HISTORY::Load( const std::vector<wxString>& aList )
{
    ClearFileHistory();

    for( const wxString& file : aList )
        AddFileToHistory( file );
}


void FILE_HISTORY::Save( APP_SETTINGS_BASE* aSettings )
{
    Save( &aSettings->m_System.files );
}


// Index 0 is written first, the order that the Load taking settings expects. The Load taking a
// vector would reverse this list.
void FILE_HISTORY::Save( std::vector<wxString>* aList )
{
    aList->clear();

    for( size_t i = 0; i < GetCount(); ++i )
        aList->push_back( GetHistoryFile( i ) );
}


void FILE_HISTORY::SetMaxFiles( size_t aMaxFiles )
{
    m_fileMaxFiles = std::min( aMaxFiles, MAX_FILES );

    // Dropping from the end leaves the index and menu id of the remaining entries alone: cutting
    // five entries to three removes index 4, then 3.
    while( GetCount() > m_fileMaxFiles )
        RemoveFileFromHistory( GetCount() - 1 );
}


void FILE_HISTORY::AddFileToHistory( const wxString& aFile )
{
    // The base class appends new items at the end of a menu, so the clear items must go first or
    // files would land below them. "No Files" goes too, and comes back only if the list is still
    // empty.
    for( wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext() )
        removeClearItem( static_cast<wxMenu*>( node->GetData() ) );

    // The toolkit's list would take one entry beyond a maximum of 0.
    if( m_fileMaxFiles > 0 )
        wxFileHistory::AddFileToHistory( aFile );

    for( wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext() )
    {
        addClearItem( static_cast<wxMenu*>( node->GetData() ) );
        setEntryTexts( static_cast<wxMenu*>( node->GetData() ) );
    }
}


void FILE_HISTORY::RemoveFileFromHistory( size_t aIndex )
{
    wxFileHistory::RemoveFileFromHistory( aIndex );

    // Entries behind the removed one move up an index, so their numbers have to be rewritten.
    for( wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext() )
        setEntryTexts( static_cast<wxMenu*>( node->GetData() ) );
}


void FILE_HISTORY::AddFilesToMenu( wxMenu* aMenu )
{
    removeClearItem( aMenu );
    wxFileHistory::AddFilesToMenu( aMenu );
    addClearItem( aMenu );
    setEntryTexts( aMenu );
}


void FILE_HISTORY::setEntryTexts( wxMenu* aMenu )
{
    // The toolkit shows some entries with their folder and some without, depending on how the
    // menu was filled: every entry is labelled here the same way.
    for( size_t i = 0; i < GetCount(); ++i )
    {
        wxMenuItem* item = aMenu->FindChildItem( GetBaseId() + static_cast<int>( i ) );

        if( !item )
            continue;

        const wxFileName file( GetHistoryFile( i ) );
        wxString         name = file.GetFullName();
        // A single & marks the access key in a menu label, so one in a file name is doubled to
        // show as itself. Entry 0 named R&D.txt becomes "&1 R&&D.txt".
        name.Replace( wxS( "&" ), wxS( "&&" ) );

        item->SetItemLabel( wxString::Format( wxS( "&%d %s" ), static_cast<int>( i + 1 ), name ) );
        item->SetHelp( file.GetFullPath() );
    }
}


// Only the existing item changes, not m_clearText. The next rebuild of the clear items would bring
// the old label back unless SetClearText is called as well.
void FILE_HISTORY::UpdateClearText( wxMenu* aMenu, const wxString& aClearText )
{
    size_t      position = 0;
    wxMenuItem* clearItem = aMenu->FindChildItem( m_clearId, &position );

    if( clearItem && position >= 2 )
        clearItem->SetItemLabel( aClearText );
}


void FILE_HISTORY::ClearFileHistory()
{
    while( GetCount() > 0 )
        RemoveFileFromHistory( 0 );
}


SELECTION_CONDITION FILE_HISTORY::NotEmptyCondition() const
{
    return [this]( const SELECTION& )
    {
        return GetCount() > 0;
    };
}


void FILE_HISTORY::removeClearItem( wxMenu* aMenu )
{
    size_t      position = 0;
    wxMenuItem* clearItem = aMenu->FindChildItem( m_clearId, &position );

    if( clearItem )
    {
        // The separator sits directly before the clear item: with one file at position 0 and the
        // clear item at 2, it is at 1.
        if( position >= 2 )
            aMenu->Destroy( aMenu->FindItemByPosition( position - 1 ) );

        aMenu->Destroy( clearItem );
    }

    if( wxMenuItem* noFiles = aMenu->FindChildItem( NO_FILES_ID ) )
        aMenu->Destroy( noFiles );
}


void FILE_HISTORY::addClearItem( wxMenu* aMenu )
{
    if( GetCount() == 0 )
    {
        wxMenuItem* noFiles = aMenu->Append( NO_FILES_ID, _( "No Files" ), wxEmptyString );
        noFiles->Enable( false );
    }

    aMenu->AppendSeparator();
    aMenu->Append( m_clearId, m_clearText, wxEmptyString );
}
