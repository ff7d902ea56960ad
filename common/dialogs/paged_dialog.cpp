/*
 * Runs a dialog built around a tree of pages. TransferDataToWindow() sizes the tree and opens the
 * page remembered for the dialog's title. From then on a page change by the user first passes
 * onPageChanging(), which may veto it, and then onPageChanged(), which moves on from empty group
 * nodes, updates the reset button and refits the dialog. Two process-wide maps keyed by title
 * carry the last page from the destructor, or from SetInitialPage(), to the next dialog of that
 * title. Pages can find their dialog with GetDialog() and show bad input with ReportPageError().
 */
#include <dialogs/paged_dialog.h>

#include <algorithm>
#include <map>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <dialogs/resettable_panel.h>
#include <dialogs/wx_treebook.h>
#include <launch_external.h>
#include <paths.h>
#include <qoui.h>
#include <widgets/wx_infobar.h>
#include <widgets/wx_panel.h>

namespace
{
// Page shown last and its parent page, by dialog title, for the life of the process.
std::map<wxString, wxString> g_lastPage;
std::map<wxString, wxString> g_lastParentPage;

// Limits for the minimum size that fitToCurrentPage() sets, not for the dialog itself, which may
// be larger. std::clamp needs each minimum to be no greater than its maximum.
constexpr int MIN_WIDTH = 600;
constexpr int MAX_WIDTH = 1500;
constexpr int MIN_HEIGHT = 500;
constexpr int MAX_HEIGHT = 900;
} // namespace


PAGED_DIALOG::PAGED_DIALOG( wxWindow* aParent, const wxString& aTitle, bool aShowReset,
                            bool aShowOpenFolder, const wxString& aAuxiliaryAction,
                            const wxSize& aInitialSize ) :
        DIALOG_SHIM( aParent, wxID_ANY, aTitle, wxDefaultPosition, aInitialSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxDialogNameStr ),
        m_treebook( nullptr ),
        m_auxiliaryActionButton( nullptr ),
        m_resetButton( nullptr ),
        m_openPrefsDirButton( nullptr ),
        m_infoBar( nullptr ),
        m_title( aTitle ),
        m_buttonsSizer( nullptr )
{
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );
    SetSizer( mainSizer );

    m_infoBar = new WX_INFOBAR( this, nullptr, wxID_ANY );
    mainSizer->Add( m_infoBar, 0, wxEXPAND, 0 );

    WX_PANEL* treebookPanel = new WX_PANEL( this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxTAB_TRAVERSAL | wxBORDER_NONE, wxEmptyString );
    treebookPanel->SetBorderSides( false, false, false, true );
    wxBoxSizer* treebookSizer = new wxBoxSizer( wxVERTICAL );
    treebookPanel->SetSizer( treebookSizer );

    m_treebook = new WX_TREEBOOK( treebookPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                  wxEmptyString );
    m_treebook->SetFont( QOUI::GetControlFont( this ) );
    m_treebook->SetFitToCurrentPage( true );

    wxTreeCtrl* tree = m_treebook->GetTreeCtrl();
    tree->SetWindowStyleFlag( ( tree->GetWindowStyleFlag() & ~wxBORDER_MASK ) | wxBORDER_NONE );

    treebookSizer->Add( m_treebook, 1, wxEXPAND | wxBOTTOM, 2 );
    mainSizer->Add( treebookPanel, 1, wxEXPAND, 0 );

    m_buttonsSizer = new wxBoxSizer( wxHORIZONTAL );

    if( aShowReset )
    {
        m_resetButton = new wxButton( this, wxID_ANY, _( "Reset to Defaults" ) );
        m_buttonsSizer->Add( m_resetButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );
    }

    if( aShowOpenFolder )
    {
        m_openPrefsDirButton = new wxButton( this, wxID_ANY, _( "Open Preferences Directory" ) );
        m_buttonsSizer->Add( m_openPrefsDirButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );
    }

    if( !aAuxiliaryAction.IsEmpty() )
    {
        m_auxiliaryActionButton = new wxButton( this, wxID_ANY, aAuxiliaryAction );
        m_buttonsSizer->Add( m_auxiliaryActionButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );
    }

    m_buttonsSizer->AddStretchSpacer();

    wxStdDialogButtonSizer* standardButtons = new wxStdDialogButtonSizer();
    standardButtons->AddButton( new wxButton( this, wxID_OK ) );
    standardButtons->AddButton( new wxButton( this, wxID_CANCEL ) );
    standardButtons->Realize();
    m_buttonsSizer->Add( standardButtons, 1, 0, 5 );

    mainSizer->Add( m_buttonsSizer, 0, wxEXPAND | wxALL, 5 );

    SetupStandardButtons();
    m_DialogKey = std::string( aTitle.mb_str( wxConvLibc ) );

    if( m_auxiliaryActionButton )
        m_auxiliaryActionButton->Bind( wxEVT_BUTTON, &PAGED_DIALOG::onAuxiliaryAction, this );

    if( m_resetButton )
        m_resetButton->Bind( wxEVT_BUTTON, &PAGED_DIALOG::onResetButton, this );

    if( m_openPrefsDirButton )
        m_openPrefsDirButton->Bind( wxEVT_BUTTON, &PAGED_DIALOG::onOpenPreferencesButton, this );

    m_treebook->Bind( wxEVT_CHAR_HOOK, &PAGED_DIALOG::onCharHook, this );
    m_treebook->Bind( wxEVT_TREEBOOK_PAGE_CHANGED, &PAGED_DIALOG::onPageChanged, this );
    m_treebook->Bind( wxEVT_TREEBOOK_PAGE_CHANGING, &PAGED_DIALOG::onPageChanging, this );
}


