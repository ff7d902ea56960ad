/*
 * Runs the project template selector: a list of recent templates, a panel of template tiles, and
 * an info page that takes the recent list's place once a tile is chosen. The constructor builds
 * both lists, starts the file watcher and highlights a first template. Choosing a tile goes
 * through SetWidget, which records the choice and shows the info page, and "Go Back" clears it
 * again. The selected tile and its template record are kept as a pair, and the caller reads the
 * record after the modal run. Typing in the search field starts a short timer, while a new filter
 * choice applies at once.
 */
#include <dialogs/dialog_template_selector.h>

#include <wx/fswatcher.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/settings.h>

#include <orvil_settings.h>
#include <pgm_base.h>
#include <settings_manager.h>
#include <widgets/web_page_view.h>

#include <project/project_template.h>

const wxChar* const traceTemplateSelector = wxT( "ORVIL_TEMPLATE_SELECTOR" );

namespace
{
// Must equal the number of entries that the base constructor puts into the filter choice; a saved
// choice is checked against it.
const int TEMPLATE_FILTER_COUNT = 3;

// Both timers tick on the dialog; their ids tell them apart.
const int ID_TEMPLATE_SEARCH_TIMER = wxID_HIGHEST + 1;
const int ID_TEMPLATE_REBUILD_TIMER = wxID_HIGHEST + 2;

// May return null; the callers test for that before they read or store the filter choice.
ORVIL_SETTINGS* templateSelectorSettings()
{
    return Pgm().GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>();
}
} // namespace


DIALOG_TEMPLATE_SELECTOR::DIALOG_TEMPLATE_SELECTOR( wxWindow* aParent, const wxPoint& aPos, const wxSize& aSize,
                                                    const wxString& aUserTemplatesPath,
                                                    const wxString& aSystemTemplatesPath,
                                                    const std::vector<wxString>& aRecentTemplates ) :
        DIALOG_TEMPLATE_SELECTOR_BASE( aParent, wxID_ANY, _( "Project Template Selector" ), aPos, aSize ),
        m_pageMode( 0 ),
        m_selectedWidget( nullptr ),
        m_selectedTemplate( nullptr ),
        m_userTemplatesPath( aUserTemplatesPath ),
        m_systemTemplatesPath( aSystemTemplatesPath ),
        m_recentTemplates( aRecentTemplates ),
        m_searchTimer( this, ID_TEMPLATE_SEARCH_TIMER ),
        m_rebuildTimer( this, ID_TEMPLATE_REBUILD_TIMER ),
        m_watcher( nullptr ),
        m_pageView( nullptr ),
        m_pageViewFailed( false ),
        m_infoPageFromFile( false ),
        m_ended( false )
{
    // A horizontal rate of 0 leaves vertical scrolling only. The 25-pixel vertical unit is what
    // SelectTemplateByPath divides by when it scrolls to a tile.
    m_recentScroll->SetScrollRate( 0, 25 );
    m_tilesScroll->SetScrollRate( 0, 25 );
    m_tilesScroll->SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );
    m_tilesScroll->SetMinSize( wxSize( 300, 300 ) );
    m_templatesPanel->SetMinSize( wxSize( 500, 500 ) );

    Bind( wxEVT_TIMER, [this]( wxTimerEvent& ) { ApplyFilter(); }, m_searchTimer.GetId() );
    Bind( wxEVT_TIMER, &DIALOG_TEMPLATE_SELECTOR::OnRebuildTimer, this, m_rebuildTimer.GetId() );
    Bind( wxEVT_FSWATCHER, &DIALOG_TEMPLATE_SELECTOR::OnFileSystemEvent, this );
    Bind( wxEVT_SYS_COLOUR_CHANGED, &DIALOG_TEMPLATE_SELECTOR::OnSysColourChanged, this );
    m_tilesScroll->Bind( wxEVT_SIZE, &DIALOG_TEMPLATE_SELECTOR::OnTilesPanelSize, this );

    ORVIL_SETTINGS* settings = templateSelectorSettings();

    // A saved index is used only from 0 to 2. Anything else, or missing settings, falls back to
    // entry 0, which shows all templates.
    if( settings && settings->m_TemplateFilterChoice >= 0
        && settings->m_TemplateFilterChoice < TEMPLATE_FILTER_COUNT )
    {
        m_filterChoice->SetSelection( settings->m_TemplateFilterChoice );
    }
    else
    {
        m_filterChoice->SetSelection( 0 );
    }

    // The tiles have to exist before the selection below, because SelectTemplateByPath searches
    // m_templateWidgets.
    BuildMRUList();
    BuildTemplateList();
    SetupFileWatcher();

    if( !m_recentTemplates.empty() )
        SelectTemplateByPath( m_recentTemplates.front(), true );

    // The tiles take no keyboard focus: when no template was used before, the first tile
    // ("default" comes first) starts highlighted, so that OK (or Enter) makes a project at once.
    if( m_recentTemplates.empty() && !m_templateWidgets.empty() && m_templateWidgets.front()->GetTemplate() )
    {
        // The info file lies one folder below the template, so its last folder is dropped:
        // "/t/default/meta/info.html" gives "/t/default". SelectTemplateByPath derives its paths
        // the same way, so the two strings match.
        wxFileName folder = m_templateWidgets.front()->GetTemplate()->GetHtmlFile();
        folder.RemoveLastDir();
        SelectTemplateByPath( folder.GetPath( wxPATH_GET_VOLUME ), true );
    }

    // The selections above only highlight a tile, so the dialog opens on the browsing page even
    // when a template is already selected.
    ShowPage( 0 );
    m_sdbSizerOK->SetDefault();
    finishDialogSettings();
}


