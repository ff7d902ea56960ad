/*
 * Shows commits as rows of a list control that is created on demand. The timer asks the folder
 * callback for the project and passes the answer to RefreshHistory, which rereads the whole log
 * and refills the list. Row n of the list and m_commits[n] are the same commit; the tooltip and
 * context menu handlers rely on that, so both must be changed together.
 */
#include <history/local_history_pane.h>

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{
const int REFRESH_PERIOD_MS = 10000;
}


LOCAL_HISTORY_PANE::LOCAL_HISTORY_PANE( wxWindow* aFrame, PROJECT_FOLDER_FN aProjectFolder,
                                        RESTORE_FN aRestoreCommit ) :
        wxPanel( aFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER ),
        m_projectFolder( std::move( aProjectFolder ) ),
        m_restoreCommit( std::move( aRestoreCommit ) ),
        m_list( nullptr ),
        m_refreshTimer( this )
{
    // The sizer has to exist before ensureList runs, which adds the list to it.
    SetSizer( new wxBoxSizer( wxVERTICAL ) );
    Bind( wxEVT_TIMER, &LOCAL_HISTORY_PANE::OnRefreshTimer, this, m_refreshTimer.GetId() );

    // A pane shown before its first refresh shows the list's headings at once.
    Bind( wxEVT_SHOW,
          [this]( wxShowEvent& aEvent )
          {
              if( aEvent.IsShown() )
                  ensureList();

              // Skipping lets other handlers of the show event run too.
              aEvent.Skip();
          } );

    m_refreshTimer.Start( REFRESH_PERIOD_MS );
}


void LOCAL_HISTORY_PANE::ensureList()
{
    // Reached from the show handler and from each refresh that gets past the visibility test, so a
    // second call must not create another list.
    if( m_list )
        return;

    m_list = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL );
    m_list->AppendColumn( _( "Title" ), wxLIST_FORMAT_LEFT, 200 );
    m_list->AppendColumn( _( "Time" ), wxLIST_FORMAT_LEFT, 150 );

    GetSizer()->Add( m_list, 1, wxEXPAND, 0 );
    Layout();

    m_list->Bind( wxEVT_MOTION, &LOCAL_HISTORY_PANE::OnListMotion, this );
    m_list->Bind( wxEVT_LIST_ITEM_RIGHT_CLICK, &LOCAL_HISTORY_PANE::OnRightClick, this );
}


LOCAL_HISTORY_PANE::~LOCAL_HISTORY_PANE()
{
    m_refreshTimer.Stop();
}


void LOCAL_HISTORY_PANE::RefreshHistory( const wxString& aProjectPath )
{
    // Spares reading the repository on timer ticks while nobody can see the result.
    if( !IsShownOnScreen() )
        return;

    ensureList();
    // Rows and commits are emptied together, so an empty log leaves neither behind.
    m_list->DeleteAllItems();
    m_commits.clear();

    std::vector<HISTORY_ENTRY> entries = ReadHistoryLog( aProjectPath );
    wxDateTime                 now = wxDateTime::Now();

    for( HISTORY_ENTRY& entry : entries )
    {
        // Inserting at the current count appends, which keeps the row number equal to the entry's
        // index in m_commits.
        long row = m_list->InsertItem( m_list->GetItemCount(), HistoryTitle( entry.message ) );
        m_list->SetItem( row, 1, HistoryTimeText( entry.time, now ) );

        if( entry.summary.StartsWith( wxS( "Autosave" ) ) )
            m_list->SetItemTextColour( row, wxSystemSettings::GetColour( wxSYS_COLOUR_GRAYTEXT ) );
        else if( entry.summary.StartsWith( wxS( "Backup" ) ) )
            m_list->SetItemTextColour( row, wxColour( 80, 120, 200, wxALPHA_OPAQUE ) );

        // Moving empties the entry's texts, so this comes after their last use.
        m_commits.push_back( std::move( entry ) );
    }
}


void LOCAL_HISTORY_PANE::OnListMotion( wxMouseEvent& aEvent )
{
    int  flags = 0;
    // The handler is bound to the list itself, so the position is already in the list's
    // coordinates. HitTest gives a negative row when the pointer is over no item.
    long row = m_list->HitTest( aEvent.GetPosition(), flags );

    if( row < 0 || row >= static_cast<long>( m_commits.size() ) )
    {
        m_list->UnsetToolTip();
    }
    else
    {
        wxString tip = HistoryTooltip( m_commits[row] );

        // Replacing an equal tooltip would restart it while the pointer moves within one row.
        if( tip != m_list->GetToolTipText() )
            m_list->SetToolTip( tip );
    }

    aEvent.Skip();
}


void LOCAL_HISTORY_PANE::OnRightClick( wxListEvent& aEvent )
{
    long row = aEvent.GetIndex();

    if( row < 0 || row >= static_cast<long>( m_commits.size() ) )
        return;

    // The timer may rebuild the list while the menu is open: keep the hash of the clicked row.
    wxString hash = m_commits[row].hash;

    wxMenu      menu;
    wxMenuItem* item = menu.Append( wxID_ANY, _( "Restore Commit" ) );

    // wxID_ANY made wxWidgets choose an id, so the binding asks the item for it.
    menu.Bind(
            wxEVT_MENU,
            [this, hash]( wxCommandEvent& )
            {
                if( m_restoreCommit )
                    m_restoreCommit( hash );
            },
            item->GetId() );

    // Returns once the menu has closed, so the local menu lives long enough for its handler.
    PopupMenu( &menu );
}


void LOCAL_HISTORY_PANE::OnRefreshTimer( wxTimerEvent& aEvent )
{
    // An empty folder yields no entries, so a visible list is cleared when no project is open.
    RefreshHistory( m_projectFolder ? m_projectFolder() : wxString() );
}