PAGED_DIALOG::~PAGED_DIALOG()
{
    // The child windows live until the base class destructors run, so the treebook can still be
    // asked here. Closing without a selection stores empty captions, and the next dialog of this
    // title then falls back to its first page.
    wxString page;
    wxString parentPage;
    int      selected = m_treebook->GetSelection();

    if( selected != wxNOT_FOUND )
    {
        page = m_treebook->GetPageText( selected );

        int parent = m_treebook->GetPageParent( selected );

        if( parent != wxNOT_FOUND )
            parentPage = m_treebook->GetPageText( parent );
    }

    g_lastPage[m_title] = page;
    g_lastParentPage[m_title] = parentPage;

    if( m_auxiliaryActionButton )
        m_auxiliaryActionButton->Unbind( wxEVT_BUTTON, &PAGED_DIALOG::onAuxiliaryAction, this );

    if( m_resetButton )
        m_resetButton->Unbind( wxEVT_BUTTON, &PAGED_DIALOG::onResetButton, this );

    if( m_openPrefsDirButton )
        m_openPrefsDirButton->Unbind( wxEVT_BUTTON, &PAGED_DIALOG::onOpenPreferencesButton, this );

    // Unbound before the base class destroys the children, so that events sent while the pages are
    // torn down cannot reach a PAGED_DIALOG whose own part is already gone.
    m_treebook->Unbind( wxEVT_CHAR_HOOK, &PAGED_DIALOG::onCharHook, this );
    m_treebook->Unbind( wxEVT_TREEBOOK_PAGE_CHANGED, &PAGED_DIALOG::onPageChanged, this );
    m_treebook->Unbind( wxEVT_TREEBOOK_PAGE_CHANGING, &PAGED_DIALOG::onPageChanging, this );
}


void PAGED_DIALOG::SetInitialPage( const wxString& aPage, const wxString& aParentPage )
{
    // Replaces what the last dialog of this title left. TransferDataToWindow() reads it, so a call
    // after that has no effect on the open dialog, and the destructor overwrites it with the page
    // shown at closing.
    g_lastPage[m_title] = aPage;
    g_lastParentPage[m_title] = aParentPage;
}