DIALOG_TEMPLATE_SELECTOR::~DIALOG_TEMPLATE_SELECTOR()
{
    // Timers and watcher report to this dialog, so they stop before the tiles and records that
    // their handlers work on are taken away.
    m_searchTimer.Stop();
    m_rebuildTimer.Stop();
    destroyWatcher();

    // The tiles point at the records: they go first.
    for( TEMPLATE_WIDGET* tile : m_templateWidgets )
        tile->Destroy();

    m_templateWidgets.clear();
    m_selectedWidget = nullptr;
    m_selectedTemplate = nullptr;
    m_templates.clear();
}


void DIALOG_TEMPLATE_SELECTOR::EndModal( int aRetCode )
{
    // Set before the base class ends the modal run, so that the flag already holds while the run
    // is being left.
    m_ended = true;
    m_searchTimer.Stop();
    m_rebuildTimer.Stop();
    DIALOG_TEMPLATE_SELECTOR_BASE::EndModal( aRetCode );
}


void DIALOG_TEMPLATE_SELECTOR::PopupTileMenu( TEMPLATE_WIDGET* aTile, wxMenu& aMenu )
{
    aTile->PopupMenu( &aMenu );
}


// Swaps the recent list and the info page; the tiles stay visible beside either. A mode other than
// 0 counts as the info page.
void DIALOG_TEMPLATE_SELECTOR::ShowPage( int aMode )
{
    m_pageMode = aMode;

    if( aMode == 0 )
    {
        m_recentPanel->Show();
        m_infoPanel->Hide();
        m_backButton->Enable( false );
    }
    else
    {
        m_recentPanel->Hide();
        m_infoPanel->Show();
        m_backButton->Enable( true );
    }

    Layout();
}


void DIALOG_TEMPLATE_SELECTOR::ApplyFilter()
{
    const int      filter = m_filterChoice->GetSelection();
    const wxString search = m_searchCtrl->GetValue().Lower();

    for( TEMPLATE_WIDGET* tile : m_templateWidgets )
    {
        // The numbers follow the order of the entries in the filter choice: 0 all, 1 user, 2
        // system. With no selection (-1) no case matches and every tile is hidden.
        bool visible = filter == 0 || ( filter == 1 && tile->m_isUserTemplate )
                       || ( filter == 2 && !tile->m_isUserTemplate );

        // Both sides are lower case, so "LED" finds "Led driver". The whole description is
        // searched, not the shortened text on the tile; a tile without a record can match by its
        // description only.
        if( visible && !search.IsEmpty() )
        {
            wxString title = tile->GetTemplate() ? tile->GetTemplate()->GetTitle().Lower() : wxString();
            visible = title.Contains( search ) || tile->m_description.Lower().Contains( search );
        }

        tile->Show( visible );
    }

    // Hidden tiles give up their place in the sizer, so the scrollable area is measured again.
    m_tilesScroll->FitInside();
    m_tilesScroll->Layout();
    Layout();
}


void DIALOG_TEMPLATE_SELECTOR::OnSearchText( wxCommandEvent& aEvent )
{
    // Each keystroke starts the wait anew: three letters typed 100 ms apart run the filter once,
    // 200 ms after the last.
    m_searchTimer.Stop();
    m_searchTimer.StartOnce( 200 );
}


void DIALOG_TEMPLATE_SELECTOR::OnSearchCancel( wxCommandEvent& aEvent )
{
    // Clearing the field reports a text change; the filter must not wait for it.
    m_searchCtrl->ChangeValue( wxEmptyString );
    // Drops a wait left over from earlier typing, which would run the same filter a second time.
    m_searchTimer.Stop();
    ApplyFilter();
}


void DIALOG_TEMPLATE_SELECTOR::OnFilterChoice( wxCommandEvent& aEvent )
{
    if( ORVIL_SETTINGS* settings = templateSelectorSettings() )
        settings->m_TemplateFilterChoice = m_filterChoice->GetSelection();

    ApplyFilter();
}