PAGED_DIALOG* PAGED_DIALOG::GetDialog( wxWindow* aWindow )
{
    for( wxWindow* window = aWindow; window; window = window->GetParent() )
    {
        if( PAGED_DIALOG* dialog = dynamic_cast<PAGED_DIALOG*>( window ) )
            return dialog;
    }

    return nullptr;
}


bool PAGED_DIALOG::TransferDataToWindow()
{
    wxTreeCtrl* tree = m_treebook->GetTreeCtrl();

    // Size the tree to its captions, with room for a scroll bar.
    tree->InvalidateBestSize();

    for( size_t i = 0; i < m_treebook->GetPageCount(); ++i )
    {
        if( wxWindow* page = m_treebook->GetPage( i ) )
            page->Layout();
    }

    m_treebook->Layout();
    m_treebook->Fit();

    tree->SetMinSize( wxSize( tree->GetSize().x + 20, tree->GetSize().y ) );
    m_treebook->Layout();

    if( !DIALOG_SHIM::TransferDataToWindow() )
        return false;

    // operator[] adds an empty entry for a title not seen before, and std::map keeps both
    // references valid when other titles are added.
    const wxString& lastPage = g_lastPage[m_title];
    const wxString& lastParentPage = g_lastParentPage[m_title];
    int             pageCount = static_cast<int>( m_treebook->GetPageCount() );
    int             initialPage = wxNOT_FOUND;

    auto matches = [&]( int aPage, bool aTopLevelOnly )
    {
        if( m_treebook->GetPageText( aPage ) != lastPage )
            return false;

        int parent = m_treebook->GetPageParent( aPage );

        if( !lastParentPage.IsEmpty() )
            return parent != wxNOT_FOUND && m_treebook->GetPageText( parent ) == lastParentPage;

        return !aTopLevelOnly || parent == wxNOT_FOUND;
    };

    // Without a parent caption a top-level page of that caption comes first: a page closed at the
    // top level must not reopen as a group's page of the same caption.
    for( bool topLevelOnly : { true, false } )
    {
        // Suppose "Grid" is at index 2 inside a group and at index 5 on the top level. With no
        // parent remembered, the first pass rejects 2 and takes 5; without a page 5, the second
        // pass would take 2. The test of initialPage ends the search at the first match.
        for( int i = 0; i < pageCount && initialPage == wxNOT_FOUND; ++i )
        {
            if( matches( i, topLevelOnly ) )
                initialPage = i;
        }
    }

    if( initialPage == wxNOT_FOUND )
        initialPage = 0;

    // A dialog without pages has nothing to select.
    if( pageCount > 0 )
    {
        // SetSelection() sends the changing and changed events when the page differs from the
        // current one, so onPageChanged() fits the dialog as well; ChangeSelection() would send
        // none.
        m_treebook->SetSelection( initialPage );
        UpdateResetButton( initialPage );
    }

    return true;
}


bool PAGED_DIALOG::TransferDataFromWindow()
{
    return DIALOG_SHIM::TransferDataFromWindow();
}


void PAGED_DIALOG::UpdateResetButton( int aPage )
{
    wxWindow* page = m_treebook->ResolvePage( aPage );

    if( !m_resetButton )
        return;

    if( page && ( page->GetWindowStyle() & RESETTABLE_STYLE ) )
    {
        wxString name = m_treebook->GetPageText( aPage );

        // Shown as the text itself, not as a mnemonic.
        name.Replace( wxS( "&" ), wxS( "&&" ) );

        // For "Pads & Vias" the label is set as "Reset Pads && Vias to Defaults", which the button
        // draws with a single ampersand.
        m_resetButton->SetLabel( wxString::Format( _( "Reset %s to Defaults" ), name ) );
        m_resetButton->SetToolTip( page->GetHelpTextAtPoint( RESET_TOOLTIP_QUERY_POINT,
                                                             wxHelpEvent::Origin_Unknown ) );
        m_resetButton->Enable();
    }
    else
    {
        m_resetButton->SetLabel( _( "Reset to Defaults" ) );
        m_resetButton->SetToolTip( wxEmptyString );
        m_resetButton->Disable();
    }

    m_resetButton->GetParent()->Layout();
}


void PAGED_DIALOG::onAuxiliaryAction( wxCommandEvent& aEvent )
{
    aEvent.Skip();
}


void PAGED_DIALOG::onResetButton( wxCommandEvent& aEvent )
{
    int selected = m_treebook->GetSelection();

    if( selected == wxNOT_FOUND )
        return;

    wxWindow* page = m_treebook->ResolvePage( selected );

    if( !page )
        return;

    // The dialog resets nothing itself: it sends a button event with ID_RESET_PANEL to the page,
    // whose handler has run by the time ProcessEvent() returns.
    wxCommandEvent resetEvent( wxEVT_BUTTON, ID_RESET_PANEL );
    page->GetEventHandler()->ProcessEvent( resetEvent );
}


void PAGED_DIALOG::onOpenPreferencesButton( wxCommandEvent& aEvent )
{
    LaunchExternal( PATHS::GetUserSettingsPath() );
}


// Guards the page being left. Validate() runs first, and its failure keeps
// TransferDataFromWindow() from being called; either failure vetoes the change, so the user stays
// on the page. The very first selection leaves no page and passes unchecked.
void PAGED_DIALOG::onPageChanging( wxBookCtrlEvent& aEvent )
{
    int oldPage = aEvent.GetOldSelection();

    if( oldPage == wxNOT_FOUND )
        return;

    wxWindow* page = m_treebook->GetPage( oldPage );

    wxASSERT( page );

    if( !page )
        return;

    // The page's values reach the settings as soon as the user leaves it.
    if( !page->Validate() || !page->TransferDataFromWindow() )
        aEvent.Veto();
}


void PAGED_DIALOG::onPageChanged( wxBookCtrlEvent& aEvent )
{
    int selected = aEvent.GetSelection();

    if( selected == wxNOT_FOUND )
        return;

    // An empty group node that shows its sub-pages hands the selection to its first sub-page.
    wxWindow* page = m_treebook->GetPage( selected );

    // Sub-pages follow their parent in index order, so with an expanded empty group at index 3 its
    // first sub-page is 4. A collapsed group keeps the selection.
    if( page && page->GetChildren().IsEmpty()
            && selected + 1 < static_cast<int>( m_treebook->GetPageCount() )
            && m_treebook->IsNodeExpanded( selected ) )
    {
        // ChangeSelection() sends no page events, so this handler is not entered again, and
        // selected has to be advanced by hand for the button update below.
        m_treebook->ChangeSelection( selected + 1 );
        selected++;
    }

    UpdateResetButton( selected );

    fitToCurrentPage();

    // The page tree takes its final width only once the dialog is on screen: fit again then.
    CallAfter(
            [this]()
            {
                if( !IsBeingDeleted() )
                    fitToCurrentPage();
            } );
}


void PAGED_DIALOG::fitToCurrentPage()
{
    // Fit the dialog around the current page within fixed bounds.
    m_treebook->InvalidateBestSize();
    m_treebook->GetTreeCtrl()->InvalidateBestSize();
    SetMinSize( wxDefaultSize );

    wxSize minSize = GetBestSize();
    // A best size of 1800 x 400 gives a minimum of 1500 x 500.
    minSize.x = std::clamp( minSize.x, MIN_WIDTH, MAX_WIDTH );
    minSize.y = std::clamp( minSize.y, MIN_HEIGHT, MAX_HEIGHT );
    SetMinSize( minSize );

    wxSize currentSize = GetSize();

    // The dialog only grows: 1200 x 450 with a minimum of 900 x 620 becomes 1200 x 620, and moving
    // to a smaller page leaves its size alone.
    if( currentSize.x < minSize.x || currentSize.y < minSize.y )
        SetSize( std::max( currentSize.x, minSize.x ), std::max( currentSize.y, minSize.y ) );

    // QueueEvent() takes ownership, so the event must come from the heap and is not deleted here.
    // Being queued, it reaches the treebook only after the current event has been dealt with.
    wxSizeEvent* sizeEvent = new wxSizeEvent( wxDefaultSize );
    sizeEvent->SetEventObject( m_treebook );
    m_treebook->GetEventHandler()->QueueEvent( sizeEvent );
}