// Compares whole path strings, so aPath needs the volume and no trailing separator. The first
// matching tile wins; without a match the present selection stays as it is.
void DIALOG_TEMPLATE_SELECTOR::SelectTemplateByPath( const wxString& aPath, bool aHighlightOnly )
{
    for( TEMPLATE_WIDGET* tile : m_templateWidgets )
    {
        PROJECT_TEMPLATE* tmpl = tile->GetTemplate();

        if( !tmpl )
            continue;

        wxFileName folder = tmpl->GetHtmlFile();
        folder.RemoveLastDir();

        if( folder.GetPath( wxPATH_GET_VOLUME ) != aPath )
            continue;

        if( aHighlightOnly )
        {
            // Sets the selection directly instead of through SetWidget, which would switch to the
            // info page.
            if( m_selectedWidget && m_selectedWidget != tile )
                m_selectedWidget->Unselect();

            m_selectedWidget = tile;
            m_selectedTemplate = tmpl;
            tile->Select();

            int unitX = 0;
            int unitY = 0;
            m_tilesScroll->GetScrollPixelsPerUnit( &unitX, &unitY );

            // Scroll counts in units, not pixels. With the panel at its top and a unit of 25, a
            // tile at y = 260 scrolls to unit 10, which is 250 pixels; -1 leaves the horizontal
            // position alone.
            if( unitY > 0 )
                m_tilesScroll->Scroll( -1, tile->GetPosition().y / unitY );
        }
        else
        {
            tile->SelectTemplate();
        }

        return;
    }

    wxLogTrace( traceTemplateSelector, wxS( "SelectTemplateByPath: template not found at %s" ), aPath );
}


void DIALOG_TEMPLATE_SELECTOR::SetWidget( TEMPLATE_WIDGET* aWidget )
{
    // Choosing the same tile again must not remove its highlight. Highlighting the new tile is
    // left to the caller.
    if( m_selectedWidget && m_selectedWidget != aWidget )
        m_selectedWidget->Unselect();

    m_selectedWidget = aWidget;
    m_selectedTemplate = aWidget ? aWidget->GetTemplate() : nullptr;

    ShowPage( 1 );

    if( m_selectedTemplate )
        ShowTemplateInfo( m_selectedTemplate );
}


void DIALOG_TEMPLATE_SELECTOR::OnGoBack( wxCommandEvent& aEvent )
{
    // Clears the tile and its record together, so that GetSelectedTemplate returns null after
    // going back.
    if( m_selectedWidget )
        m_selectedWidget->Unselect();

    m_selectedWidget = nullptr;
    m_selectedTemplate = nullptr;

    ShowPage( 0 );
    ShowWelcomePage();
}


bool DIALOG_TEMPLATE_SELECTOR::ensureWebView()
{
    // The view is tried once: a made view is reused, and a failure is remembered so that the error
    // is not reported for each template.
    if( m_pageView || m_pageViewFailed )
        return m_pageView != nullptr;

    wxString why;
    m_pageView = MakeWebPageView( m_webviewHost, &why );

    if( !m_pageView )
    {
        m_pageViewFailed = true;
        wxLogError( _( "The template description cannot be shown: %s" ), why );
        return false;
    }

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    sizer->Add( m_pageView->GetWindow(), 1, wxEXPAND, 0 );
    m_webviewHost->SetSizer( sizer );
    m_webviewHost->Layout();

    m_pageView->SetOnLoaded(
            [this]()
            {
                onPageLoaded();
            } );

    return true;
}


void DIALOG_TEMPLATE_SELECTOR::sizeTiles()
{
    const int width = m_tilesScroll->GetClientSize().x;

    // Before the first layout the panel may have no width yet; the tiles then wait for its next
    // size event.
    if( width < 1 )
        return;

    for( TEMPLATE_WIDGET* tile : m_templateWidgets )
    {
        // The event carries only a width, -1 leaving the height open. ProcessEvent runs the tile's
        // handler at once, so FitInside below measures the tiles after they have reacted.
        wxSizeEvent event( wxSize( width, -1 ), tile->GetId() );
        event.SetEventObject( tile );
        tile->GetEventHandler()->ProcessEvent( event );
    }

    m_tilesScroll->FitInside();
}


void DIALOG_TEMPLATE_SELECTOR::OnTilesPanelSize( wxSizeEvent& aEvent )
{
    // Lets the scrolled window do its own size handling as well.
    aEvent.Skip();
    sizeTiles();
}


void DIALOG_TEMPLATE_SELECTOR::OnSysColourChanged( wxSysColourChangedEvent& aEvent )
{
    aEvent.Skip();

    const wxColour face = wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE );
    m_tilesScroll->SetBackgroundColour( face );

    for( TEMPLATE_WIDGET* tile : m_templateWidgets )
    {
        // The selected tile keeps the highlight colour, read anew because it belongs to the
        // colours that may have changed.
        tile->SetBackgroundColour( tile->m_selected ? wxSystemSettings::GetColour( wxSYS_COLOUR_HIGHLIGHT ) : face );
        tile->Refresh();
    }

    for( TEMPLATE_MRU_WIDGET* entry : m_recentWidgets )
    {
        entry->SetBackgroundColour( face );
        entry->Refresh();
    }

    m_tilesScroll->Refresh();
    m_recentScroll->Refresh();
}