void PAGED_DIALOG::onCharHook( wxKeyEvent& aEvent )
{
    wxObject* source = aEvent.GetEventObject();

    // Keys typed into these controls are theirs.
    if( dynamic_cast<wxTextEntry*>( source ) || dynamic_cast<wxStyledTextCtrl*>( source )
            || dynamic_cast<wxListView*>( source ) || dynamic_cast<wxTreeCtrl*>( source ) )
    {
        aEvent.Skip();
        return;
    }

    if( dynamic_cast<wxGrid*>( wxWindow::FindFocus() ) )
    {
        aEvent.Skip();
        return;
    }

    int selected = m_treebook->GetSelection();

    if( aEvent.GetKeyCode() == WXK_UP )
    {
        if( selected > 0 )
        {
            // From page 4 with page 3 an empty group, the selection goes to 2. std::max stops it
            // at 0: from page 1 below an empty group at 0, -1 becomes 0, and onPageChanged() hands
            // an expanded group's selection back to 1.
            wxWindow* previous = m_treebook->GetPage( selected - 1 );

            // Pass over a group node or a lazy page not built yet.
            if( previous && !previous->GetChildren().IsEmpty() )
                m_treebook->SetSelection( selected - 1 );
            else
                m_treebook->SetSelection( std::max( selected - 2, 0 ) );
        }

        m_treebook->GetTreeCtrl()->SetFocus();
    }
    else if( aEvent.GetKeyCode() == WXK_DOWN )
    {
        // Going down needs no such skip, because onPageChanged() moves on from an expanded empty
        // group to its first sub-page. On the last page the selection stays put.
        m_treebook->SetSelection( std::min( selected + 1, static_cast<int>( m_treebook->GetPageCount() ) - 1 ) );
        m_treebook->GetTreeCtrl()->SetFocus();
    }
    else
    {
        aEvent.Skip();
    }
}


void PAGED_DIALOG::ReportPageError( const wxString& aErrorMessage, wxWindow* aPage, wxWindow* aCtrl,
                                    int aRow, int aCol )
{
    m_infoBar->ShowMessageForDuration( aErrorMessage, 10000, wxICON_WARNING );

    if( !aCtrl )
        return;

    if( wxTextCtrl* textCtrl = dynamic_cast<wxTextCtrl*>( aCtrl ) )
    {
        textCtrl->SelectAll();
        textCtrl->SetFocus();
    }
    else if( wxStyledTextCtrl* scintilla = dynamic_cast<wxStyledTextCtrl*>( aCtrl ) )
    {
        if( aRow > 0 )
            scintilla->GotoPos( scintilla->PositionFromLine( aRow - 1 ) + aCol - 1 );

        scintilla->SetFocus();
    }
    else if( wxGrid* grid = dynamic_cast<wxGrid*>( aCtrl ) )
    {
        // For a grid, aRow and aCol are its own zero-based indices. The cursor must be on the cell
        // first, because EnableCellEditControl() opens the editor of the cell under the cursor.
        grid->SetFocus();
        grid->MakeCellVisible( aRow, aCol );
        grid->SetGridCursor( aRow, aCol );
        grid->EnableCellEditControl( true );
        grid->ShowCellEditControl();
    }
}
